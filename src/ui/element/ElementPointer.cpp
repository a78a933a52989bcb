/*
 * Turns pointer positions into enter, move, leave, press, click and drag callbacks. The dispatch
 * walks go through the children first and then the element, whose handle method compares the
 * pointer id with hoverId and pressId to decide what the event means. A press records its position
 * and time, later moves may turn it into a drag, and the release ends it as a click, a drop or
 * neither. The one drag is shared through globals(), so at most one element is dragged at a time.
 */
#include "ui/element/ElementState.h"

#include <cmath>
#include <cstdlib>

using ElementState::globals;

// The pointer walks. Down and up stop at the first element that takes the
// pointer; a move reaches everyone, and once an element in front took it,
// every element behind sees the pointer as outside.

namespace {

using PointerStep = bool (Element::*)(std::int64_t pointerId, int px, int py);

// Down and up walk alike: children front to back first, then the element
// itself; `dispatch` is the walk into a child, `handle` the element's own
// reaction.
bool dispatchPointerPress(Element& element, PointerStep dispatch, PointerStep handle, std::int64_t pointerId,
                          int px, int py)
{
    // True means "stop walking" here, whether the pointer was taken or the frame aborts, so
    // callers unwind without asking which.
    if (element.shouldAbort())
        return true;
    if (!element.acceptsPointer(pointerId))
        return false;
    // An element that became unreachable may still hold a hover or press; it is released here, as
    // no later walk would go into it.
    if (!element.isReachable()) {
        element.leaveTree();
        return element.shouldAbort();
    }
    for (const auto& child : element.children) {
        if (((*child).*dispatch)(pointerId, px, py))
            return true;
        if (element.shouldAbort())
            return true;
    }
    if (element.hitTestable)
        return (element.*handle)(pointerId, px, py) || element.shouldAbort();
    return element.shouldAbort();
}

}  // namespace

bool Element::dispatchPointerDown(std::int64_t pointerId, int px, int py)
{
    return dispatchPointerPress(*this, &Element::dispatchPointerDown, &Element::handlePointerDown, pointerId, px, py);
}

bool Element::dispatchPointerUp(std::int64_t pointerId, int px, int py)
{
    return dispatchPointerPress(*this, &Element::dispatchPointerUp, &Element::handlePointerUp, pointerId, px, py);
}

bool Element::dispatchPointerMove(std::int64_t pointerId, int px, int py, bool taken)
{
    if (shouldAbort())
        return true;
    if (!acceptsPointer(pointerId))
        return taken;
    if (!isReachable()) {
        leaveTree();
        return taken || shouldAbort();
    }
    for (const auto& child : children) {
        // A child that takes the move marks it as taken for the siblings after it and for this
        // element too.
        if (child->dispatchPointerMove(pointerId, px, py, taken))
            taken = true;
        if (shouldAbort())
            return true;
    }
    if (hitTestable)
        return handlePointerMove(pointerId, px, py, taken) || taken || shouldAbort();
    return taken || shouldAbort();
}

bool Element::handlePointerDown(std::int64_t pointerId, int px, int py)
{
    const bool inside = hitTest(px, py);
    // A finger can land without an earlier move, so the press itself makes the element hovered. An
    // element pressed by another pointer is left alone.
    if (inside && (pressId == kNoPointer || pressId == pointerId) && hoverId != pointerId) {
        hoverId = pointerId;
        onPointerEnter(px, py);
        if (!shouldAbort())
            onPointerMove(px, py);
    }
    if (shouldAbort())
        return true;
    // A pointer that already hovers here passes even if the hit test failed; any other goes on to
    // the elements behind.
    if (hoverId != pointerId)
        return false;
    // Kept for later steps: handlePointerMove measures the drag distance from here, and
    // handlePointerUp measures the click time.
    pressId = pointerId;
    pressTime = time();
    pressX = px;
    pressY = py;
    onPointerDown(px, py);
    return true;
}

