/*
 * Brings the engine up in two layers: init resets the shared state and calls initSDL, which starts
 * SDL, creates a hidden window with its renderer, builds the logical screen and shows the window
 * last. The requested size, or the desktop's for a full-screen mode, is turned into the logical
 * size, and createWindowAndRenderer reads that from the atomics. A non-zero result from initSDL
 * makes init log and return 1.
 */
#include "engine/EngineBase.h"

#include "engine/LogicalScreenGeometry.h"
#include "engine/MainThread.h"
#include "platform/Log.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_keyboard.h>

#include <algorithm>

int EngineBase::init(const std::string& title, int& width, int& height, FullScreenMode fullScreenMode,
                     FullScreenSolutionMode solutionMode, int displayIndex)
{
    // Serials, flags and deferred work go back to their starting values, so a repeated init
    // carries nothing over.
    framePrepared_.store(false);
    inBackground_.store(false);
    lifecycleWord_.store(0);
    sizeSerial_.store(0);
    acknowledgedSizeSerial_.store(0);
    targetsDirty_ = false;
    windowResizeDeferred_ = false;
    // Provisional values: initSDL overwrites them with the computed logical size once SDL itself
    // has started.
    logicalWidth_.store(width);
    logicalHeight_.store(height);
    recordMainThread();

    if (initSDL(title, width, height, fullScreenMode, solutionMode, displayIndex) != 0) {
        logMessage("Init SDL Error!\n");
        return 1;
    }
    // width and height go in as the request and come out as the logical size, which can differ
    // after the minimum and the desktop size are applied. On failure the caller's values are left
    // as they were.
    width = logicalWidth_.load();
    height = logicalHeight_.load();

    if (window_)
        SDL_StopTextInput(window_);
    // Nothing that arrived during start-up may reach the game.
    pollEvents();
    return 0;
}

int EngineBase::initSDL(const std::string& title, int width, int height, FullScreenMode fullScreenMode,
                        FullScreenSolutionMode solutionMode, int displayIndex)
{
    requestedWidth_ = std::max(width, LogicalScreen::kMinWidth);
    requestedHeight_ = std::max(height, LogicalScreen::kMinHeight);
    fullScreenMode_ = fullScreenMode;
    solutionMode_ = solutionMode;

    if (!SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        logMessage("SDL error: %s \n", SDL_GetError());
        return 1;
    }

    const SDL_DisplayID display = displayIdForIndex(displayIndex);
    int startWidth = requestedWidth_;
    int startHeight = requestedHeight_;
    // A full-screen mode takes the desktop's size in place of the request. If the desktop mode
    // can't be read, the request stands.
    if (fullScreenMode != FullScreenMode::Windowed) {
        if (const SDL_DisplayMode* desktop = SDL_GetDesktopDisplayMode(display)) {
            startWidth = desktop->w;
            startHeight = desktop->h;
        }
    }
    int logicalWidth = 0;
    int logicalHeight = 0;
    computeLogicalSize(startWidth, startHeight, logicalWidth, logicalHeight);
    // Must be stored before createWindowAndRenderer, which uses these two values as the window's
    // size.
    logicalWidth_.store(std::max(logicalWidth, LogicalScreen::kMinWidth));
    logicalHeight_.store(std::max(logicalHeight, LogicalScreen::kMinHeight));

    logMessage("SDL Creating Window and Renderer");
    if (!createWindowAndRenderer(title))
        return 1;
    // The window is still hidden here, so it first appears already centred on the chosen display.
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    if (!SDL_SetWindowMinimumSize(window_, LogicalScreen::kMinWidth, LogicalScreen::kMinHeight))
        logMessage("SDL_SetWindowMinimumSize Error: %s\n", SDL_GetError());

    SDL_Renderer* renderer = renderer_.load();
    // A refused minimum size is just logged, but a refused vsync ends start-up.
    if (!SDL_SetRenderVSync(renderer, 1)) {
        logMessage("SDL_SetRenderVSync Error : %s", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    realScreen_ = createLogicalScreen(true);
    if (!realScreen_)
        return 1;
    createScreenFillSurface();
    loadLogoImage();

    // The window stays a window until the display settings are applied.
    fullScreenMode_ = FullScreenMode::Windowed;

    int windowWidth = 0;
    int windowHeight = 0;
    // The window may not have received the size asked for, so the layout follows the size it
    // really has.
    if (SDL_GetWindowSize(window_, &windowWidth, &windowHeight) && windowWidth > 0 && windowHeight > 0)
        applyWindowSize(windowWidth, windowHeight);
    resetTicks();
    updateViewport();

    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Engine time starts at 0 once the window is up.
    resetTicks();
    return 0;
}

bool EngineBase::createWindowAndRenderer(const std::string& title)
{
    const SDL_WindowFlags flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    const int width = logicalWidth_.load();
    const int height = logicalHeight_.load();
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Vulkan is tried first, then the same window without that flag, so a machine lacking Vulkan
    // support can still start.
    if (!SDL_CreateWindowAndRenderer(title.c_str(), width, height, flags | SDL_WINDOW_VULKAN, &window, &renderer)) {
        logMessage("SDL Create Window and Renderer Error : %s", SDL_GetError());
        logMessage("Retry SDL Create Window and Renderer without Vulkan flag");
        if (!SDL_CreateWindowAndRenderer(title.c_str(), width, height, flags, &window, &renderer)) {
            logMessage("SDL Create Window and Renderer Retry Error : %s", SDL_GetError());
            return false;
        }
    }
    // The members are set only once both objects exist; after a double failure they keep their
    // earlier values.
    window_ = window;
    renderer_.store(renderer);
    return true;
}
