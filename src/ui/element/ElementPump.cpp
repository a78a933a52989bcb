/*
 * Empties the engine's event queue once per frame and sends each event through the tree.
 * Application events (quit, close request, size change) are handled first and go no further;
 * pointer events then run through the pointer walks and the listeners before they reach the raw
 * event handlers like the rest. Once the queue is empty, pointer positions are sent again so that
 * hover matches the current layout, and afterEventsWalk closes the step. Handlers can quit or
 * abort at any point, so each dispatch is followed by a check.
 */
#include "ui/element/ElementState.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

using ElementState::globals;

namespace {

bool isMouseEvent(std::uint32_t type)
{
    // Relies on the mouse types being numbered without gaps for others: a type added between the
    // two ends would count as a mouse event.
    return type >= AEventType::MouseMotion && type <= AEventType::MouseWheel;
}

bool isFingerEvent(std::uint32_t type)
{
    return type >= AEventType::FingerDown && type <= AEventType::FingerCanceled;
}

constexpr std::uint64_t kLeftMouseButton = 1;

}  // namespace

void Element::pumpEvents()
{
    auto& state = globals();
    bool mouseMoved = false;
    std::set<std::int64_t> movedFingers;
    AEvent event;
    while (engine->pollEvent(event) != 0) {
        // The observer runs ahead of the input lock, so it also sees pointer events that are
        // dropped below.
        if (const auto observer = state.hooks.eventObserver) {
            observer(event, engine);
            if (shouldAbort())
                return;
        }
        if (dispatchApplicationEvent(event)) {
            // A quit clears running as well; the rest of the queue is then left unread by this
            // loop.
            if (shouldAbort() || !running)
                return;
            continue;
        }
        const bool pointerEvent = isMouseEvent(event.type) || isFingerEvent(event.type);
        if (pointerEvent && state.inputLocked)
            continue;  // dropped, not queued for later
        // A finger carrying the no-pointer mark as its id would match every
        // unpressed element and could start a drag no cancel can name: it
        // reaches the raw event handlers only.
        if (isFingerEvent(event.type) && static_cast<std::int64_t>(event.id) == kNoPointer) {
            dispatchEvent(event);
            if (shouldAbort())
                return;
            continue;
        }
        if (pointerEvent) {
            auto& drag = state.drag;
            const auto pointerId = static_cast<std::int64_t>(event.id);
            switch (event.type) {
            case AEventType::MouseMotion:
            case AEventType::FingerMotion: {
                std::int64_t moving = pointerId;
                if (event.type == AEventType::MouseMotion) {
                    // The id is rewritten in the event itself, so that the listeners and raw
                    // handlers below see the mouse's id too. Button events keep their button
                    // number there, which is why they pass kMousePointer separately.
                    event.id = kMousePointerId;
                    moving = kMousePointer;
                    mouseMoved = true;
                } else {
                    movedFingers.insert(moving);
                }
                dispatchPointerMove(moving, event.x, event.y, false);
                // Updated after the walk, because startDrag sets the press point during it. A drag
                // that began on this very move thus still gets the current position, which
                // afterEventsWalk passes to onDragMove.
                if (drag.belongsTo(moving) && drag.element) {
                    drag.pointerX = event.x;
                    drag.pointerY = event.y;
                }
                break;
            }
            case AEventType::MouseButtonDown:
                if (event.id == kLeftMouseButton)
                    dispatchPointerDown(kMousePointer, event.x, event.y);
                break;
            case AEventType::FingerDown:
                dispatchPointerDown(pointerId, event.x, event.y);
                break;
            case AEventType::MouseButtonUp:
            case AEventType::FingerUp: {
                // Releasing another button must not end a press or drag made with the left one.
                if (event.type == AEventType::MouseButtonUp && event.id != kLeftMouseButton)
                    break;
                const std::int64_t lifted = event.type == AEventType::MouseButtonUp ? kMousePointer : pointerId;
                dispatchPointerUp(lifted, event.x, event.y);
                // No drop target took the release: the drag ends on nothing.
                if (drag.belongsTo(lifted)) {
                    if (const auto dragged = drag.element)
                        dragged->onDragEnd(nullptr, drag.pointerX - drag.grabX, drag.pointerY - drag.grabY);
                    drag.drop();
                }
                break;
            }
            case AEventType::FingerCanceled:
                cancelPointerAndCapture(pointerId);
                break;
            default:
                break;
            }
            if (shouldAbort())
                return;
            // Listeners and raw handlers get the event even when an element took the pointer. The
            // wheel has no pointer step above and arrives only through these two.
            dispatchPointerListeners(event);
            if (shouldAbort())
                return;
        }
        dispatchEvent(event);
        if (shouldAbort())
            return;
    }
    if (shouldAbort())
        return;
    // Hover follows elements that moved under a pointer that did not.
    if (!state.inputLocked && !mouseMoved) {
        int mouseX = 0;
        int mouseY = 0;
        engine->getMousePosition(mouseX, mouseY);
        dispatchPointerMove(kMousePointer, mouseX, mouseY, false);
        if (shouldAbort())
            return;
    }
    // Each finger that moved gets one more move at the position the engine reports now; ids it no
    // longer lists are skipped.
    if (!movedFingers.empty()) {
        const std::vector<AEvent> fingers = engine->getTouchFingers();
        for (const AEvent& finger : fingers) {
            // Checked for every finger, since a handler of the previous one may have locked the
            // input.
            if (state.inputLocked)
                break;
            const auto fingerId = static_cast<std::int64_t>(finger.id);
            if (!movedFingers.contains(fingerId))
                continue;
            dispatchPointerMove(fingerId, finger.x, finger.y, false);
            if (shouldAbort())
                return;
        }
    }
    // Runs after the last positions are known, so the dragged element is moved once per pump, not
    // once per motion event.
    if (!shouldAbort())
        afterEventsWalk();
}

