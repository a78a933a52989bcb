#pragma once

#include <SDL3/SDL_video.h>

#include <string>
#include <vector>

// The platform calls behind the display settings, in one small interface so
// that the listing, fallback and restore rules can be checked with fake
// displays and refusals (a headless video driver offers no modes and cannot
// place windows). Every bool is the platform's success; a failure leaves its
// text in getError.
class DisplayPlatform {
public:
    virtual ~DisplayPlatform() = default;

    // ---- Displays ----
    // Empty when the platform has no display list or it cannot be read.
    virtual std::vector<SDL_DisplayID> getDisplays() = 0;
    virtual SDL_DisplayID getPrimaryDisplay() = 0;
    // Empty when the display has no name.
    virtual std::string getDisplayName(SDL_DisplayID display) = 0;
    virtual bool getDesktopSize(SDL_DisplayID display, int& width, int& height) = 0;
    virtual bool getUsableSize(SDL_DisplayID display, int& width, int& height) = 0;
    virtual std::vector<SDL_DisplayMode> getFullscreenModes(SDL_DisplayID display) = 0;
    // The display's mode closest to width x height (any refresh rate, no
    // high-density modes).
    virtual bool getClosestFullscreenMode(SDL_DisplayID display, int width, int height, SDL_DisplayMode& mode) = 0;

    // ---- The window ----
    // 0 when unknown.
    virtual SDL_DisplayID getWindowDisplay(SDL_Window* window) = 0;
    virtual bool getWindowSize(SDL_Window* window, int& width, int& height) = 0;
    virtual bool setWindowFullscreen(SDL_Window* window, bool fullscreen) = 0;
    // Null: fullscreen on the desktop mode.
    virtual bool setWindowFullscreenMode(SDL_Window* window, const SDL_DisplayMode* mode) = 0;
    virtual bool centreWindowOn(SDL_Window* window, SDL_DisplayID display) = 0;
    virtual bool setWindowSize(SDL_Window* window, int width, int height) = 0;
    virtual bool isWindowMaximized(SDL_Window* window) = 0;
    virtual bool restoreWindow(SDL_Window* window) = 0;
    // Waits until the window has taken its pending changes.
    virtual void syncWindow(SDL_Window* window) = 0;

    virtual std::string getError() = 0;
    virtual void setError(const std::string& message) = 0;
};

// The real calls.
class SdlDisplayPlatform : public DisplayPlatform {
public:
    // The process-wide instance (it holds no state).
    static SdlDisplayPlatform& instance();

    std::vector<SDL_DisplayID> getDisplays() override;
    SDL_DisplayID getPrimaryDisplay() override;
    std::string getDisplayName(SDL_DisplayID display) override;
    bool getDesktopSize(SDL_DisplayID display, int& width, int& height) override;
    bool getUsableSize(SDL_DisplayID display, int& width, int& height) override;
    std::vector<SDL_DisplayMode> getFullscreenModes(SDL_DisplayID display) override;
    bool getClosestFullscreenMode(SDL_DisplayID display, int width, int height, SDL_DisplayMode& mode) override;
    SDL_DisplayID getWindowDisplay(SDL_Window* window) override;
    bool getWindowSize(SDL_Window* window, int& width, int& height) override;
    bool setWindowFullscreen(SDL_Window* window, bool fullscreen) override;
    bool setWindowFullscreenMode(SDL_Window* window, const SDL_DisplayMode* mode) override;
    bool centreWindowOn(SDL_Window* window, SDL_DisplayID display) override;
    bool setWindowSize(SDL_Window* window, int width, int height) override;
    bool isWindowMaximized(SDL_Window* window) override;
    bool restoreWindow(SDL_Window* window) override;
    void syncWindow(SDL_Window* window) override;
    std::string getError() override;
    void setError(const std::string& message) override;
};
