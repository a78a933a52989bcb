/*
 * Turns the display index kept in the settings into an SDL display id and gathers what can be
 * offered for each display. Both work on the platform's list as it is at the time of the call, so
 * an index may mean another display once that list changes. The mode sizes of each display pass
 * through the same filter before they are handed out.
 */
#include "DisplaySettings.h"

#include "DisplayPlatform.h"
#include "engine/core/LogicalScreenGeometry.h"

#include <algorithm>

SDL_DisplayID displayIdForIndex(int index)
{
    return displayIdForIndex(SdlDisplayPlatform::instance(), index);
}

SDL_DisplayID displayIdForIndex(DisplayPlatform& platform, int index)
{
    const std::vector<SDL_DisplayID> displays = platform.getDisplays();
    if (displays.empty())
        return platform.getPrimaryDisplay();
    // With two displays, index 1 gives the second, while 2 or -1 falls through to the first.
    if (index >= 0 && static_cast<std::size_t>(index) < displays.size())
        return displays[static_cast<std::size_t>(index)];
    return displays.front();
}

std::vector<DisplayModeSize> usableModeSizes(std::vector<DisplayModeSize> sizes)
{
    // One short side is enough to drop a size: 640 x 400 goes although its width passes.
    std::erase_if(sizes, [](const DisplayModeSize& size) {
        return size.width < LogicalScreen::kMinWidth || size.height < LogicalScreen::kMinHeight;
    });
    std::sort(sizes.begin(), sizes.end(), [](const DisplayModeSize& a, const DisplayModeSize& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    // std::unique removes neighbours only, so it relies on the sort above. 1920 x 1080 at 60 and
    // at 144 Hz ends as one entry.
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

std::vector<DisplayInfo> listDisplays(DisplayPlatform& platform)
{
    std::vector<DisplayInfo> result;
    const std::vector<SDL_DisplayID> displays = platform.getDisplays();
    for (std::size_t index = 0; index < displays.size(); ++index) {
        const SDL_DisplayID display = displays[index];
        DisplayInfo info;
        info.displayIndex = static_cast<std::int32_t>(index);
        info.name = platform.getDisplayName(display);
        int width = 0;
        int height = 0;
        if (platform.getDesktopSize(display, width, height)) {
            info.desktopWidth = width;
            info.desktopHeight = height;
        }
        int usableWidth = 0;
        int usableHeight = 0;
        // An empty area reported as a success counts as unknown too. If the desktop size could not
        // be read either, both sizes stay 0.
        if (platform.getUsableSize(display, usableWidth, usableHeight) && usableWidth > 0 && usableHeight > 0) {
            info.usableWidth = usableWidth;
            info.usableHeight = usableHeight;
        } else {
            info.usableWidth = info.desktopWidth;
            info.usableHeight = info.desktopHeight;
        }
        std::vector<DisplayModeSize> sizes;
        for (const SDL_DisplayMode& mode : platform.getFullscreenModes(display))
            sizes.push_back({mode.w, mode.h});
        info.modes = usableModeSizes(std::move(sizes));
        result.push_back(std::move(info));
    }
    return result;
}
