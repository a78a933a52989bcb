#pragma once

#include "SdlInput.h"

#include "engine/Engine.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace TestSupport {

// A new logical screen size, windowed at a fixed resolution, as the display
// settings give it; a loop hears of it in its next frame.
inline void resizeLogicalScreen(Engine& engine, int width, int height)
{
    DisplaySettings settings = engine.getDisplaySettings();
    settings.width = width;
    settings.height = height;
    settings.fullScreenMode = FullScreenMode::Windowed;
    settings.solutionMode = FullScreenSolutionMode::FixedResolution;
    EXPECT_TRUE(engine.applyDisplaySettings(settings));
    SDL_Event announce = sdlEvent(SDL_EVENT_WINDOW_SAFE_AREA_CHANGED);
    SDL_PushEvent(&announce);
}

}  // namespace TestSupport
