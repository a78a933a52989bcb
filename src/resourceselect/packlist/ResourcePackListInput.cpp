// The pack list's pointer input: wheel, press, drag and release by mouse and
// finger, the scrollbar hold, cancellation and the click on a card.
#include "resourceselect/packlist/ResourcePackList.h"

#include "engine/input/AEvent.h"
#include "resourceselect/packlist/ResourcePackCard.h"
#include "ui/components/scroll/FlatScrollbar.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::uint64_t kPackListLeftButton = 1;

// The input the owner hears about before the list acts on it.
bool isListPointerInput(std::uint32_t type)
{
    return (type >= AEventType::MouseMotion && type <= AEventType::MouseWheel) ||
           (type >= AEventType::FingerDown && type <= AEventType::FingerMotion);
}

}  // namespace

bool ResourcePackList::onEvent(AEvent& event)
{
    // The record that ends each poll only repeats where the mouse rests.
    if (event.synthetic)
        return false;
    // This comes after the synthetic check, so a resting mouse does not trigger the callback, but
    // before any filtering by button or position, so input the list then declines still does.
    if (onPointerInput_ && isListPointerInput(event.type))
        onPointerInput_();
    // The id field depends on the event type: a finger's id, the button for mouse presses and
    // releases, or the signed step count for the wheel.
    const auto finger = static_cast<std::int64_t>(event.id);
    switch (event.type) {
    case AEventType::MouseWheel: {
        constexpr std::int64_t kLargestStep = std::numeric_limits<std::int32_t>::max();
        // Limits the steps to the int32 range so that adding the first index cannot overflow 64
        // bits.
        const std::int64_t steps = std::clamp(static_cast<std::int64_t>(event.id), -kLargestStep, kLargestStep);
        if (steps != 0)
            scrollToWide(std::int64_t{firstVisibleIndex_} + steps);
        // The wheel is consumed whenever there are more cards than rows, even at either end where
        // nothing moves.
        return cardCount() - visibleRowCount() > 0;
    }
    case AEventType::MouseButtonDown:
        // Other buttons return false and leave the press state alone.
        return event.id == kPackListLeftButton && pointerDown(kMousePointer, event.x, event.y);
    case AEventType::MouseMotion:
        return pointerMove(kMousePointer, event.x, event.y, true);
    case AEventType::MouseButtonUp:
        return event.id == kPackListLeftButton && pointerUp(kMousePointer);
    case AEventType::FingerDown:
        return pointerDown(finger, event.x, event.y);
    case AEventType::FingerMotion:
        // A finger that has no press here does not select by passing over cards, unlike the mouse.
        return pointerMove(finger, event.x, event.y, false);
    case AEventType::FingerUp:
        return pointerUp(finger);
    default:
        return false;
    }
}

bool ResourcePackList::overScrollbar(int px, int py) const
{
    return scrollbar->visible && scrollbar->hitTest(px, py);
}

void ResourcePackList::cancelCardPointers()
{
    for (const auto& card : cards)
        card->cancelPointers();
}

bool ResourcePackList::pointerDown(std::int64_t pointerId, int px, int py)
{
    // A finger carrying the no-pointer mark could never be told apart from "no press".
    if (pointerId == kNoPointer)
        return false;
    if (overScrollbar(px, py)) {
        cancelCardPointers();
        // The hold is recorded only if the scrollbar itself reports this pointer as its press.
        // Another pointer landing on it is consumed but does not take over the hold. Starting a
        // hold ends any press on the cards, so the two do not scroll against each other.
        if (scrollbar->isPressedBy(pointerId)) {
            endPress();
            scrollbarPointer_ = pointerId;
        }
        return true;
    }
    return pressAt(pointerId, px, py);
}

bool ResourcePackList::pointerMove(std::int64_t pointerId, int px, int py, bool hoverSelects)
{
    if (pointerId == kNoPointer)
        return false;
    // The hold is checked before any position, so the pointer stays with the scrollbar even after
    // it slides off onto the cards.
    if (scrollbarPointer_ == pointerId)
        return true;
    if (pressActive_ && pressPointer_ == pointerId)
        return dragMove(px, py);
    if (overScrollbar(px, py))
        return true;
    if (hoverSelects) {
        const std::int32_t index = indexAt(px, py);
        if (index >= 0)
            select(index);
    }
    // A hover returns false even after selecting, so the move is not consumed.
    return false;
}