bool Element::dispatchApplicationEvent(AEvent& event)
{
    switch (event.type) {
    case AEventType::Quit:
        requestQuit();
        return true;
    case AEventType::CloseRequested: {
        Element& top = *root();
        const auto hook = globals().hooks.closeRequest;
        // The two answers have opposite senses: a hook returns true to quit, while the root's
        // onEvent returns true to stay open.
        if (hook ? hook(top) : !top.onEvent(event))
            requestQuit();
        return true;
    }
    case AEventType::LogicalSizeChanged: {
        const std::uint64_t serial = event.id;
        // Only a change the engine waits to hear about makes aborting stricter.
        std::optional<ElementState::DepthGuard> relayoutDepth;
        // While the guard lives, shouldAbort also counts a window that is in the background or not
        // prepared, even outside a frame. The optional keeps it alive up to the acknowledgement.
        if (serial > 0)
            relayoutDepth.emplace(ElementState::relayoutDepth());
        // False means that the run stack held nothing to lay out; this tree is then laid out on
        // its own.
        if (!relayoutRunStack(event.x, event.y))
            relayoutTree(event.x, event.y);
        // An aborted relayout is not acknowledged, because part of the tree may still have the old
        // size.
        if (serial > 0 && !shouldAbort())
            engine->acknowledgeLogicalSize(static_cast<std::uint32_t>(serial), event.x, event.y);
        return true;
    }
    default:
        return false;
    }
}

bool Element::relayoutRunStack(int width, int height)
{
    auto& state = globals();
    // Reports true although nothing was laid out, so that the caller does not start a relayout
    // while quitting.
    if (state.quit.load() || Engine::getInstance().isQuitRequested()) {
        requestQuit();
        return true;
    }
    const auto stack = state.runStack;
    // Runs can share a root: with a scene and its child dialog both on the stack, the tree is laid
    // out once, not twice.
    std::vector<Element*> relaid;
    for (const auto& entry : stack) {
        if (!entry)
            continue;
        Element* top = entry->root();
        if (std::find(relaid.begin(), relaid.end(), top) != relaid.end())
            continue;
        top->relayoutTree(width, height);
        relaid.push_back(top);
        if (top->shouldAbort())
            break;
    }
    return !relaid.empty();
}

void Element::relayoutTree(int width, int height)
{
    // Children are laid out before their parent, over a copy because relayout may change the list.
    const auto walked = children;
    for (const auto& child : walked) {
        child->relayoutTree(width, height);
        if (shouldAbort())
            return;
    }
    // Elements are about to move, so hover and press from the old layout are released first.
    leaveTree();
    if (!shouldAbort())
        relayout(width, height);
}
