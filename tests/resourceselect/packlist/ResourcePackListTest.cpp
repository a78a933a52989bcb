// The pack list's geometry, row metrics, hit test, selection and scrolling.
#include "PackListFixture.h"

#include "ui/components/scroll/FlatScrollbar.h"

namespace {

using namespace PackListTest;

// Checks the list's state through direct calls, without pumping pointer input. The first visible
// index, the selection and the item count are tied together: row metrics and the list's height
// give the number of visible rows, that number limits how far the list scrolls, and scrolling
// drags the selection along. Selecting, by contrast, does not scroll until ensureSelectedVisible
// is called. The tests record the selection callback in selectionChanges, so they also pin down
// when it must stay silent.
class ResourcePackListTest : public PackListLoopTest {
protected:
    static Rect rectOf(const Element& element) { return Rect{element.x, element.y, element.w, element.h}; }
};

// There is a card for each item, also for those outside the window, and each card's tag is its
// item index. Scrolling shows, hides and moves the cards.
TEST_F(ResourcePackListTest, TenItemsShowThreeRowsAndAScrollbarOverTheRest)
{
    makeList(10);
    EXPECT_EQ(list->name, "resourcepacklist");
    EXPECT_EQ(list->priority, 42);
    EXPECT_FALSE(list->hitTestable);
    EXPECT_EQ(list->visibleRowCount(), 3);
    ASSERT_EQ(list->cards.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        const ResourcePackCard& card = *list->cards[static_cast<std::size_t>(k)];
        EXPECT_EQ(card.tag, k);
        EXPECT_EQ(card.parent, list.get());
        EXPECT_EQ(card.title, "Pack " + std::to_string(k));
        // Cards outside the window must lose their input as well as their visibility, otherwise a
        // hidden card could still react to the pointer.
        EXPECT_EQ(bool(card.visible), k < 3) << k;
        EXPECT_EQ(bool(card.inputEnabled), k < 3) << k;
        EXPECT_EQ(card.isSelected(), k == 0) << k;
    }
    EXPECT_EQ(rectOf(*list->cards[0]), (Rect{kListX, kListY, kListW, 94}));
    EXPECT_EQ(rectOf(*list->cards[2]), (Rect{kListX, kListY + 208, kListW, 94}));

    const FlatScrollbar& bar = *list->scrollbar;
    EXPECT_EQ(bar.min, 0);
    // The range ends at the last possible first row, 10 items - 3 visible rows = 7, and not at the
    // last item.
    EXPECT_EQ(bar.max, 7);
    EXPECT_EQ(bar.pageSize, 3);
    EXPECT_EQ(bar.position(), 0);
    EXPECT_TRUE(bar.visible);
    EXPECT_TRUE(bar.inputEnabled);
    EXPECT_EQ(rectOf(bar), kScrollbarArea);

    list->scrollTo(5);
    EXPECT_EQ(bar.position(), 5);
    EXPECT_EQ(rectOf(*list->cards[5]), (Rect{kListX, kListY, kListW, 94}));
    EXPECT_FALSE(list->cards[4]->visible);
    EXPECT_TRUE(list->cards[7]->visible);
}

// When all items fit there is nowhere to scroll, so the list returns false and leaves the wheel
// event to others.
TEST_F(ResourcePackListTest, FewItemsHideTheScrollbarAndLeaveTheWheel)
{
    makeList(2);
    EXPECT_FALSE(list->scrollbar->visible);
    EXPECT_FALSE(list->scrollbar->inputEnabled);
    EXPECT_EQ(list->scrollbar->max, 0);
    AEvent wheelDown = wheel(1, kCardX, rowMiddleY(0));
    EXPECT_FALSE(list->onEvent(wheelDown));
    EXPECT_EQ(list->firstVisibleIndex(), 0);

    // With more items than rows the wheel is taken and scrolls by its steps.
    list->setItems(packItems(10));
    // The same event is now taken, because the new items gave the list a range of 7.
    EXPECT_TRUE(list->onEvent(wheelDown));
    EXPECT_EQ(list->firstVisibleIndex(), 1);
    // A huge step count must stop at the last first row, 7; the two steps back then count from
    // there and reach 5.
    AEvent far = wheel(1000000, kCardX, rowMiddleY(0));
    EXPECT_TRUE(list->onEvent(far));
    EXPECT_EQ(list->firstVisibleIndex(), 7);
    AEvent back = wheel(-2, kCardX, rowMiddleY(0));
    EXPECT_TRUE(list->onEvent(back));
    EXPECT_EQ(list->firstVisibleIndex(), 5);
    // Zero steps move nothing, yet the event is still taken, since taking depends on having a
    // range and not on the movement.
    AEvent still = wheel(0, kCardX, rowMiddleY(0));
    EXPECT_TRUE(list->onEvent(still));
    EXPECT_EQ(list->firstVisibleIndex(), 5);
}

// Row height includes the gap, so a gap of 80 in a row of 50 is cut to 49 and leaves the card 1
// pixel. Fewer or more visible rows also change the last possible first row, so the list has to
// clamp its position again whenever the metrics change.
TEST_F(ResourcePackListTest, RowMetricsClampTheGapAndTheFirstRow)
{
    makeList(10);
    list->scrollTo(7);
    list->setRowMetrics(50, 80);
    EXPECT_EQ(list->rowHeight(), 50);
    EXPECT_EQ(list->rowGap(), 49);
    EXPECT_EQ(list->visibleRowCount(), 6);
    EXPECT_EQ(list->firstVisibleIndex(), 4);  // 10 - 6
    EXPECT_EQ(list->cards[4]->h, 1);

    // Height is raised to 1 before it can be used as a divisor for the visible rows, and a
    // negative gap becomes 0.
    list->setRowMetrics(0, -3);
    EXPECT_EQ(list->rowHeight(), 1);
    EXPECT_EQ(list->rowGap(), 0);
    EXPECT_EQ(list->firstVisibleIndex(), 0);  // all 10 fit now
    EXPECT_FALSE(list->scrollbar->visible);

    // A list lower than one row still shows one.
    list->setRowMetrics(104, 10);
    list->setRects(Rect{kListX, kListY, kListW, 50}, kScrollbarArea);
    EXPECT_EQ(list->visibleRowCount(), 1);
}

// With the first visible index at 2, a hit is that index plus the row under the point: 104 below
// the top is row 1, so card 3. The last 10 lines of a 104-high row belong to the gap and hit
// nothing.
TEST_F(ResourcePackListTest, IndexAtFindsTheCardUnderAPointAndNothingInGapsOrOutside)
{
    makeList(10);
    // Three rows take 312 of the 350 pixels. A point at 320 is inside the list but in a fourth row
    // that does not fit, so it must not hit the hidden card 5.
    list->setRects(Rect{kListX, kListY, kListW, 350}, kScrollbarArea);  // room below the third row
    list->scrollTo(2);
    struct Case {
        const char* what;
        int x;
        int y;
        int index;
    };
    const Case cases[] = {
        {"first row", kCardX, kListY, 2},
        {"last line of the first card", kCardX, kListY + 93, 2},
        {"first line of the gap", kCardX, kListY + 94, -1},
        {"last line of the gap", kCardX, kListY + 103, -1},
        {"second row", kCardX, kListY + 104, 3},
        {"third row", kCardX, kListY + 208 + 93, 4},
        {"below the last visible row", kCardX, kListY + 320, -1},
        {"left of the list", kListX - 1, kListY + 10, -1},
        {"right of the list", kListX + kListW, kListY + 10, -1},
        {"above the list", kCardX, kListY - 1, -1},
        {"below the list", kCardX, kListY + 350, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->indexAt(c.x, c.y), c.index) << c.what;

    // A visible row without a card.
    list->setItems(packItems(2));
    // Two items pull the first visible index back to 0, so the third row would be index 2, one
    // past the last card.
    EXPECT_EQ(list->indexAt(kCardX, kListY + 208 + 10), -1);
    EXPECT_EQ(list->indexAt(kCardX, kListY + 104 + 10), 1);
}

// The selection is an index, not an identity: replacing the items keeps the number as long as it
// is valid. The callback runs only when that number changes.
TEST_F(ResourcePackListTest, NewItemsKeepAValidSelectionAndClampAnOldOne)
{
    makeList(10);
    list->select(5);
    EXPECT_EQ(selectionChanges, (std::vector<int>{5}));
    EXPECT_TRUE(list->cards[5]->isSelected());
    EXPECT_FALSE(list->cards[0]->isSelected());

    list->setItems(packItems(8));
    EXPECT_EQ(list->selectedIndex(), 5);
    EXPECT_EQ(selectionChanges, (std::vector<int>{5}));  // unchanged: no call
    EXPECT_TRUE(list->cards[5]->isSelected());

    // Index 5 no longer exists among three items, so it falls to the last one, 2, and the owner is
    // told.
    list->setItems(packItems(3));
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(selectionChanges, (std::vector<int>{5, 2}));

    list->setItems({});
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_EQ(selectionChanges, (std::vector<int>{5, 2, 0}));
    EXPECT_TRUE(list->cards.empty());
    EXPECT_EQ(list->children.size(), 1u);  // the scrollbar stays

    // With no cards every selection is 0, and 0 again calls nothing.
    list->select(4);
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_EQ(selectionChanges, (std::vector<int>{5, 2, 0}));
    // Scrolling, ensuring visibility and hit testing must all cope with an empty list, where no
    // index is valid although the selection reads 0.
    list->scrollTo(3);
    EXPECT_EQ(list->firstVisibleIndex(), 0);
    list->ensureSelectedVisible();
    EXPECT_EQ(list->indexAt(kCardX, rowMiddleY(0)), -1);
}

// Scrolling down past the selection leaves it on the window's first row, scrolling up on its last.
// From 6, scrolling to 0 shows rows 0 to 2, so the selection becomes 2.
TEST_F(ResourcePackListTest, ScrollingPastTheSelectionMovesItToTheNearestVisibleRow)
{
    makeList(10);
    list->scrollTo(4);
    EXPECT_EQ(list->firstVisibleIndex(), 4);
    EXPECT_EQ(list->selectedIndex(), 4);
    EXPECT_EQ(selectionChanges, (std::vector<int>{4}));

    list->select(6);
    selectionChanges.clear();
    list->scrollTo(0);
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(selectionChanges, (std::vector<int>{2}));

    // Inside the window the selection stays; past the ends the scroll stops.
    selectionChanges.clear();
    list->scrollTo(1);
    EXPECT_EQ(list->selectedIndex(), 2);
    list->scrollTo(-5);
    EXPECT_EQ(list->firstVisibleIndex(), 0);
    // The window stops at 7 to 9, and the selection jumps from 2 straight to 7 with a single
    // callback.
    list->scrollBy(100);
    EXPECT_EQ(list->firstVisibleIndex(), 7);
    EXPECT_EQ(list->selectedIndex(), 7);
    list->scrollBy(0);
    EXPECT_EQ(list->firstVisibleIndex(), 7);
    EXPECT_EQ(selectionChanges, (std::vector<int>{7}));
}

// The list scrolls just as far as needed. A selection below the window becomes its last row, 8 - 3
// + 1 = 6 as the first; one above it becomes the first row.
TEST_F(ResourcePackListTest, EnsureSelectedVisibleScrollsTheSelectionIntoTheWindow)
{
    makeList(10);
    list->select(8);  // selecting does not scroll
    EXPECT_EQ(list->firstVisibleIndex(), 0);
    list->ensureSelectedVisible();
    EXPECT_EQ(list->firstVisibleIndex(), 6);
    list->select(1);
    list->ensureSelectedVisible();
    EXPECT_EQ(list->firstVisibleIndex(), 1);
    // The window already covers 1 to 3, so the selection on its last row causes no scroll.
    list->select(3);
    list->ensureSelectedVisible();
    EXPECT_EQ(list->firstVisibleIndex(), 1);
    EXPECT_EQ(list->selectedIndex(), 3);
}

TEST_F(ResourcePackListTest, HighlightAndImagesReachEveryCard)
{
    makeList(4);
    list->select(1);
    // Switching the highlight off clears the mark on the cards but keeps the selected index, which
    // is how card 1 gets its mark back afterwards.
    list->setSelectionHighlight(false);
    EXPECT_FALSE(list->isSelectionHighlighted());
    for (const auto& card : list->cards)
        EXPECT_FALSE(card->isSelected());
    list->setSelectionHighlight(true);
    EXPECT_TRUE(list->cards[1]->isSelected());

    const std::vector<std::uint8_t> png = Picture(4, 4, ComponentTest::kRed).png();
    const Image normal = engine.loadImageFromMem(png.data(), static_cast<int>(png.size()));
    const Image selected = engine.loadImageFromMem(png.data(), static_cast<int>(png.size()));
    list->setCardImages(normal, selected);
    EXPECT_EQ(list->cards[3]->normalImage, normal);
    EXPECT_EQ(list->cards[3]->selectedImage, selected);
    // The list has to remember the images and hand them to cards made later; card 5 did not exist
    // when they were set.
    list->setItems(packItems(6));
    EXPECT_EQ(list->cards[5]->normalImage, normal);
    EXPECT_EQ(list->cards[5]->selectedImage, selected);
}

}  // namespace
