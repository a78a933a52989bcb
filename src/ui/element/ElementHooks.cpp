#include "ui/element/ElementState.h"

#include <utility>

// Each setter replaces the hook; the previous function is destroyed here,
// and callers of a hook call a copy, so a hook may replace itself.

void Element::setCloseRequestHook(CloseRequestHook hook)
{
    ElementState::globals().hooks.closeRequest = std::move(hook);
}

void Element::setFrameBeginHook(FrameBeginHook hook)
{
    ElementState::globals().hooks.frameBegin = std::move(hook);
}

void Element::setEventObserverHook(EventObserverHook hook)
{
    ElementState::globals().hooks.eventObserver = std::move(hook);
}

void Element::setAfterEventsHook(AfterEventsHook hook)
{
    ElementState::globals().hooks.afterEvents = std::move(hook);
}

void Element::setBeforeUpdateHook(BeforeUpdateHook hook)
{
    ElementState::globals().hooks.beforeUpdate = std::move(hook);
}

void Element::setAfterDrawHook(AfterDrawHook hook)
{
    ElementState::globals().hooks.afterDraw = std::move(hook);
}

void Element::setNestedRunHook(NestedRunHook hook)
{
    ElementState::globals().hooks.nestedRun = std::move(hook);
}

void Element::callFrameBeginHook(Engine* frameEngine)
{
    if (const auto hook = ElementState::globals().hooks.frameBegin)
        hook(frameEngine);
}
