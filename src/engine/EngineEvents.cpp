/*
 * Drains SDL's event queue while the root timer is paused, acting on window size, display scale
 * and safe-area events and dropping the rest. An event that changes the layout ends in a new size
 * serial.
 */
#include "engine/EngineBase.h"

#include "engine/Timer.h"

#include <SDL3/SDL_events.h>

namespace {

bool isWindowSizeEvent(Uint32 type)
{
    return type == SDL_EVENT_WINDOW_RESIZED || type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED ||
           type == SDL_EVENT_WINDOW_METAL_VIEW_RESIZED || type == SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED;
}

}  // namespace

void EngineBase::pollEvents()
{
    // Engine time excludes the time spent draining events.
    rootTimer().setPaused(true);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const bool sizeEvent = isWindowSizeEvent(event.type);
        const bool safeAreaEvent = event.type == SDL_EVENT_WINDOW_SAFE_AREA_CHANGED;
        if (!sizeEvent && !safeAreaEvent)
            continue;
        int windowWidth = 0;
        int windowHeight = 0;
        if (window_)
            SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        // The size is read from the window, not from the event, so several queued resizes all see
        // its current size. Without a window it stays 0 x 0 and applyWindowSize is skipped.
        const bool sizeChanged = windowWidth > 0 && windowHeight > 0 && applyWindowSize(windowWidth, windowHeight);
        // A new safe area changes the layout even at the same size.
        if (sizeChanged || safeAreaEvent)
            nextSizeSerial();
    }
    rootTimer().setPaused(false);
}

void EngineBase::pumpEvents()
{
    pollEvents();
}
