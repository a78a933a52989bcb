/*
 * Connects the engine's stored display choice with the real window. Reading the settings combines
 * the stored fields with what the platform reports; applying them takes such a reading as the
 * fallback, switches the window, and stores whichever choice ended up in force. The fields
 * therefore change only after the platform has accepted a mode, and the logical screen and
 * viewport follow last.
 */
#include "engine/core/EngineBase.h"

#include "DisplayPlatform.h"
#include "DisplaySwitch.h"
#include "engine/core/LogicalScreenGeometry.h"
#include "platform/log/Log.h"

#include <algorithm>

void EngineBase::setDisplayPlatform(DisplayPlatform* platform)
{
    // The pointer is kept without ownership, so a platform passed in must outlive its use here.
    // Null goes back to SDL, which keeps the later dereferences valid.
    displayPlatform_ = platform ? platform : &SdlDisplayPlatform::instance();
}

DisplaySettings EngineBase::getDisplaySettings()
{
    DisplaySettings settings;
    // Until a size has been requested, the logical screen's size stands in for it.
    settings.width = requestedWidth_ > 0 ? requestedWidth_ : logicalWidth_.load();
    settings.height = requestedHeight_ > 0 ? requestedHeight_ : logicalHeight_.load();
    settings.fullScreenMode = fullScreenMode_;
    settings.solutionMode = solutionMode_;
    if (window_) {
        DisplayPlatform& platform = *displayPlatform_;
        const std::vector<SDL_DisplayID> displays = platform.getDisplays();
        const auto found = std::find(displays.begin(), displays.end(), platform.getWindowDisplay(window_));
        // A window whose display is not in the list keeps index 0.
        if (found != displays.end())
            settings.displayIndex = static_cast<std::int32_t>(found - displays.begin());
        int width = 0;
        int height = 0;
        // A window may have been resized by hand; fullscreen reports what was asked for.
        if (fullScreenMode_ == FullScreenMode::Windowed && platform.getWindowSize(window_, width, height)) {
            settings.width = width;
            settings.height = height;
        }
    }
    return DisplaySwitch::raisedToMinimum(settings);
}

bool EngineBase::applyDisplaySettings(const DisplaySettings& settings)
{
    if (!window_)
        return false;
    DisplaySettings wanted = settings;
    wanted.displayIndex = std::max(settings.displayIndex, 0);
    // Fullscreen has no window of its own to match: keep the aspect instead.
    if (wanted.fullScreenMode != FullScreenMode::Windowed && wanted.solutionMode == FullScreenSolutionMode::MatchWindow)
        wanted.solutionMode = FullScreenSolutionMode::KeepAspect;
    wanted = DisplaySwitch::raisedToMinimum(wanted);
    // Must be read before the switch: afterwards the window would report its new display and size,
    // and there would be nothing to go back to.
    const DisplaySettings previous = getDisplaySettings();

    DisplayPlatform& platform = *displayPlatform_;
    const DisplaySwitch::Result result = DisplaySwitch::apply(platform, window_, wanted, previous);
    // Neither choice is known to be in force, so the stored fields are left as they were.
    if (result == DisplaySwitch::Result::Failed)
        return false;
    const DisplaySettings& inForce = result == DisplaySwitch::Result::Applied ? wanted : previous;
    // The size read below is only meaningful once the window has taken its changes.
    platform.syncWindow(window_);
    fullScreenMode_ = inForce.fullScreenMode;
    solutionMode_ = inForce.solutionMode;
    requestedWidth_ = inForce.width;
    requestedHeight_ = inForce.height;
    int windowWidth = 0;
    int windowHeight = 0;
    if (platform.getWindowSize(window_, windowWidth, windowHeight) && windowWidth > 0 && windowHeight > 0)
        applyWindowSize(windowWidth, windowHeight);
    updateViewport();
    // False also covers a successful return to the previous settings.
    return result == DisplaySwitch::Result::Applied;
}

void EngineBase::setFullScreenMode(FullScreenMode mode)
{
    if (mode == fullScreenMode_)
        return;
    // Display and size are carried over from the current state. Going fullscreen from MatchWindow
    // stores KeepAspect, which then remains after a return to windowed mode.
    DisplaySettings settings = getDisplaySettings();
    settings.fullScreenMode = mode;
    applyDisplaySettings(settings);
}

std::vector<DisplayInfo> EngineBase::listDisplays()
{
    return ::listDisplays(*displayPlatform_);
}

void EngineBase::getDesktopSize(int& width, int& height)
{
    DisplayPlatform& platform = *displayPlatform_;
    const SDL_DisplayID display = window_ ? platform.getWindowDisplay(window_) : platform.getPrimaryDisplay();
    if (!platform.getDesktopSize(display, width, height))
        logMessage("SDL_GetCurrentDisplayMode Error: %s", platform.getError().c_str());
}

void EngineBase::setScreenSize(int width, int height)
{
    // Each side is raised by itself: 800 x 300 becomes 800 x 480. The serial advances only when
    // resize reports success.
    if (resize(std::max(width, LogicalScreen::kMinWidth), std::max(height, LogicalScreen::kMinHeight), true))
        nextSizeSerial();
}