bool ResourcePackList::pointerUp(std::int64_t pointerId)
{
    if (pointerId == kNoPointer)
        return false;
    if (scrollbarPointer_ == pointerId) {
        scrollbarPointer_ = kNoPointer;
        return true;
    }
    // Releases from a pointer other than the pressing one leave the press running.
    if (!pressActive_ || pressPointer_ != pointerId)
        return false;
    // A drag's release belongs to the drag: nothing under it sees a click.
    const bool wasDrag = dragged_;
    endPress();
    return wasDrag;
}

bool ResourcePackList::pressAt(std::int64_t pointerId, int px, int py)
{
    // While one pointer holds the press, a second cannot replace it. A press in a gap or below the
    // last card is accepted too: it selects nothing but can become a drag.
    if (pressActive_ || !containsPoint(px, py))
        return false;
    pressActive_ = true;
    dragged_ = false;
    pressPointer_ = pointerId;
    pressX_ = px;
    pressY_ = py;
    // The drag measures from this index and the press point, not from the previous move.
    firstVisibleAtPress_ = firstVisibleIndex_;
    const std::int32_t index = indexAt(px, py);
    if (index >= 0)
        select(index);
    return true;
}

bool ResourcePackList::dragMove(int px, int py)
{
    // Once set, the mark lasts until the press ends, so moving back within 12 pixels does not turn
    // a drag into a press again. Exactly 12 is still a press; 13 on either axis is a drag.
    if (std::llabs(std::int64_t{px} - pressX_) > kDragSlop || std::llabs(std::int64_t{pressY_} - py) > kDragSlop)
        dragged_ = true;
    if (dragged_) {
        // The cards drop their pointers so that the release does not count as a click on one of
        // them.
        cancelCardPointers();
        // Integer division truncates toward zero: a part row moves nothing.
        scrollToWide(std::int64_t{firstVisibleAtPress_} + (std::int64_t{pressY_} - py) / rowHeight_);
        return true;
    }
    // Within the slop the selection follows the pointer, so a press near a card's edge can move to
    // its neighbour.
    const std::int32_t index = indexAt(px, py);
    if (index >= 0)
        select(index);
    return true;
}

void ResourcePackList::endPress()
{
    pressActive_ = false;
    dragged_ = false;
    pressPointer_ = kNoPointer;
    firstVisibleAtPress_ = firstVisibleIndex_;
}

bool ResourcePackList::onPointerCancel(std::int64_t pointerId)
{
    if (pointerId == kNoPointer)
        return false;
    // Only the state owned by this pointer is dropped. A press or hold by another pointer goes on.
    if (scrollbarPointer_ == pointerId) {
        scrollbarPointer_ = kNoPointer;
        return true;
    }
    if (pressActive_ && pressPointer_ == pointerId) {
        endPress();
        return true;
    }
    return false;
}

void ResourcePackList::onPointersReset()
{
    // The press and the hold are forgotten, while the selection and the scroll position stay.
    endPress();
    scrollbarPointer_ = kNoPointer;
}

void ResourcePackList::onChildClick(std::shared_ptr<Element> sender)
{
    if (!sender)
        return;
    if (sender == scrollbar) {
        // The scrollbar already holds its new position; scrollTo brings the cards to it and pulls
        // the selection into the window.
        if (sender->flags & ElementFlags::kScrollChanged)
            scrollTo(scrollbar->position());
        return;
    }
    const auto card = std::dynamic_pointer_cast<ResourcePackCard>(sender);
    if (!card || card->parent != this)
        return;
    // The flags are taken before the press is checked, so this happens even for a click that is
    // then refused.
    if ((card->takeFlags() & ElementFlags::kClicked) == 0)
        return;
    // Only the press the list saw from its start, still short and still on
    // this card, activates the card.
    if (!pressActive_ || dragged_ || pressPointer_ == kNoPointer)
        return;
    // The test uses the point where the press began, and the card must be held by the same
    // pointer, so a second finger's tap on another card is refused.
    if (!card->hitTest(pressX_, pressY_) || !card->isPressedBy(pressPointer_))
        return;
    clickCard(card);
}

void ResourcePackList::clickCard(const std::shared_ptr<ResourcePackCard>& card)
{
    const std::int32_t index = card->tag;
    // Selecting first means the selection callback runs before the parent hears of the click.
    select(index);
    flags |= ElementFlags::kClicked;
    tag = index;
    if (clickReport && parent)
        parent->onChildClick(sharedFromThis());
    // The flag is up only during the parent's call and is cleared even if nobody was told; the tag
    // keeps the index.
    flags = 0;
}
