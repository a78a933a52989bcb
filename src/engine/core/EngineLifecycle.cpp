/*
 * Turns SDL's application life-cycle events into recorded state. eventFilter sees events before
 * they are queued and hands these to onLifecycleEvent, which records them; the engine's reactions
 * to input and media sit in separate methods.
 */
#include "EngineBase.h"

bool SDLCALL EngineBase::eventFilter(void* engine, SDL_Event* event)
{
    if (!event)
        return true;
    auto* self = static_cast<EngineBase*>(engine);
    if (self) {
        if (ApplicationEventCallback callback = self->applicationEventCallback_.load())
            callback(*event);
    }
    switch (event->type) {
    case SDL_EVENT_TERMINATING:
    case SDL_EVENT_WILL_ENTER_BACKGROUND:
    case SDL_EVENT_DID_ENTER_BACKGROUND:
    case SDL_EVENT_WILL_ENTER_FOREGROUND:
    case SDL_EVENT_DID_ENTER_FOREGROUND:
        if (self)
            self->onLifecycleEvent(event->type);
        // False drops the event, so code polling the queue does not see it; the callback above
        // already has.
        return false;
    case SDL_EVENT_LOW_MEMORY:
        return false;
    default:
        return true;
    }
}

void EngineBase::onLifecycleEvent(std::uint32_t type)
{
    // SDL may run the filter on another thread, so this only records and withdraws the frame
    // through an atomic.
    if (lifecycle_.recordEvent(type))
        framePrepared_.store(false);
}

void EngineBase::applyLifecycleState()
{
    lifecycle_.apply();
}

void EngineBase::notifyInputLifecycle()
{
    switch (lifecycle_.takeInputNotice()) {
    case LifecycleState::InputNotice::EnteredBackground:
        controllerInput_.suspend();
        break;
    case LifecycleState::InputNotice::EnteredForeground:
        controllerInput_.resume();
        break;
    case LifecycleState::InputNotice::None:
        break;
    }
}

void EngineBase::pauseMediaForBackground()
{
    sounds_.pauseMusicForBackground();
    pauseAllVideos();
}

void EngineBase::resumeMediaAfterBackground()
{
    sounds_.resumeMusicAfterBackground();
    resumeAllVideos();
}
