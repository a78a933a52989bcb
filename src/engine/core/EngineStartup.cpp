/*
 * Brings the engine up from nothing to an empty, drawable window. init resets the session state,
 * lets initSDL create the window, renderer and logical screen and fade the logo in, then starts
 * sound and compression, fades the logo out and throws away the input that arrived meanwhile. The
 * order matters: the size request must be stored before the logical size is computed, and the
 * logical screen must exist before the logo can be drawn. Missing gamepads, application metadata
 * or icon are logged and do not stop the start.
 */
#include "EngineBase.h"

#include "LogicalScreenGeometry.h"
#include "MainThread.h"
#include "platform/log/Log.h"
#include "platform/process/TerminateSignals.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3_image/SDL_image.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>

namespace {

// The identifier desktops use to group the program's windows and sounds.
constexpr const char* kApplicationId = "org.veskara.player";
constexpr const char* kIconFileName = "veskara.png";

}  // namespace

// Returns 0 on success, otherwise the code of the stage that failed: 1, 2 or 8. Nothing is undone
// here on failure; teardown does that. width and height are also results: once initSDL succeeds
// they hold the logical size actually in force, which can differ from the request.
int EngineBase::init(const std::string& title, int& width, int& height, FullScreenMode fullScreenMode,
                     FullScreenSolutionMode solutionMode, int displayIndex, ApplicationEventCallback callback)
{
    recordMainThread();
    framePrepared_.store(false);
    lifecycle_.reset();
    // The platform's key, button and finger tables start empty again; the
    // releases of what an earlier session held will never come.
    heldInput_.clear();
    sizeSerial_.store(0);
    acknowledgedSizeSerial_.store(0);
    targetsDirty_ = false;
    windowResizeDeferred_ = false;
    logicalWidth_.store(width);
    logicalHeight_.store(height);

    if (initSDL(title, width, height, fullScreenMode, solutionMode, displayIndex) != 0) {
        logMessage("Init SDL Error!\n");
        return 1;
    }
    width = logicalWidth_.load();
    height = logicalHeight_.load();

    // Stored before the filter is installed, so the first filtered event already finds its
    // callback.
    applicationEventCallback_.store(callback);
    SDL_SetEventFilter(&EngineBase::eventFilter, this);

    if (sounds_.initSound() != 0) {
        logMessage("Init Sound Error!\n");
        return 2;
    }
    // Media files are opened through our own I/O only, so the media
    // library's network layer is never started.
    closeAllVideos();
    if (!LzoCompressor::initialiseLibrary()) {
        logMessage("Init miniLZO Error!\n");
        return 8;
    }
    if (window_)
        SDL_StopTextInput(window_);
    fadeOutLogo();
    // Nothing typed or clicked during start-up may reach the game.
    pollAndDiscardEvents();
    if (isCursorEnabled())
        showCursor();
    return 0;
}

