/*
 * Changes a window's mode as a chain of platform calls that ends at the first refusal. Each switch
 * first leaves fullscreen and moves the window to its display, then takes the branch for the
 * wanted mode. Since a refusal can leave the window halfway, going back runs the same full chain
 * with the previous settings.
 */
#include "DisplaySwitch.h"

#include "DisplayPlatform.h"
#include "engine/core/LogicalScreenGeometry.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace DisplaySwitch {

namespace {

// Centring is cosmetic, and some platforms (Wayland, headless drivers) never
// let a program place its window: a refusal must not block the mode change.
void centre(DisplayPlatform& platform, SDL_Window* window, SDL_DisplayID display)
{
    platform.centreWindowOn(window, display);
}

bool switchToWindow(DisplayPlatform& platform, SDL_Window* window, SDL_DisplayID display, int width, int height)
{
    if (platform.isWindowMaximized(window)) {
        if (!platform.restoreWindow(window))
            return false;
        // Restoring may finish later than the call returns, so wait and look again before setting
        // a size.
        platform.syncWindow(window);
        if (platform.isWindowMaximized(window)) {
            // The platform reported success here, so without this text the caller would log an
            // unrelated error.
            platform.setError("The window is still maximized after restoring it");
            return false;
        }
    }
    if (!platform.setWindowFullscreenMode(window, nullptr) || !platform.setWindowSize(window, width, height))
        return false;
    centre(platform, window, display);
    return true;
}

bool switchToExclusive(DisplayPlatform& platform, SDL_Window* window, SDL_DisplayID display, int width, int height)
{
    SDL_DisplayMode mode{};
    // The mode is set before fullscreen is entered; the other way round the window would first go
    // fullscreen on whatever mode it had.
    return platform.getClosestFullscreenMode(display, width, height, mode) &&
           platform.setWindowFullscreenMode(window, &mode) && platform.setWindowFullscreen(window, true);
}

}  // namespace

DisplaySettings raisedToMinimum(DisplaySettings settings)
{
    settings.width = std::max(settings.width, LogicalScreen::kMinWidth);
    settings.height = std::max(settings.height, LogicalScreen::kMinHeight);
    return settings;
}

bool switchTo(DisplayPlatform& platform, SDL_Window* window, const DisplaySettings& settings)
{
    const SDL_DisplayID display = displayIdForIndex(platform, settings.displayIndex);
    if (display == 0)
        return false;
    if (!platform.setWindowFullscreen(window, false))
        return false;
    // Fullscreen opens on the display the window is on, so for borderless mode this move is what
    // selects the display.
    centre(platform, window, display);
    const DisplaySettings size = raisedToMinimum(settings);
    // Let the window leave fullscreen and move before the next requests build on its state.
    platform.syncWindow(window);
    switch (settings.fullScreenMode) {
    case FullScreenMode::Windowed:
        return switchToWindow(platform, window, display, size.width, size.height);
    case FullScreenMode::BorderlessFullScreen:
        return platform.setWindowFullscreenMode(window, nullptr) && platform.setWindowFullscreen(window, true);
    case FullScreenMode::ExclusiveFullScreen:
    // A number outside the enum, as a settings file could hold, is handled as exclusive
    // fullscreen.
    default:
        return switchToExclusive(platform, window, display, size.width, size.height);
    }
}

Result apply(DisplayPlatform& platform, SDL_Window* window, const DisplaySettings& wanted,
             const DisplaySettings& previous)
{
    if (switchTo(platform, window, wanted))
        return Result::Applied;
    // Logged before the second switch, whose own calls may replace the error text.
    logMessage("Unable to apply desktop display settings: %s\n", platform.getError().c_str());
    if (switchTo(platform, window, previous))
        return Result::Restored;
    logMessage("Unable to restore previous display settings: %s\n", platform.getError().c_str());
    return Result::Failed;
}

}  // namespace DisplaySwitch
