#include "ui/element/ElementState.h"

#include "engine/Engine.h"

using ElementState::globals;

void Element::frame()
{
    auto& state = globals();
    const auto& stack = state.runStack;
    state.modalInputLatch = !stack.empty() && stack.back() && stack.back()->parent;

    engine->prepareFrame();
    // Only quitting ends the frame here. A nested run lives inside the frame
    // of the loop below it, where an undrawable window would also count as
    // an abort, and would then spin without sleeping or pausing the clocks.
    if (isQuitting())
        return;
    if (!engine->isFramePrepared() || !engine->isForeground()) {
        // Nothing can be shown: stand the clocks still and do not spin.
        pauseRunStackTimers(true);
        Engine::delay(16);
        return;
    }
    pauseRunStackTimers(false);

    ElementState::DepthGuard depth(ElementState::frameDepth());
    if (shouldAbort())
        return;
    // A loop that ends during a step is neither drawn nor presented.
    const auto stopped = [this] { return shouldAbort() || !running; };

    if (const auto hook = state.hooks.frameBegin) {
        hook(engine);
        if (stopped())
            return;
    }
    root()->timeTree();
    if (stopped())
        return;
    pumpEvents();
    if (stopped())
        return;
    if (const auto hook = state.hooks.afterEvents) {
        if (hook(engine))
            state.modalInputLatch = true;
        if (stopped())
            return;
    }
    if (const auto hook = state.hooks.beforeUpdate) {
        hook(engine);
        if (stopped())
            return;
    }
    root()->updateTree();
    if (stopped())
        return;
    drawFrame();
    if (stopped())
        return;
    if (const auto hook = state.hooks.afterDraw) {
        hook(engine);
        if (stopped())
            return;
    }
    root()->postDrawTree();
    if (stopped())
        return;
    engine->presentFrame();
    // Where presenting does not wait for the display the loop would
    // otherwise run as fast as it can.
    engine->paceFrame();
}

// Every pass below walks a copy of the children taken when it reaches the
// element, so that callbacks may add and remove children on the way.

bool Element::startTree()
{
    sortIfNeeded();
    if (!start())
        return false;
    const auto walked = children;
    for (const auto& child : walked)
        if (!child->startTree())
            return false;
    return true;
}

void Element::enterTree()
{
    sortIfNeeded();
    const auto walked = children;
    for (const auto& child : walked)
        child->enterTree();
    enter();
}

void Element::exitTree()
{
    sortIfNeeded();
    const auto walked = children;
    for (const auto& child : walked)
        child->exitTree();
    exit();
}

void Element::timeTree()
{
    sortIfNeeded();
    updateTime();
    if (shouldAbort())
        return;
    const auto walked = children;
    for (const auto& child : walked) {
        if (!acceptsChild(child))
            continue;
        child->timeTree();
        if (shouldAbort())
            return;
    }
    afterTimeUpdate();
}

void Element::updateTree()
{
    sortIfNeeded();
    const auto walked = children;
    for (const auto& child : walked) {
        if (!acceptsChild(child))
            continue;
        child->updateTree();
        if (shouldAbort())
            return;
    }
    update();
}

void Element::postDrawTree()
{
    sortIfNeeded();
    const auto walked = children;
    for (const auto& child : walked) {
        child->postDrawTree();
        if (shouldAbort())
            return;
    }
    afterDraw();
}
