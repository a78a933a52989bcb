#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "resourceselect/packlist/ResourcePackItem.h"
#include "ui/components/core/BaseComponent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FlatScrollbar;
class ResourcePackCard;

// The scrolling list of pack cards: one ResourcePackCard per item, as many
// rows as fit, one selected row, scrolled by wheel, scrollbar and drag,
// selected by hover, press and the owner. A short press and release on one
// card selects it and reports the list itself to its parent as a click
// (ElementFlags::kClicked, the card index in the tag); a press that moves
// more than 12 pixels becomes a drag that only scrolls. The list draws
// nothing itself: its cards and scrollbar are its children.
//
// ResourcePackList.cpp holds the items, the layout, selection and scrolling;
// ResourcePackListInput.cpp the pointer input.
class ResourcePackList : public BaseComponent {
public:
    static constexpr std::uint8_t kListPriority = 42;
    static constexpr std::int32_t kDefaultRowHeight = 104;
    static constexpr std::int32_t kDefaultRowGap = 10;
    // How far a press may wander, in either direction, and still be a press.
    static constexpr int kDragSlop = 12;

    ResourcePackList();
    ~ResourcePackList() override;

    bool onEvent(AEvent& event) override;
    bool onPointerCancel(std::int64_t pointerId) override;
    void onPointersReset() override;
    void onChildClick(std::shared_ptr<Element> sender) override;

    // Replaces every card; keeps the selection where it is still valid.
    void setItems(const std::vector<ResourcePackItem>& items);
    void setCardImages(Image normal, Image selected);
    void setRects(const Rect& list, const Rect& scrollbar);
    void setRowMetrics(std::int32_t height, std::int32_t gap);

    void select(std::int32_t index);
    std::int32_t selectedIndex() const { return selectedIndex_; }
    std::int32_t firstVisibleIndex() const { return firstVisibleIndex_; }
    std::int32_t visibleRowCount() const;
    std::int32_t cardCount() const { return static_cast<std::int32_t>(cards.size()); }
    // Shows rows from `first` on, moving the selection into the window.
    void scrollTo(std::int32_t first);
    void scrollBy(std::int32_t delta);
    void ensureSelectedVisible();

    void setSelectionHighlight(bool on);
    bool isSelectionHighlighted() const { return selectionHighlight_; }

    // Run on mouse and finger input, before the list acts on it.
    void setOnPointerInput(std::function<void()> callback) { onPointerInput_ = std::move(callback); }
    // Run with the new index whenever the selected index changes.
    void setOnSelectionChanged(std::function<void(int)> callback) { onSelectionChanged_ = std::move(callback); }

    // The card index under a point; -1 outside the list, in a row's gap or
    // below the last card.
    std::int32_t indexAt(int px, int py) const;

    // Puts the visible cards and the scrollbar in place.
    void layoutCards();

    std::vector<std::shared_ptr<ResourcePackCard>> cards;
    std::shared_ptr<FlatScrollbar> scrollbar;

    // Read by the tests.
    bool isPressActive() const { return pressActive_; }
    bool isDragging() const { return dragged_; }
    std::int64_t pressPointer() const { return pressPointer_; }
    std::int64_t scrollbarPointer() const { return scrollbarPointer_; }
    std::int32_t rowHeight() const { return rowHeight_; }
    std::int32_t rowGap() const { return rowGap_; }

private:
    // The largest first visible index.
    std::int32_t lastFirstIndex() const;
    // Runs the selection callback when the index differs from `before`.
    void noteSelectionChange(std::int32_t before);
    // 64-bit sums of the first visible index and a step, clamped into int32.
    void scrollToWide(std::int64_t first);

    // Inside the list rectangle, whatever the list's hit-test bytes say.
    bool containsPoint(int px, int py) const;
    bool pressAt(std::int64_t pointerId, int px, int py);
    bool dragMove(int px, int py);
    void endPress();
    void cancelCardPointers();
    bool overScrollbar(int px, int py) const;
    // A left mouse button or finger press; false when the list does not take it.
    bool pointerDown(std::int64_t pointerId, int px, int py);
    bool pointerMove(std::int64_t pointerId, int px, int py, bool hoverSelects);
    bool pointerUp(std::int64_t pointerId);
    void clickCard(const std::shared_ptr<ResourcePackCard>& card);

    Image normalCardImage_;
    Image selectedCardImage_;
    Rect scrollbarRect_;
    std::int32_t selectedIndex_ = 0;
    std::int32_t firstVisibleIndex_ = 0;
    std::int32_t rowHeight_ = kDefaultRowHeight;
    std::int32_t rowGap_ = kDefaultRowGap;
    bool selectionHighlight_ = true;
    std::function<void()> onPointerInput_;
    std::function<void(int)> onSelectionChanged_;
    bool pressActive_ = false;
    bool dragged_ = false;
    std::int64_t pressPointer_ = kNoPointer;
    std::int64_t scrollbarPointer_ = kNoPointer;
    std::int32_t pressX_ = 0;
    std::int32_t pressY_ = 0;
    std::int32_t firstVisibleAtPress_ = 0;
};
