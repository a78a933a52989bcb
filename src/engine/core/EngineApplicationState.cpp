/*
 * Turns the platform's application events into flags and applies them later. onApplicationEvent()
 * may run on a platform thread, so it only stores flags; syncMediaWithForeground() does the actual
 * pausing and resuming when a frame or an event pump calls it.
 */
#include "engine/Engine.h"

int Engine::forwardApplicationEvent(const SDL_Event& event)
{
    return getInstance().onApplicationEvent(event);
}

int Engine::onApplicationEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_EVENT_TERMINATING:
        quitRequested_.store(true);
        return 0;
    case SDL_EVENT_WILL_ENTER_BACKGROUND:
    case SDL_EVENT_DID_ENTER_BACKGROUND:
        background_.store(true);
        return 0;
    case SDL_EVENT_DID_ENTER_FOREGROUND:
        background_.store(false);
        return 0;
    case SDL_EVENT_LOW_MEMORY:
    case SDL_EVENT_WILL_ENTER_FOREGROUND:
        return 0;
    default:
        return 1;
    }
}

void Engine::syncMediaWithForeground()
{
    // The exchange makes the pause and the resume run once per switch, however
    // often this is called meanwhile.
    if (!isForeground()) {
        if (!mediaPaused_.exchange(true))
            pauseMediaForBackground();
    } else if (mediaPaused_.exchange(false)) {
        resumeMediaAfterBackground();
    }
}

void Engine::pumpEvents()
{
    EngineLock lock;
    syncMediaWithForeground();
    EngineBase::pumpEvents();
    syncMediaWithForeground();
}

bool Engine::consumeActionPressed(int action)
{
    // Checked before the narrowing cast, which would otherwise turn action 256 into action 0.
    if (action < 0 || action >= ControllerInput::kActionCount)
        return false;
    return getControllerInput().consumeActionPressed(static_cast<std::uint8_t>(action));
}
