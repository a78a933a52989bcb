// The pack list's cards, layout, selection and scrolling.
#include "resourceselect/packlist/ResourcePackList.h"

#include "resourceselect/packlist/ResourcePackCard.h"
#include "ui/components/scroll/FlatScrollbar.h"

#include <algorithm>
#include <limits>

ResourcePackList::ResourcePackList()
{
    name = "resourcepacklist";
    setPriority(kListPriority);
    // Pointer input is tested against the list's rectangle by containsPoint, which does not read
    // this value.
    hitTestable = 0;
    clickReport = true;
    scrollbar = std::make_shared<FlatScrollbar>();
    addChild(scrollbar);
}

ResourcePackList::~ResourcePackList() = default;

void ResourcePackList::setItems(const std::vector<ResourcePackItem>& items)
{
    // Kept so that the callback at the end can compare. It runs after the new cards are laid out,
    // so it sees the finished list.
    const std::int32_t before = selectedIndex_;
    removeChildren(std::vector<std::shared_ptr<Element>>(cards.begin(), cards.end()));
    cards.clear();
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(items.size(), std::numeric_limits<std::int32_t>::max()));
    cards.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto card = std::make_shared<ResourcePackCard>();
        // The tag must equal the card's position in the vector: select compares it with the
        // selected index and clickCard reports it.
        card->tag = i;
        card->setItem(items[static_cast<std::size_t>(i)]);
        card->setImages(normalCardImage_, selectedCardImage_);
        addChild(card);
        cards.push_back(std::move(card));
    }
    // The selection is kept by index, not by pack: index 7 with five new items becomes 4. An empty
    // list resets it to 0.
    selectedIndex_ = cards.empty() ? 0 : std::clamp(selectedIndex_, 0, cardCount() - 1);
    firstVisibleIndex_ = std::clamp(firstVisibleIndex_, 0, lastFirstIndex());
    layoutCards();
    noteSelectionChange(before);
}

void ResourcePackList::setCardImages(Image normal, Image selected)
{
    // The images are stored as well as handed out, because setItems gives them to the cards it
    // creates later.
    normalCardImage_ = std::move(normal);
    selectedCardImage_ = std::move(selected);
    for (const auto& card : cards)
        card->setImages(normalCardImage_, selectedCardImage_);
}

void ResourcePackList::setRects(const Rect& list, const Rect& scrollbarArea)
{
    x = list.x;
    y = list.y;
    w = list.w;
    h = list.h;
    scrollbarRect_ = scrollbarArea;
    layoutCards();
}

void ResourcePackList::setRowMetrics(std::int32_t height, std::int32_t gap)
{
    // A height of at least 1 keeps the divisions by the row height valid, and a gap below the
    // height leaves each card at least one pixel high.
    rowHeight_ = std::max(height, 1);
    rowGap_ = std::clamp(gap, 0, rowHeight_ - 1);
    firstVisibleIndex_ = std::clamp(firstVisibleIndex_, 0, lastFirstIndex());
    layoutCards();
}

std::int32_t ResourcePackList::visibleRowCount() const
{
    // Counts whole rows: a height of 500 with rows of 104 gives 4, and the 84 pixels left over
    // show no card. The floor of 1 keeps the window from being empty in a list lower than one row.
    return std::max(h / rowHeight_, 1);
}

std::int32_t ResourcePackList::lastFirstIndex() const
{
    // With 10 cards and 4 rows the last window starts at 6. When all cards fit, the result is 0.
    return std::max(cardCount() - visibleRowCount(), 0);
}

void ResourcePackList::layoutCards()
{
    const std::int32_t rows = visibleRowCount();
    // Clamped again here because setRects changes the height, and with it the number of rows,
    // without touching the first index.
    firstVisibleIndex_ = std::clamp(firstVisibleIndex_, 0, lastFirstIndex());
    for (std::int32_t k = 0; k < cardCount(); ++k) {
        ResourcePackCard& card = *cards[static_cast<std::size_t>(k)];
        const std::int32_t row = k - firstVisibleIndex_;
        const bool shown = row >= 0 && row < rows;
        card.visible = shown ? 1 : 0;
        card.inputEnabled = shown ? 1 : 0;
        card.setSelected(selectionHighlight_ && k == selectedIndex_);
        // With rows of 104, a gap of 10 and first index 3, card 5 lands in row 2, 208 pixels down
        // and 94 high. A card outside the window keeps its old rectangle but loses its pointers,
        // so a press does not live on in a hidden card.
        if (shown)
            card.setRect(x, y + row * rowHeight_, w, rowHeight_ - rowGap_);
        else
            card.cancelPointers();
    }
    scrollbar->x = scrollbarRect_.x;
    scrollbar->y = scrollbarRect_.y;
    scrollbar->w = scrollbarRect_.w;
    scrollbar->h = scrollbarRect_.h;
    scrollbar->setRange(0, lastFirstIndex());
    scrollbar->setPageSize(rows);
    scrollbar->setPosition(firstVisibleIndex_);
    const bool scrolls = cardCount() - rows > 0;
    scrollbar->visible = scrolls ? 1 : 0;
    scrollbar->inputEnabled = scrolls ? 1 : 0;
}

