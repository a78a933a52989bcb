#pragma once

#include "engine/Engine.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>

// Starts the engine on the offscreen video, dummy audio and software
// renderer drivers, so a benchmark measures our code and not a display.
// The window's pixels stay a plain surface: without the hint SDL shows
// them through a texture of the system's software GL, whose upload of a
// whole 1280 x 720 frame costs more than most frames this engine draws.
// False (with one line on stderr) when the engine does not start.
inline bool startHeadlessBenchEngine(const char* title, int width, int height)
{
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (Engine::getInstance().init(title, width, height, FullScreenMode::Windowed,
                                   FullScreenSolutionMode::FixedResolution, 0) != 0) {
        std::fputs("the engine did not start\n", stderr);
        return false;
    }
    return true;
}

// The renderer of the engine's window, to flush its queued draws inside the
// timed region; null before the engine starts.
inline SDL_Renderer* benchRenderer()
{
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Window* window = (windows && count > 0) ? windows[0] : nullptr;
    SDL_free(windows);
    return window ? SDL_GetRenderer(window) : nullptr;
}
