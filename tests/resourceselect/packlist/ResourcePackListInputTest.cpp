// The pack list's pointer input through the engine's pump, for the mouse and
// a finger: press, drag, gaps, competing and cancelled pointers, the
// scrollbar hold, ignored events, the click on a card; and the description
// scrollbar's hold on the mouse.
#include "PackListFixture.h"

#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "ui/components/scroll/FlatScrollbar.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>

namespace {

using namespace PackListTest;

// One pointer as the pump sees it: the mouse (moved to a point, then its
// left button) or finger 5.
struct Pointer {
    const char* name;
    bool finger;

    std::int64_t id() const { return finger ? 5 : Element::kMousePointer; }
    std::vector<AEvent> press(int x, int y) const
    {
        if (finger)
            return {fingerDown(5, x, y)};
        return {mouseMove(x, y), mouseDown(x, y)};
    }
    AEvent move(int x, int y) const { return finger ? fingerMove(5, x, y) : mouseMove(x, y); }
    AEvent release(int x, int y) const { return finger ? fingerUp(5, x, y) : mouseUp(x, y); }
    std::uint32_t downType() const { return finger ? AEventType::FingerDown : AEventType::MouseButtonDown; }
    std::uint32_t moveType() const { return finger ? AEventType::FingerMotion : AEventType::MouseMotion; }
    std::uint32_t upType() const { return finger ? AEventType::FingerUp : AEventType::MouseButtonUp; }
};

const Pointer kPointers[] = {{"mouse", false}, {"finger", true}};

class ResourcePackListInputTest : public PackListLoopTest {
protected:
    // A fresh list of `count` items in the scene, with fresh records.
    void freshList(int count)
    {
        listScene->removeAllChildren();
        listScene->reports.clear();
        listScene->passedTypes.clear();
        selectionChanges.clear();
        pointerInputs = 0;
        makeList(count);
    }

    bool passed(std::uint32_t type) const
    {
        const auto& types = listScene->passedTypes;
        return std::find(types.begin(), types.end(), type) != types.end();
    }