void ResourcePackList::noteSelectionChange(std::int32_t before)
{
    // Callers pass the index they saved on entry and call this last, so the callback may query the
    // list, and a call that ends on the same index reports nothing.
    if (selectedIndex_ != before && onSelectionChanged_)
        onSelectionChanged_(selectedIndex_);
}

void ResourcePackList::select(std::int32_t index)
{
    const std::int32_t before = selectedIndex_;
    if (cards.empty()) {
        selectedIndex_ = 0;
        noteSelectionChange(before);
        return;
    }
    // Out-of-range indices go to the nearest card, so -1 selects the first. The window does not
    // move; that is left to ensureSelectedVisible.
    selectedIndex_ = std::clamp(index, 0, cardCount() - 1);
    for (const auto& card : cards)
        card->setSelected(selectionHighlight_ && card->tag == selectedIndex_);
    noteSelectionChange(before);
}

void ResourcePackList::scrollTo(std::int32_t first)
{
    const std::int32_t before = selectedIndex_;
    const std::int32_t rows = visibleRowCount();
    first = std::clamp(first, 0, lastFirstIndex());
    if (!cards.empty()) {
        // The selection stays in view: it moves to the nearest visible row.
        if (selectedIndex_ < first)
            selectedIndex_ = first;
        else if (selectedIndex_ >= first + rows)
            selectedIndex_ = first + rows >= cardCount() ? cardCount() - 1 : first + rows - 1;
    }
    firstVisibleIndex_ = first;
    layoutCards();
    noteSelectionChange(before);
}

void ResourcePackList::scrollToWide(std::int64_t first)
{
    // Clamping comes before the cast so that a large sum cannot wrap. scrollTo then applies the
    // list's own upper limit.
    scrollTo(static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 0, std::numeric_limits<std::int32_t>::max())));
}

void ResourcePackList::scrollBy(std::int32_t delta)
{
    if (delta != 0)
        scrollToWide(std::int64_t{firstVisibleIndex_} + delta);
}

void ResourcePackList::ensureSelectedVisible()
{
    if (cards.empty())
        return;
    const std::int32_t rows = visibleRowCount();
    // Scrolls no further than needed: a selection of 9 with 4 rows becomes the bottom row of the
    // window starting at 6.
    if (selectedIndex_ >= firstVisibleIndex_ + rows)
        scrollTo(selectedIndex_ + 1 - rows);
    else if (selectedIndex_ < firstVisibleIndex_)
        scrollTo(selectedIndex_);
}

void ResourcePackList::setSelectionHighlight(bool on)
{
    // Changes how the cards look, not the selection: the index stays and the callback is not run.
    selectionHighlight_ = on;
    for (const auto& card : cards)
        card->setSelected(selectionHighlight_ && card->tag == selectedIndex_);
}

bool ResourcePackList::containsPoint(int px, int py) const
{
    // 64-bit sums: a rectangle near the int limits must not wrap.
    return w > 0 && h > 0 && px >= x && std::int64_t{px} < std::int64_t{x} + w && py >= y &&
           std::int64_t{py} < std::int64_t{y} + h;
}

std::int32_t ResourcePackList::indexAt(int px, int py) const
{
    if (!containsPoint(px, py))
        return -1;
    const std::int64_t offset = std::int64_t{py} - y;
    const std::int64_t row = offset / rowHeight_;
    // Rejects the strip below the last whole row, where no card is placed.
    if (row < 0 || row >= visibleRowCount())
        return -1;
    // The gap at the bottom of each row belongs to no card.
    if (offset >= row * rowHeight_ + rowHeight_ - rowGap_)
        return -1;
    // With rows of 104, a gap of 10 and first index 3, an offset of 300 falls in row 2, above its
    // card's end at 302, and gives index 5. An offset of 305 is in the gap.
    const std::int64_t index = row + firstVisibleIndex_;
    return index < cardCount() ? static_cast<std::int32_t>(index) : -1;
}
