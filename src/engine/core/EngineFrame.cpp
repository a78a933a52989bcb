/*
 * Brackets one frame: prepareFrame clears the logical screen and leaves it bound as render target,
 * the caller draws, and present copies that texture into the window. The flag framePrepared_ links
 * the two, so present does nothing unless the preparation succeeded and no life-cycle event has
 * withdrawn it since. canRender is asked again after most steps because the answer can change
 * while a frame is under way. paceFrame runs after present and sleeps off the rest of a short
 * frame.
 */
#include "EngineBase.h"

#include "platform/log/Log.h"

bool EngineBase::prepareFrame()
{
    framePrepared_.store(false);
    pollEvents();
    if (!canRender())
        return false;
    images_.greyCopies.expire();
    // resize() only notes a window resize while drawing is impossible. Several such requests end
    // as one call here, with the latest logical size.
    if (windowResizeDeferred_ && window_) {
        SDL_SetWindowSize(window_, logicalWidth_.load(), logicalHeight_.load());
        windowResizeDeferred_ = false;
        if (!canRender())
            return false;
    }
    if (targetsDirty_) {
        // A failed recreation keeps the flag and is retried next frame.
        targetsDirty_ = !recreateTargets();
        if (targetsDirty_ || !canRender())
            return false;
    } else if (!canRender()) {
        return false;
    }
    updateViewport();
    if (canRender())
        clearLogicalScreen();
    framePrepared_.store(canRender());
    return framePrepared_.load();
}

void EngineBase::clearLogicalScreen()
{
    SDL_Renderer* renderer = renderer_.load();
    if (!renderer || !setRenderTargetTexture(realScreen_.get()))
        return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
}

void EngineBase::present()
{
    // Consuming the flag makes a second present of the same frame do nothing.
    if (!framePrepared_.exchange(false))
        return;
    sounds_.sweepFinishedTracks();
    sounds_.releaseFinishedOneShotSounds();
    if (!canRender())
        return;
    presentedUnpaced_ = presentToWindow();
    frameRate_.countFrame();
}

// Taking the flag back paces a presented frame at most once. At 60 Hz the interval is 16 ms, so a
// frame that took 5 ms sleeps 11, provided 5 plus the pacer's tolerance is below 16.
void EngineBase::paceFrame()
{
    if (!presentedUnpaced_)
        return;
    presentedUnpaced_ = false;
    framePacer_.afterPresent(windowRefreshRate());
}

// Yields 0 without a window, display or mode; FramePacer then uses its default rate.
float EngineBase::windowRefreshRate() const
{
    const SDL_DisplayID display = window_ ? SDL_GetDisplayForWindow(window_) : 0;
    const SDL_DisplayMode* mode = display != 0 ? SDL_GetCurrentDisplayMode(display) : nullptr;
    return mode ? mode->refresh_rate : 0.0f;
}

bool EngineBase::presentToWindow()
{
    SDL_Renderer* renderer = renderer_.load();
    if (!canRender() || !renderer)
        return false;
    // The logical screen must be unbound before it can serve as the source of the copy below.
    if (!setRenderTargetTexture(nullptr) || !canRender())
        return false;
    // The colour is packed as 0xRRGGBB: 0x102030 gives red 16, green 32, blue 48. It fills the
    // whole window, so it stays visible wherever presentRect_ does not reach.
    const Uint8 red = static_cast<Uint8>((clearColor_ >> 16) & 255);
    const Uint8 green = static_cast<Uint8>((clearColor_ >> 8) & 255);
    const Uint8 blue = static_cast<Uint8>(clearColor_ & 255);
    if (!SDL_SetRenderDrawColor(renderer, red, green, blue, 0) || !canRender())
        return false;
    if (!SDL_RenderClear(renderer) || !canRender())
        return false;
    const SDL_FRect source{0.0f, 0.0f, static_cast<float>(logicalWidth_.load()),
                           static_cast<float>(logicalHeight_.load())};
    const SDL_FRect destination{static_cast<float>(presentRect_.x), static_cast<float>(presentRect_.y),
                                static_cast<float>(presentRect_.w), static_cast<float>(presentRect_.h)};
    if (!SDL_RenderTexture(renderer, realScreen_.get(), &source, &destination)) {
        logMessage("SDL_RenderTexture Error: %s", SDL_GetError());
        return false;
    }
    if (!canRender())
        return false;
    updateCursor();
    return SDL_RenderPresent(renderer);
}

bool EngineBase::setRenderTargetTexture(SDL_Texture* texture)
{
    std::lock_guard lock(renderMutex_);
    SDL_Renderer* renderer = renderer_.load();
    return renderer && canRender() && SDL_SetRenderTarget(renderer, texture);
}