int EngineBase::initSDL(const std::string& title, int width, int height, FullScreenMode fullScreenMode,
                        FullScreenSolutionMode solutionMode, int displayIndex)
{
    // computeLogicalSize takes these as its base, so they must be set before it is called below.
    requestedWidth_ = std::max(width, LogicalScreen::kMinWidth);
    requestedHeight_ = std::max(height, LogicalScreen::kMinHeight);
    setApplicationMetadata(title);
    fullScreenMode_ = fullScreenMode;
    solutionMode_ = solutionMode;

    // SIGINT and SIGTERM end the game as a quit, not as the window's close
    // request (which asks the player first).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    TerminateSignals::install();
    // Gamepads are left out of these flags, because a failure here ends the start while
    // startGamepads only logs one.
    if (!SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        logMessage("SDL error: %s \n", SDL_GetError());
        return 1;
    }
    startGamepads();
    // Mouse and touch stay separate event streams.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IOS_HIDE_HOME_INDICATOR, "2");

    const SDL_DisplayID display = displayIdForIndex(*displayPlatform_, displayIndex);
    int startWidth = requestedWidth_;
    int startHeight = requestedHeight_;
    // A windowed start computes the logical size from the request, the other modes from the
    // desktop of the chosen display.
    if (fullScreenMode != FullScreenMode::Windowed)
        displayPlatform_->getDesktopSize(display, startWidth, startHeight);
    int logicalWidth = 0;
    int logicalHeight = 0;
    computeLogicalSize(startWidth, startHeight, logicalWidth, logicalHeight);
    logicalWidth_.store(std::max(logicalWidth, LogicalScreen::kMinWidth));
    logicalHeight_.store(std::max(logicalHeight, LogicalScreen::kMinHeight));

    // The pointer stays hidden during the logo; init shows it at its end if the cursor is enabled.
    SDL_HideCursor();
    logMessage("SDL Creating Window and Renderer");
    if (!createWindowAndRenderer(title))
        return 1;
    displayPlatform_->centreWindowOn(window_, display);
    if (!SDL_SetWindowMinimumSize(window_, LogicalScreen::kMinWidth, LogicalScreen::kMinHeight))
        logMessage("SDL_SetWindowMinimumSize Error: %s\n", SDL_GetError());

    SDL_Renderer* renderer = renderer_.load();
    if (!SDL_SetRenderVSync(renderer, 1)) {
        logMessage("SDL_SetRenderVSync Error : %s", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    // Made directly rather than through recreateTargets: there is no old screen to replace and no
    // retry in a later frame, so a failure is logged and ends the start.
    realScreen_ = createLogicalScreen(true);
    if (!realScreen_)
        return 1;

    // The window is a window until the configured display settings are in force.
    fullScreenMode_ = FullScreenMode::Windowed;
    if (!applyDisplaySettings({displayIndex, requestedWidth_, requestedHeight_, fullScreenMode, solutionMode}))
        logMessage("Configured desktop display mode was unavailable; using a window\n");
    createScreenFillSurface();

    int windowWidth = 0;
    int windowHeight = 0;
    // The window may have come out at another size than requested, so the logical size is fitted
    // to the real one. A failed query or an empty size changes nothing.
    if (SDL_GetWindowSize(window_, &windowWidth, &windowHeight) && windowWidth > 0 && windowHeight > 0)
        applyWindowSize(windowWidth, windowHeight);
    resetTicks();
    updateViewport();
    loadLogoImage();

    // Created hidden and shown only now, when the logical screen, viewport and logo image have
    // been set up.
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    fadeInLogo();
    TTF_Init();
    clearCursorFrames();
    // Engine time starts at 0 once the logo has faded in.
    resetTicks();
    setWindowIcon();
    return 0;
}

void EngineBase::setApplicationMetadata(const std::string& title)
{
    if (!SDL_SetAppMetadata(title.c_str(), nullptr, kApplicationId))
        logMessage("SDL application metadata setup failed: %s\n", SDL_GetError());
    SDL_SetHint(SDL_HINT_APP_ID, kApplicationId);
    SDL_SetHint(SDL_HINT_APP_NAME, title.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_ICON_NAME, "veskara");
    // SDL 3.2 does not know this hint yet and ignores it.
    if (!SDL_SetHint("SDL_MOUSE_DPI_SCALE_CURSORS", "1"))
        logMessage("SDL desktop cursor DPI scaling could not be enabled; custom cursors may use their source pixel "
                   "size\n");
}

void EngineBase::startGamepads()
{
    if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
        logMessage("SDL Gamepad subsystem unavailable: %s\n", SDL_GetError());
        return;
    }
    // Set even if enableGamepads fails below, because destroySdl uses it to decide whether the
    // subsystem must be closed.
    gamepadSubsystemUp_ = true;
    if (!controllerInput_.enableGamepads())
        logMessage("SDL Gamepad input manager initialization failed\n");
}

// Tries a Vulkan window first and a plain one second. window_ and renderer_ are set only after a
// success, so a failed start leaves them as they were.
bool EngineBase::createWindowAndRenderer(const std::string& title)
{
    const SDL_WindowFlags flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    const int width = logicalWidth_.load();
    const int height = logicalHeight_.load();
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!SDL_CreateWindowAndRenderer(title.c_str(), width, height, flags | SDL_WINDOW_VULKAN, &window, &renderer)) {
        logMessage("SDL Create Window and Renderer Error : %s", SDL_GetError());
        logMessage("Retry SDL Create Window and Renderer without Vulkan flag");
        if (!SDL_CreateWindowAndRenderer(title.c_str(), width, height, flags, &window, &renderer)) {
            logMessage("SDL Create Window and Renderer Retry Error : %s", SDL_GetError());
            return false;
        }
    }
    window_ = window;
    renderer_.store(renderer);
    images_.fillsByBlocks = isSoftwareRenderer(renderer);
    return true;
}

void EngineBase::setWindowIcon()
{
    const char* basePath = SDL_GetBasePath();
    if (!basePath || !*basePath) {
        logMessage("SDL application icon base path is unavailable: %s\n", SDL_GetError());
        return;
    }
    std::string path = basePath;
    // back() is valid because an empty base path has returned above.
    if (path.back() != '/')
        path += '/';
    path += kIconFileName;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        logMessage("SDL application icon load failed (%s): %s\n", path.c_str(), SDL_GetError());
        return;
    }
    if (!SDL_SetWindowIcon(window_, icon))
        logMessage("SDL application window icon setup failed: %s\n", SDL_GetError());
    // SDL keeps its own copy of the icon, so the surface is freed whether or not setting it
    // worked.
    SDL_DestroySurface(icon);
}
