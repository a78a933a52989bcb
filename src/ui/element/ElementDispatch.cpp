#include "ui/element/ElementState.h"

#include "engine/input/AEvent.h"

using ElementState::globals;

void Element::dispatchPointerListeners(AEvent& event)
{
    if (shouldAbort() || listenerCount == 0 || !isReachable())
        return;
    if (pointerListener) {
        onPointerEvent(event);
        // A count equal to the element's own byte: no listener below it.
        if (shouldAbort() || listenerCount == pointerListener)
            return;
    }
    for (const auto& child : children) {
        if (child->listenerCount == 0)
            continue;
        child->dispatchPointerListeners(event);
        if (shouldAbort())
            return;
    }
}

bool Element::dispatchEvent(AEvent& event)
{
    if (shouldAbort())
        return true;
    if (!isReachable())
        return shouldAbort();
    // Outer elements get the wheel before inner ones (a list scrolls before its items).
    if (event.type == AEventType::MouseWheel && onHandleMouseWheel(event))
        return true;
    for (const auto& child : children) {
        if (child->dispatchEvent(event))
            return true;
        if (shouldAbort())
            return true;
    }
    if (onEvent(event))
        return true;
    return eventBarrier || shouldAbort();
}

bool Element::dispatchWheel(AEvent& event)
{
    if (event.type != AEventType::MouseWheel)
        return false;
    return dispatchEvent(event);
}

bool Element::dispatchUIAction(UIAction action)
{
    const auto& stack = globals().runStack;
    if (stack.empty() || !stack.back())
        return false;
    const std::shared_ptr<Element> top = stack.back();
    if (top->onHandleUIAction(action))
        return true;
    // A modal child (menu, dialog) consumes what it does not handle; a
    // top-level scene lets it fall through to the caller.
    return top->parent != nullptr;
}

void Element::afterEventsWalk()
{
    if (shouldAbort() || !isReachable())
        return;
    const auto walked = children;
    for (const auto& child : walked)
        child->afterEventsWalk();
    const auto& drag = globals().drag;
    if (drag.element.get() == this)
        onDragMove(drag.pointerX - drag.grabX, drag.pointerY - drag.grabY);
    onEventsDone();
}
