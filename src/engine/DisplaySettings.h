#pragma once

#include <SDL3/SDL_video.h>

#include <cstdint>

// How the window sits on its display. The numbers are stored in the settings
// file, so they are part of the format.
enum class FullScreenMode : std::int32_t {
    Windowed = 0,              // a normal window of the requested size
    BorderlessFullScreen = 1,  // fullscreen on the display's desktop mode
    ExclusiveFullScreen = 2,   // fullscreen with the closest display mode
};

// How the logical screen follows the window (also stored in the settings file).
enum class FullScreenSolutionMode : std::int32_t {
    MatchWindow = 0,      // fullscreen: the window size; windowed: widened to the window's aspect
    KeepAspect = 1,       // the requested size widened or heightened to the window's aspect
    FixedResolution = 2,  // the requested size; letterboxed in a window, stretched in fullscreen
};

// The platform display at `index` in the display list: the first display when
// the index is out of range, the primary display when there is no list.
SDL_DisplayID displayIdForIndex(int index);
