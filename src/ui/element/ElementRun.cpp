/*
 * Runs an element as a modal loop and keeps the state that nested loops share. run pushes the
 * element on the run stack, calls frame until running becomes zero, takes the element off again
 * and returns its flags word as the result. Handlers end one loop with exitLoop, while requestQuit
 * ends all of them at once. shouldAbort is the common test by which the tree walks stop early, and
 * the timer functions hold the clocks of running elements while nothing can be shown.
 */
#include "ui/element/ElementFlags.h"
#include "ui/element/ElementState.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"

#include <exception>

using ElementState::globals;

namespace {

bool quitPending(const Engine* engine)
{
    return globals().quit.load() || (engine && engine->isQuitRequested());
}

void callNestedRunHook()
{
    if (const auto hook = globals().hooks.nestedRun)
        hook();
}

}  // namespace

std::uint32_t Element::run()
{
    auto& state = globals();
    // No loop starts while quitting. The bit is added to whatever the flags word already holds.
    if (quitPending(engine)) {
        flags |= ElementFlags::kQuit;
        return flags;
    }
    const bool nested = !state.runStack.empty();
    // Must come before the push: it looks for the top of the run stack, which would otherwise be
    // this element and not the modal it covers.
    cancelPointersOfCoveredModal();
    if (nested || state.firstRunDone)
        callNestedRunHook();
    state.firstRunDone = true;
    // Held for the whole run: leaving the run stack must not destroy the element here.
    const std::shared_ptr<Element> self = sharedFromThis();
    state.runStack.push_back(self);

    bool nestedHookCalledAfterLoop = false;
    try {
        running = 1;
        // A refused start skips enterTree and the frames, and so does a start that already called
        // exitLoop. exitTree runs in both cases.
        if (!startTree()) {
            flags = ElementFlags::kStartRefused;
            running = 0;
        } else if (running) {
            enterTree();
            while (running)
                frame();
        }
        exitTree();
        // The code that continues after the run gets a fresh frame.
        if (!quitPending(engine)) {
            engine->prepareFrame();
            callFrameBeginHook(engine);
        }
        if (nested) {
            // Set before the call, so that if the hook itself throws, the handler below does not
            // call it a second time.
            nestedHookCalledAfterLoop = true;
            callNestedRunHook();
        }
    } catch (...) {
        running = 0;
        if (nested && !nestedHookCalledAfterLoop) {
            // The original exception is what the caller must see.
            try {
                callNestedRunHook();
            } catch (const std::exception& error) {
                logMessage("Element: nested-run hook failed while a run unwound: %s\n", error.what());
            }
        }
        // The outer loop has to be on top again before the exception reaches it.
        ElementState::removeFromRunStack(this);
        throw;
    }
    ElementState::removeFromRunStack(this);
    return flags;
}

void Element::exitLoop(std::uint32_t result)
{
    // Only marks the end: the current callback finishes and run returns at its next check. The
    // result replaces the whole flags word, including UI events not yet read.
    running = 0;
    flags = result;
}

void Element::requestQuit()
{
    auto& state = globals();
    state.quit.store(true, std::memory_order_seq_cst);
    Engine::getInstance().requestQuit();
    for (const auto& element : state.runStack) {
        if (!element)
            continue;
        // Added, not assigned, so an earlier result stays readable: 0x1 becomes 0x3.
        element->flags |= ElementFlags::kQuit;
        element->running = 0;
    }
}

void Element::resetGlobals()
{
    auto& state = globals();
    pauseRunStackTimers(false);
    state.quit.store(false, std::memory_order_seq_cst);
    state.firstRunDone = false;
    state.inputLocked = false;
    // A drag whose loop ended before its release belongs to a tree that is
    // gone: kept, it would swallow the next release as its end.
    state.drag.drop();
    Engine::getInstance().clearQuitRequest();
}

bool Element::isQuitting()
{
    if (globals().quit.load())
        return true;
    // Asking has an effect: a quit known only to the engine is passed on here to every running
    // loop.
    if (engine && engine->isQuitRequested()) {
        requestQuit();
        return true;
    }
    return false;
}

bool Element::shouldAbort()
{
    if (isQuitting())
        return true;
    if (!engine)
        return false;
    // Outside a frame and an acknowledged relayout, only quitting aborts, so a first run can start
    // its tree while the window is in the background.
    if (ElementState::frameDepth() == 0 && ElementState::relayoutDepth() == 0)
        return false;
    return !engine->isForeground() || !engine->isFramePrepared();
}

void Element::pauseRunStackTimers(bool pause)
{
    auto& state = globals();
    if (pause) {
        for (const auto& element : state.runStack) {
            // Also keeps repeated calls harmless: frame pauses again on each pass without a
            // window, and elements paused before are not recorded twice.
            if (!element || element->isTimePaused())
                continue;
            element->pauseTime(true);
            state.systemPausedElements.push_back(element);
        }
        state.timersPausedBySystem = true;
        return;
    }
    if (!state.timersPausedBySystem)
        return;
    // Only what the system paused: timers the program paused itself stay paused.
    std::vector<std::weak_ptr<Element>> paused;
    // The weak pointers let elements destroyed during the pause drop out.
    paused.swap(state.systemPausedElements);
    for (const auto& weak : paused)
        if (const auto element = weak.lock())
            element->pauseTime(false);
    state.timersPausedBySystem = false;
}

bool Element::modalInputActive()
{
    // Latched at the start of a frame and possibly raised by the afterEvents hook, so it can stay
    // true after the modal has closed; isModalChildOnTop reads the stack as it is now.
    return globals().modalInputLatch;
}

bool Element::isTopOfRunStack(const Element* element)
{
    const auto& stack = globals().runStack;
    return element && !stack.empty() && stack.back().get() == element;
}

bool Element::isModalChildOnTop()
{
    const auto& stack = globals().runStack;
    return !stack.empty() && stack.back() && stack.back()->parent;
}