    std::vector<std::int32_t> reportedTags() const
    {
        std::vector<std::int32_t> tags;
        for (const Report& report : listScene->reports) {
            EXPECT_EQ(report.sender, list.get());
            EXPECT_EQ(report.flags, ElementFlags::kClicked);
            tags.push_back(report.tag);
        }
        return tags;
    }
};

TEST_F(ResourcePackListInputTest, AShortPressAndReleaseOnOneCardClicksIt)
{
    for (const Pointer& pointer : kPointers) {
        SCOPED_TRACE(pointer.name);
        freshList(10);
        // 12 pixels up is still a press on card 1.
        run({{pointer.press(kCardX, rowMiddleY(1))},
             {{pointer.move(kCardX, rowMiddleY(1) - 12)}},
             {{pointer.release(kCardX, rowMiddleY(1) - 12)}},
             {}});
        EXPECT_EQ(list->selectedIndex(), 1);
        EXPECT_EQ(list->firstVisibleIndex(), 0);
        EXPECT_EQ(reportedTags(), (std::vector<std::int32_t>{1}));
        EXPECT_EQ(list->flags, 0u);
        EXPECT_EQ(list->tag, 1);
        EXPECT_FALSE(list->isPressActive());
        // The press and its move are the list's; the release is left to others.
        EXPECT_FALSE(passed(pointer.downType()));
        EXPECT_TRUE(passed(pointer.upType()));
        EXPECT_GT(pointerInputs, 0);
    }
}

TEST_F(ResourcePackListInputTest, AMoveOfThirteenPixelsIsADragThatScrollsAndSwallowsTheRelease)
{
    for (const Pointer& pointer : kPointers) {
        SCOPED_TRACE(pointer.name);
        freshList(10);
        const int pressY = rowMiddleY(2);
        run({{pointer.press(kCardX, pressY)},
             {{pointer.move(kCardX, pressY - 13)}},
             {{pointer.move(kCardX, pressY - 110)},
              16,
              [&] {
                  EXPECT_TRUE(list->isDragging());
                  EXPECT_EQ(list->firstVisibleIndex(), 0);  // 13 / 104 rows
                  EXPECT_EQ(list->cards[2]->pressId, Element::kNoPointer);
              }},
             {{pointer.release(kCardX, pressY - 110)}, 16, [&] { EXPECT_EQ(list->firstVisibleIndex(), 1); }},
             {}});
        EXPECT_EQ(list->firstVisibleIndex(), 1);
        EXPECT_EQ(list->selectedIndex(), 2);
        EXPECT_TRUE(listScene->reports.empty());
        EXPECT_FALSE(passed(pointer.upType()));
        EXPECT_FALSE(list->isPressActive());
        EXPECT_FALSE(list->isDragging());
    }
}

TEST_F(ResourcePackListInputTest, ADragDownwardsScrollsBackByWholeRowsTruncatedTowardZero)
{
    for (const Pointer& pointer : kPointers) {
        SCOPED_TRACE(pointer.name);
        freshList(10);
        list->scrollTo(5);
        const int pressY = rowMiddleY(0);
        // 150 pixels down: -150 / 104 is -1 row, not -2.
        run({{pointer.press(kCardX, pressY)},
             {{pointer.move(kCardX, pressY + 150)}},
             {{pointer.release(kCardX, pressY + 150)}},
             {}});
        EXPECT_EQ(list->firstVisibleIndex(), 4);
        EXPECT_TRUE(listScene->reports.empty());
    }
}

TEST_F(ResourcePackListInputTest, AReleaseOverAnotherCardReportsNothing)
{
    for (const Pointer& pointer : kPointers) {
        SCOPED_TRACE(pointer.name);
        freshList(10);
        // From card 0's last line to card 1's first: 11 pixels, no drag.
        run({{pointer.press(kCardX, kListY + 93)},
             {{pointer.move(kCardX, kListY + 104)}},
             {{pointer.release(kCardX, kListY + 104)}},
             {}});
        EXPECT_EQ(list->selectedIndex(), 1);  // the press follows the pointer
        EXPECT_TRUE(listScene->reports.empty());
        EXPECT_TRUE(passed(pointer.upType()));
    }
}

TEST_F(ResourcePackListInputTest, APressInARowGapSelectsNothing)
{
    for (const Pointer& pointer : kPointers) {
        SCOPED_TRACE(pointer.name);
        freshList(10);
        list->select(2);
        selectionChanges.clear();
        const int gapY = kListY + 94 + 5;
        run({{pointer.press(kCardX, gapY)},
             {{}, 16, [&] { EXPECT_TRUE(list->isPressActive()); }},
             {{pointer.release(kCardX, gapY)}},
             {}});
        EXPECT_EQ(list->selectedIndex(), 2);
        EXPECT_TRUE(selectionChanges.empty());
        EXPECT_TRUE(listScene->reports.empty());
        EXPECT_FALSE(passed(pointer.downType()));
    }
}

TEST_F(ResourcePackListInputTest, APressWhileAnotherIsActiveIsRefused)
{
    freshList(10);
    // The mouse holds card 0; finger 7 on card 2 is left alone, and its
    // release clicks nothing, for the list's press is the mouse's elsewhere.
    run({{{mouseMove(kCardX, rowMiddleY(0)), mouseDown(kCardX, rowMiddleY(0))}},
         {{fingerDown(7, kCardX, rowMiddleY(2))}, 16, [&] { EXPECT_EQ(list->pressPointer(), Element::kMousePointer); }},
         {{fingerUp(7, kCardX, rowMiddleY(2))}},
         {{mouseUp(kCardX, rowMiddleY(0))}},
         {}});
    EXPECT_TRUE(passed(AEventType::FingerDown));
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_EQ(reportedTags(), (std::vector<std::int32_t>{0}));
}

TEST_F(ResourcePackListInputTest, RightButtonsAndSynthesizedEventsAreNotTheLists)
{
    freshList(10);
    run({{{mouseDown(kCardX, rowMiddleY(1), 3)}},
         {{mouseUp(kCardX, rowMiddleY(1), 3)}, 16, [&] { EXPECT_FALSE(list->isPressActive()); }},
         {}});
    EXPECT_TRUE(passed(AEventType::MouseButtonDown));
    EXPECT_TRUE(passed(AEventType::MouseButtonUp));
    EXPECT_FALSE(list->isPressActive());

    // Marked as made by the engine: the card under it is pressed and
    // clicked by the element tree, but the list neither presses, selects nor
    // reports. Pushed without moving the platform mouse, whose move would be
    // a real motion.
    list->select(0);
    pointerInputs = 0;
    AEvent synthesizedDown = mouseDown(kCardX, rowMiddleY(2));
    synthesizedDown.synthetic = 1;
    AEvent synthesizedUp = mouseUp(kCardX, rowMiddleY(2));
    synthesizedUp.synthetic = 1;
    run({{{}, 16, [&] { engine.pushEvent(synthesizedDown); }},
         {{}, 16, [&] {
              EXPECT_FALSE(list->isPressActive());
              engine.pushEvent(synthesizedUp);
          }},
         {}});
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_TRUE(listScene->reports.empty());
    EXPECT_EQ(pointerInputs, 0);  // nor runs the owner's callback
}

TEST_F(ResourcePackListInputTest, OnlyThePressingPointersCancelEndsThePress)
{
    freshList(10);
    run({{{fingerDown(5, kCardX, rowMiddleY(1))}},
         {{fingerCancel(6)}, 16, [&] { EXPECT_TRUE(list->isPressActive()); }},
         {{fingerCancel(5)}, 16, [&] { EXPECT_TRUE(list->isPressActive()); }},
         {{}, 16, [&] { EXPECT_FALSE(list->isPressActive()); }},
         {{fingerUp(5, kCardX, rowMiddleY(1))}},
         {}});
    EXPECT_TRUE(listScene->reports.empty());

    // A reset clears the press and the scrollbar hold alike.
    AEvent down = fingerDown(8, kCardX, rowMiddleY(0));
    EXPECT_TRUE(list->onEvent(down));
    EXPECT_TRUE(list->isPressActive());
    list->cancelPointers();
    EXPECT_FALSE(list->isPressActive());
    EXPECT_EQ(list->pressPointer(), Element::kNoPointer);
}

TEST_F(ResourcePackListInputTest, TheScrollbarHoldTakesTheMouseUntilItsButtonGoesUp)
{
    freshList(10);
    // The thumb is 93 high at the top of the bar; grabbed 30 below its top.
    const int barX = kScrollbarArea.x + 6;
    run({{{mouseDown(barX, kListY + 30)}},
         {{mouseMove(kCardX, rowMiddleY(1))},
          16,
          [&] {
              EXPECT_EQ(list->scrollbarPointer(), Element::kMousePointer);
              // What came before the hold: the mouse arriving from its rest.
              listScene->passedTypes.clear();
          }},
         {{mouseUp(kCardX, rowMiddleY(1))},
          16,
          [&] {
              // Every motion during the hold was the list's, over the cards too.
              EXPECT_TRUE(listScene->passedTypes.empty());
              EXPECT_EQ(list->firstVisibleIndex(), 4);
          }},
         {{}, 16, [&] { EXPECT_EQ(list->scrollbarPointer(), Element::kNoPointer); }},
         {{mouseMove(kCardX, rowMiddleY(1) + 2)}},
         {}});
    // The drag below the thumb scrolled by the scrollbar's report: 121 of
    // 219 free pixels is position 4, and the selection came along.
    EXPECT_EQ(list->firstVisibleIndex(), 4);
    EXPECT_EQ(list->scrollbar->position(), 4);
    // The release ended the hold; the motion after it was left to others
    // and selected the card under it.
    EXPECT_FALSE(passed(AEventType::MouseButtonUp));
    EXPECT_TRUE(passed(AEventType::MouseMotion));
    EXPECT_EQ(list->selectedIndex(), 5);
}

TEST_F(ResourcePackListInputTest, HoverSelectsWithoutTakingTheMotionAndFingersOnlyOverTheScrollbar)
{
    freshList(10);
    run({{{mouseMove(kCardX, rowMiddleY(2))}},
         {{fingerMove(9, kCardX, rowMiddleY(1))}},
         {{fingerMove(9, kScrollbarArea.x + 6, kListY + 200)}},
         {}});
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(selectionChanges, (std::vector<int>{2}));
    EXPECT_TRUE(passed(AEventType::MouseMotion));
    // The finger over a card passed, the one over the scrollbar did not.
    const auto& types = listScene->passedTypes;
    EXPECT_EQ(std::count(types.begin(), types.end(), AEventType::FingerMotion), 1);
}

TEST_F(ResourcePackListInputTest, TheScrollbarsValueChangedFlagScrollsTheList)
{
    freshList(10);
    list->scrollbar->setPosition(5);
    list->onChildClick(list->scrollbar);
    EXPECT_EQ(list->firstVisibleIndex(), 0);  // no flag, no scroll
    list->scrollbar->flags = ElementFlags::kScrollChanged;
    list->onChildClick(list->scrollbar);
    EXPECT_EQ(list->firstVisibleIndex(), 5);

    // A card's click without a press of the list's own reports nothing.
    list->cards[6]->flags = ElementFlags::kClicked;
    list->onChildClick(list->cards[6]);
    EXPECT_TRUE(listScene->reports.empty());
}

TEST_F(ResourcePackListInputTest, TheDescriptionScrollbarTakesTheMouseMotionOnlyWhileTheMousePressesIt)
{
    freshList(0);
    auto bar = std::make_shared<DescriptionScrollbar>();
    bar->x = 500;
    bar->y = 30;
    bar->w = 12;
    bar->h = 200;
    bar->setRange(0, 10);
    bar->setPageSize(2);
    listScene->addChild(bar);
    const auto clearPassed = [&] { listScene->passedTypes.clear(); };
    run({{{mouseMove(300, 300)}},
         {{mouseMove(506, 40), mouseDown(506, 40)}},
         {{mouseMove(300, 300)},
          16,
          [&] {
              EXPECT_TRUE(passed(AEventType::MouseMotion));
              EXPECT_TRUE(passed(AEventType::MouseButtonDown));
              clearPassed();
          }},
         {{mouseUp(300, 300)},
          16,
          [&] {
              EXPECT_TRUE(bar->isPressedBy(Element::kMousePointer));
              EXPECT_TRUE(listScene->passedTypes.empty()) << "motion while pressed";
          }},
         {{mouseMove(310, 300)},
          16,
          [&] {
              EXPECT_TRUE(passed(AEventType::MouseButtonUp));
              clearPassed();
          }},
         {{fingerDown(4, 506, 40)}, 16, [&] { EXPECT_TRUE(passed(AEventType::MouseMotion)); }},
         {{fingerMove(4, 300, 300)}},
         {{fingerUp(4, 300, 300)}},
         {}});
    // A finger's motion is never the description scrollbar's.
    EXPECT_TRUE(passed(AEventType::FingerDown));
    EXPECT_TRUE(passed(AEventType::FingerMotion));
    EXPECT_TRUE(passed(AEventType::FingerUp));
}

}  // namespace