bool Element::handlePointerMove(std::int64_t pointerId, int px, int py, bool taken)
{
    const auto& drag = globals().drag;
    if (hitTest(px, py) && !taken) {
        if (pressId != kNoPointer && pressId != pointerId)
            return true;  // another pointer holds the element
        if (hoverId != pointerId) {
            // A press held without hover is forgotten when the pointer enters again, so that its
            // release here does not click.
            pressId = kNoPointer;
            hoverId = pointerId;
            onPointerEnter(px, py);
            onPointerMove(px, py);
            return true;
        }
        onPointerMove(px, py);
        // Straight-line distance from the press: from (100, 100) to (103, 104) it is 5, which
        // starts a drag if dragThreshold is 5 or less.
        const double moved = std::hypot(std::abs(static_cast<double>(px) - pressX), std::abs(static_cast<double>(py) - pressY));
        if (!drag.exists() && pressId == pointerId && draggable && moved >= dragThreshold)
            startDrag(pointerId);
        return true;
    }
    if (hoverId != pointerId)
        return false;
    // Reached outside the element or when something in front took the move. Answering true keeps
    // the pointer from the elements behind.
    if (pressId == pointerId && keepsPressOutside(px, py)) {
        onPointerMove(px, py);
        return true;
    }
    const bool wasPressed = pressId == pointerId;
    // Cleared before the callback, so the handler already sees an element without a pointer.
    hoverId = kNoPointer;
    pressId = kNoPointer;
    onPointerLeave();
    if (shouldAbort())
        return true;
    // Leaving while pressed drags at once, whatever the threshold.
    if (wasPressed && draggable && !drag.exists())
        startDrag(pointerId);
    return false;
}

void Element::startDrag(std::int64_t pointerId)
{
    auto& drag = globals().drag;
    // The drag begins at the press point, not at the current pointer, so the first onDragMove gets
    // the element's own position: pressed at 130 with x at 100, grabX is 30 and the result is 100.
    drag.element = sharedFromThis();
    drag.pointerId = pointerId;
    drag.pointerX = pressX;
    drag.pointerY = pressY;
    drag.grabX = pressX - x;
    drag.grabY = pressY - y;
    onDragStart(drag.dataA, drag.dataB);
    if (!shouldAbort())
        onDragMove(drag.pointerX - drag.grabX, drag.pointerY - drag.grabY);
}

bool Element::handlePointerUp(std::int64_t pointerId, int px, int py)
{
    auto& drag = globals().drag;
    if (hoverId != pointerId)
        return false;
    // Without a press of its own, an element takes the release only as a drop target for this
    // pointer's drag.
    if (pressId != pointerId && !(drag.belongsTo(pointerId) && dropTarget))
        return false;
    const bool inside = hitTest(px, py);
    // The mouse has no time limit; a long touch is a hold, not a click.
    const bool withinLimit = pointerId == kMousePointer || time() - pressTime <= clickLimit;
    onPointerUp(px, py);
    if (shouldAbort())
        return true;
    // A pointer that drags never clicks, even when it is released over the pressed element.
    if (pressId == pointerId && inside && !drag.belongsTo(pointerId) && withinLimit) {
        onClick();
        if (shouldAbort())
            return true;
    }
    pressId = kNoPointer;
    if (pointerId != kMousePointer) {
        // A lifted finger stops hovering; the mouse stays where it is.
        hoverId = kNoPointer;
        onPointerLeave();
    }
    if (!drag.belongsTo(pointerId))
        return true;
    // The dragged element hears of the end before the target gets onDrop. The element passed on is
    // the one that took the release, which need not be a drop target.
    if (const auto dragged = drag.element) {
        dragged->onDragEnd(sharedFromThis(), drag.pointerX - drag.grabX, drag.pointerY - drag.grabY);
        if (shouldAbort())
            return true;
    }
    // Asked again because onDragEnd may already have dropped the drag.
    if (dropTarget && drag.belongsTo(pointerId))
        onDrop(drag.element, drag.dataA, drag.dataB);
    drag.drop();
    return true;
}

bool Element::isDragged() const
{
    return globals().drag.element.get() == this;
}

Element::DragCaptureView Element::dragCapture()
{
    const auto& drag = globals().drag;
    return {drag.exists(), drag.pointerId, drag.pointerX, drag.pointerY};
}

void Element::releaseCapture()
{
    if (isDragged())
        globals().drag.drop();
}

// Children come first, so the front-most and deepest hit wins. The returned pointer carries no
// ownership.
Element* Element::hitTestTree(int px, int py)
{
    if (!isReachable())
        return nullptr;
    for (const auto& child : children)
        if (Element* hit = child->hitTestTree(px, py))
            return hit;
    return hitTestable && hitTest(px, py) ? this : nullptr;
}

// An unreachable subtree counts as not pressed, even if an element in it still holds the id.
// Passing kNoPointer would match unpressed elements.
bool Element::isPressedInTree(std::int64_t pointerId)
{
    if (!isReachable())
        return false;
    for (const auto& child : children)
        if (child->isPressedInTree(pointerId))
            return true;
    return pressId == pointerId;
}
