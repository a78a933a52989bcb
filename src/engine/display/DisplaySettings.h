#pragma once

#include <SDL3/SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

class DisplayPlatform;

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

// The display choice exchanged with the settings file and the settings page.
struct DisplaySettings {
    std::int32_t displayIndex = 0;  // position in the platform's display list
    std::int32_t width = 0;         // the requested size
    std::int32_t height = 0;
    FullScreenMode fullScreenMode = FullScreenMode::Windowed;
    FullScreenSolutionMode solutionMode = FullScreenSolutionMode::MatchWindow;

    bool operator==(const DisplaySettings&) const = default;
};

struct DisplayModeSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const DisplayModeSize&) const = default;
};

// One connected display as the settings page offers it.
struct DisplayInfo {
    std::int32_t displayIndex = 0;
    std::string name;  // empty when the platform has none
    std::int32_t desktopWidth = 0;  // 0 when the desktop mode cannot be read
    std::int32_t desktopHeight = 0;
    std::int32_t usableWidth = 0;  // the desktop size when unknown
    std::int32_t usableHeight = 0;
    std::vector<DisplayModeSize> modes;  // at least 640 x 480, ascending, each size once
};

// The platform display at `index` in the display list: the first display when
// the index is out of range, the primary display when there is no list.
SDL_DisplayID displayIdForIndex(int index);
SDL_DisplayID displayIdForIndex(DisplayPlatform& platform, int index);

// Every display in list order; empty without a display list.
std::vector<DisplayInfo> listDisplays(DisplayPlatform& platform);

// Fullscreen mode sizes fit for the game: at least 640 x 480, sorted by
// width then height, sizes that differ only in refresh rate or density once.
std::vector<DisplayModeSize> usableModeSizes(std::vector<DisplayModeSize> sizes);
