#pragma once

#include "DisplaySettings.h"

#include <SDL3/SDL_video.h>

class DisplayPlatform;

// Moves a window to a display and into windowed, borderless or exclusive
// fullscreen mode, putting the previous choice back when the platform
// refuses. The engine's own state (modes, requested size, logical screen)
// is left to the caller.
namespace DisplaySwitch {

enum class Result {
    Applied,   // the new settings are in force
    Restored,  // refused; the previous settings are in force again
    Failed,    // refused, and the previous settings could not be restored either
};

// The settings as they are applied: the size raised to at least 640 x 480.
DisplaySettings raisedToMinimum(DisplaySettings settings);

// Picks the display and switches the window to the settings' mode and size.
// False at the first refusal, with the platform's error text left in place.
bool switchTo(DisplayPlatform& platform, SDL_Window* window, const DisplaySettings& settings);

// switchTo(wanted); when refused, logs the reason and switches back to
// `previous` (logging again when that is refused too).
Result apply(DisplayPlatform& platform, SDL_Window* window, const DisplaySettings& wanted,
             const DisplaySettings& previous);

}  // namespace DisplaySwitch
