/*
 * Keeps the logical screen, the texture the game draws into, in step with the window. A window
 * size goes through computeLogicalSize to resize, which stores the new size, rebuilds the texture
 * through recreateTargets and refreshes the viewport that maps between window and logical
 * coordinates. When drawing is impossible, targetsDirty_ and windowResizeDeferred_ carry the work
 * over to prepareFrame. A pair of serials tracks whether the latest size change has been
 * acknowledged.
 */
#include "EngineBase.h"

#include "LogicalScreenGeometry.h"
#include "platform/log/Log.h"

#include <algorithm>

void EngineBase::getLogicalSize(int& width, int& height) const
{
    width = logicalWidth_.load();
    height = logicalHeight_.load();
}

Rect EngineBase::getSafeArea() const
{
    const int width = logicalWidth_.load();
    const int height = logicalHeight_.load();
    const Rect wholeScreen{0, 0, width, height};
    if (viewport_.w <= 0 || viewport_.h <= 0 || !window_)
        return wholeScreen;
    SDL_Rect safeArea;
    if (!SDL_GetWindowSafeArea(window_, &safeArea))
        return wholeScreen;
    // Safe area and viewport are both in window coordinates, so they are intersected first and
    // only the common part is mapped to logical ones. Without any overlap the whole screen counts
    // as usable.
    const SDL_Rect viewport{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
    SDL_Rect visible;
    if (!SDL_GetRectIntersection(&safeArea, &viewport, &visible))
        return wholeScreen;
    return LogicalScreen::mapSafeArea(viewport_, {width, height}, {visible.x, visible.y, visible.w, visible.h});
}

void EngineBase::computeLogicalSize(int windowWidth, int windowHeight, int& width, int& height) const
{
    // A requested size that is not set yet (0) falls back to the current logical size, separately
    // for width and height.
    const LogicalScreen::Size base{requestedWidth_ > 0 ? requestedWidth_ : logicalWidth_.load(),
                                   requestedHeight_ > 0 ? requestedHeight_ : logicalHeight_.load()};
    const LogicalScreen::Size size =
        LogicalScreen::computeSize({windowWidth, windowHeight}, base, fullScreenMode_, solutionMode_);
    width = size.width;
    height = size.height;
}

bool EngineBase::applyWindowSize(int windowWidth, int windowHeight)
{
    int width = 0;
    int height = 0;
    computeLogicalSize(windowWidth, windowHeight, width, height);
    // The window already has its size here, so it must not be resized again.
    return resize(width, height, false);
}

// Returns whether the logical size changed, not whether the new texture could be made; a failed
// rebuild shows only in targetsDirty_. Sizes below the minimum are raised first, so two different
// small requests can count as the same size.
bool EngineBase::resize(int width, int height, bool resizeWindow)
{
    width = std::max(width, LogicalScreen::kMinWidth);
    height = std::max(height, LogicalScreen::kMinHeight);
    if (resizeWindow && window_) {
        if (canRender()) {
            SDL_SetWindowSize(window_, width, height);
            windowResizeDeferred_ = false;
        } else {
            windowResizeDeferred_ = true;  // the next frame start applies it
        }
    }
    if (width == logicalWidth_.load() && height == logicalHeight_.load()) {
        // The window may have changed its shape even though the logical size stayed the same.
        if (canRender())
            updateViewport();
        return false;
    }
    logicalWidth_.store(width);
    logicalHeight_.store(height);
    // Without a renderer there is no texture to rebuild; start-up creates the first one itself.
    targetsDirty_ = renderer_.load() != nullptr;
    if (!canRender())
        return true;  // the logical screen follows at the first frame start that can draw
    if (targetsDirty_)
        targetsDirty_ = !recreateTargets();
    updateViewport();
    return true;
}

void EngineBase::updateViewport()
{
    int windowWidth = 0;
    int windowHeight = 0;
    if (window_)
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    viewport_ = LogicalScreen::computeViewport({windowWidth, windowHeight},
                                               {logicalWidth_.load(), logicalHeight_.load()}, fullScreenMode_,
                                               solutionMode_, viewport_);
    presentRect_ = viewport_;
}

void EngineBase::windowToLogical(int x, int y, int* logicalX, int* logicalY) const
{
    LogicalScreen::mapWindowPoint(viewport_, {logicalWidth_.load(), logicalHeight_.load()}, x, y, logicalX,
                                  logicalY);
}

Image EngineBase::createLogicalScreen(bool logCreationFailure)
{
    SDL_Renderer* renderer = renderer_.load();
    Image screen = makeImage(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                               logicalWidth_.load(), logicalHeight_.load()));
    if (!screen) {
        if (logCreationFailure)
            logMessage("RealScreen Creation Error : %s", SDL_GetError());
        return {};
    }
    // The screen is cleared with alpha 0, so a blended copy would let the window's clear colour
    // show through undrawn places.
    if (!SDL_SetTextureBlendMode(screen.get(), SDL_BLENDMODE_NONE)) {
        logMessage("SDL_SetTextureBlendMode Error(logical screen): %s", SDL_GetError());
        return {};
    }
    // SDL 3.2 has no pixel-art scale mode; nearest keeps pixels sharp.
    if (!SDL_SetTextureScaleMode(screen.get(), SDL_SCALEMODE_NEAREST)) {
        logMessage("SDL_SetTextureScaleMode Error(logical screen): %s", SDL_GetError());
        return {};
    }
    return screen;
}

// The new texture is complete and cleared before realScreen_ is replaced, so a failure to create
// or bind it leaves the old screen in use.
bool EngineBase::recreateTargets()
{
    std::lock_guard lock(renderMutex_);
    SDL_Renderer* renderer = renderer_.load();
    if (!renderer || !canRender())
        return false;
    SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer);
    // Must be determined before realScreen_ changes. If the old screen was bound, the new one
    // takes its place; otherwise the earlier target, or the window for null, is bound again.
    const bool targetWasLogicalScreen = previousTarget && previousTarget == realScreen_.get();

    Image screen = createLogicalScreen(false);
    if (!screen || !SDL_SetRenderTarget(renderer, screen.get()))
        return false;
    // The old content is not copied: the next frame draws everything anew.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);

    SDL_Texture* restoreTo = targetWasLogicalScreen ? screen.get() : previousTarget;
    const bool restored = SDL_SetRenderTarget(renderer, restoreTo);
    if (!restored)
        logMessage("SDL_SetRenderTarget Error(accepted operation restore): %s", SDL_GetError());
    // The old texture is let go only now that it is no longer the render target.
    realScreen_ = std::move(screen);
    // Grey copies are made anew after the screen changed.
    images_.greyCopies.clear();
    return restored;
}

std::uint32_t EngineBase::nextSizeSerial()
{
    return LogicalScreen::advanceSerial(sizeSerial_);
}

// Both serials start at 0, so nothing is pending until nextSizeSerial moves on.
bool EngineBase::isSizeChangePending() const
{
    return sizeSerial_.load() != acknowledgedSizeSerial_.load();
}

void EngineBase::acknowledgeLogicalSize(std::uint32_t serial, int width, int height)
{
    // A stale acknowledgement must not silence the announcements of a newer size.
    if (serial == 0 || serial != sizeSerial_.load())
        return;
    // The serial alone is not enough: the acknowledged size must still be the current one and
    // drawing possible, otherwise the change stays pending.
    if (width != logicalWidth_.load() || height != logicalHeight_.load() || !canRender())
        return;
    acknowledgedSizeSerial_.store(serial);
}
