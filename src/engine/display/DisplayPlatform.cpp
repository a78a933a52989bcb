/*
 * Passes display and window requests on to SDL3 and copies the pointers and arrays it hands back
 * into values the caller owns. Nothing is kept between calls. Failure comes back as false, 0 or an
 * empty result, and the reason stays in SDL's own error string until getError reads it.
 */
#include "DisplayPlatform.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_stdinc.h>

SdlDisplayPlatform& SdlDisplayPlatform::instance()
{
    static SdlDisplayPlatform platform;
    return platform;
}

std::vector<SDL_DisplayID> SdlDisplayPlatform::getDisplays()
{
    int count = 0;
    SDL_DisplayID* displays = SDL_GetDisplays(&count);
    std::vector<SDL_DisplayID> result;
    if (displays && count > 0)
        result.assign(displays, displays + count);
    // SDL hands this array over to the caller. SDL_free accepts null, so the failure path needs no
    // branch.
    SDL_free(displays);
    return result;
}

SDL_DisplayID SdlDisplayPlatform::getPrimaryDisplay()
{
    return SDL_GetPrimaryDisplay();
}

std::string SdlDisplayPlatform::getDisplayName(SDL_DisplayID display)
{
    const char* name = SDL_GetDisplayName(display);
    return name ? name : "";
}

bool SdlDisplayPlatform::getDesktopSize(SDL_DisplayID display, int& width, int& height)
{
    const SDL_DisplayMode* mode = SDL_GetDesktopDisplayMode(display);
    if (!mode)
        return false;
    // Written only on success, so a caller's initial values survive a failure.
    width = mode->w;
    height = mode->h;
    return true;
}

bool SdlDisplayPlatform::getUsableSize(SDL_DisplayID display, int& width, int& height)
{
    SDL_Rect bounds{};
    if (!SDL_GetDisplayUsableBounds(display, &bounds))
        return false;
    width = bounds.w;
    height = bounds.h;
    return true;
}

std::vector<SDL_DisplayMode> SdlDisplayPlatform::getFullscreenModes(SDL_DisplayID display)
{
    int count = 0;
    SDL_DisplayMode** modes = SDL_GetFullscreenDisplayModes(display, &count);
    std::vector<SDL_DisplayMode> result;
    for (int index = 0; modes && index < count; ++index)
        result.push_back(*modes[index]);
    // The pointer list and the modes it points to are one allocation: the modes must be copied out
    // first, and a single free releases both.
    SDL_free(modes);
    return result;
}

bool SdlDisplayPlatform::getClosestFullscreenMode(SDL_DisplayID display, int width, int height, SDL_DisplayMode& mode)
{
    return SDL_GetClosestFullscreenDisplayMode(display, width, height, 0.0f, false, &mode);
}

SDL_DisplayID SdlDisplayPlatform::getWindowDisplay(SDL_Window* window)
{
    return SDL_GetDisplayForWindow(window);
}

bool SdlDisplayPlatform::getWindowSize(SDL_Window* window, int& width, int& height)
{
    return SDL_GetWindowSize(window, &width, &height);
}

bool SdlDisplayPlatform::setWindowFullscreen(SDL_Window* window, bool fullscreen)
{
    return SDL_SetWindowFullscreen(window, fullscreen);
}

bool SdlDisplayPlatform::setWindowFullscreenMode(SDL_Window* window, const SDL_DisplayMode* mode)
{
    return SDL_SetWindowFullscreenMode(window, mode);
}

bool SdlDisplayPlatform::centreWindowOn(SDL_Window* window, SDL_DisplayID display)
{
    // The macro packs the display's id into a coordinate, so the same call both chooses the
    // display and centres on it.
    return SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                 SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

bool SdlDisplayPlatform::setWindowSize(SDL_Window* window, int width, int height)
{
    return SDL_SetWindowSize(window, width, height);
}

bool SdlDisplayPlatform::isWindowMaximized(SDL_Window* window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool SdlDisplayPlatform::restoreWindow(SDL_Window* window)
{
    return SDL_RestoreWindow(window);
}

void SdlDisplayPlatform::syncWindow(SDL_Window* window)
{
    // The wait can time out, and that result is dropped here: callers must read the window's state
    // again to know what took effect.
    SDL_SyncWindow(window);
}

std::string SdlDisplayPlatform::getError()
{
    return SDL_GetError();
}

void SdlDisplayPlatform::setError(const std::string& message)
{
    // The message goes in as an argument, so a percent sign in it is not read as a format
    // directive.
    SDL_SetError("%s", message.c_str());
}
