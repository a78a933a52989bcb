// Moving the render target: every change happens under the render mutex,
// every return to a previous target has a fallback, and offscreen drawing is
// a single recorded redirection owned by the thread that began it.
#include "engine/core/EngineBase.h"

#include "platform/log/Log.h"

#include <climits>
#include <new>

bool EngineBase::setRenderTarget(const Image& image)
{
    return setRenderTargetTexture(image.get());
}

bool EngineBase::setRawRenderTarget(SDL_Texture* texture)
{
    return setRenderTargetTexture(texture);
}

// Null is ambiguous: either there is no renderer or its default target is active. The pointer is
// borrowed.
SDL_Texture* EngineBase::getRenderTarget() const
{
    SDL_Renderer* renderer = renderer_.load();
    return renderer ? SDL_GetRenderTarget(renderer) : nullptr;
}

// Reports the current viewport, which can be smaller than the target; on false the outputs keep
// their values.
bool EngineBase::getDrawAreaSize(int& width, int& height) const
{
    SDL_Renderer* renderer = renderer_.load();
    SDL_Rect viewport{};
    if (!renderer || !canRender() || !SDL_GetRenderViewport(renderer, &viewport))
        return false;
    width = viewport.w;
    height = viewport.h;
    return true;
}

// 0 means unknown: no renderer, a missing property, or a value that does not fit a positive int.
int EngineBase::getMaxTextureSize() const
{
    SDL_Renderer* renderer = renderer_.load();
    if (!renderer)
        return 0;
    const Sint64 size =
        SDL_GetNumberProperty(SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER, 0);
    return size > 0 && size <= INT_MAX ? static_cast<int>(size) : 0;
}

bool EngineBase::restoreRenderTarget(SDL_Texture* previous, const Image& image)
{
    std::lock_guard lock(renderMutex_);
    return restoreTargetOrPark(renderer_.load(), previous, image);
}

// True means the previous target is active again. Falling back to the default target still returns
// false, but needs no parking, because the renderer has then let go of the image.
bool EngineBase::restoreTargetOrPark(SDL_Renderer* renderer, SDL_Texture* previous, const Image& image)
{
    std::lock_guard lock(renderMutex_);
    if (renderer && SDL_SetRenderTarget(renderer, previous))
        return true;
    logMessage("SDL_SetRenderTarget Error(accepted operation restore): %s", SDL_GetError());
    if (renderer && SDL_SetRenderTarget(renderer, nullptr))
        return false;
    // The renderer may still point at the image: keep its texture alive
    // rather than let the renderer target a destroyed one.
    if (image) {
        try {
            images_.parked.push_back({renderer, image});
        } catch (const std::bad_alloc&) {
            logMessage("Unable to park a render target that could not be left\n");
        }
    }
    return false;
}

// Starts the one redirection that may run at a time. A given image becomes the target and the
// sizes are ignored; an empty one gets a new width x height texture. It has to be ended with the
// same kind on the same thread.
bool EngineBase::beginOffscreenDrawing(OffscreenKind kind, int width, int height, const Image& image)
{
    SDL_Renderer* renderer = renderer_.load();
    if (kind == OffscreenKind::None || (!image && (width <= 0 || height <= 0)) || !renderer || !canRender())
        return false;

    std::lock_guard lock(renderMutex_);
    OffscreenDrawing& offscreen = images_.offscreen;
    // canRender is asked again because its answer may have changed while waiting for the lock.
    if (offscreen.kind != OffscreenKind::None || !canRender())
        return false;
    Image target = image;
    if (!target) {
        target =
            makeImage(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
        if (!target)
            return false;
    }
    // These settings govern how the target is later drawn elsewhere, not what is drawn into it.
    if (!SDL_SetTextureBlendMode(target.get(), SDL_BLENDMODE_BLEND) || !SDL_SetTextureAlphaMod(target.get(), 255))
        return false;
    if (!canRender())
        return false;

    // Recorded before the switch so that SDL_GetRenderTarget still returns the old target; a
    // refused switch clears the record again.
    offscreen = {kind, SDL_GetCurrentThreadID(), renderer, SDL_GetRenderTarget(renderer), target};
    if (!setRenderTargetTexture(target.get())) {
        offscreen = {};
        return false;
    }
    return true;
}

bool EngineBase::beginDrawOnImage(const Image& image)
{
    if (!image)
        return false;
    return beginOffscreenDrawing(OffscreenKind::DrawOnImage, 0, 0, image);
}

// Runs under the DrawOnImage kind, so it is ended or cancelled with that kind. The new texture's
// contents are undefined until cleared here.
bool EngineBase::beginDrawOnCanvas(int width, int height)
{
    if (!beginOffscreenDrawing(OffscreenKind::DrawOnImage, width, height, {}))
        return false;
    std::lock_guard lock(renderMutex_);
    SDL_Renderer* renderer = renderer_.load();
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    Uint8 alpha = 0;
    SDL_GetRenderDrawColor(renderer, &red, &green, &blue, &alpha);
    const bool cleared = SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0) && SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, red, green, blue, alpha);
    // Without the cancel the record would stay occupied and later begins would be refused.
    if (!cleared) {
        cancelOffscreenDrawing(OffscreenKind::DrawOnImage);
        return false;
    }
    return true;
}

bool EngineBase::beginScreenCapture()
{
    return beginOffscreenDrawing(OffscreenKind::ScreenCapture, logicalWidth_.load(), logicalHeight_.load(), {});
}

// A wrong kind or thread returns empty and leaves the running redirection as it is.
Image EngineBase::endOffscreenDrawing(OffscreenKind kind)
{
    std::lock_guard lock(renderMutex_);
    OffscreenDrawing& offscreen = images_.offscreen;
    if (kind == OffscreenKind::None || kind != offscreen.kind || offscreen.owner != SDL_GetCurrentThreadID() ||
        !offscreen.renderer || !offscreen.image) {
        return {};
    }
    // The restore uses the record's fields, so it precedes the move and the reset.
    const bool restored = restoreTargetOrPark(offscreen.renderer, offscreen.previousTarget, offscreen.image);
    Image image = std::move(offscreen.image);
    offscreen = {};
    // After a failed restore the image may still be the target; it lives on
    // among the parked targets and is not handed out.
    if (!restored || !canRender())
        return {};
    return image;
}

// Drops the image instead of returning it. After a failed restore the result is false although the
// record is cleared.
bool EngineBase::cancelOffscreenDrawing(OffscreenKind kind)
{
    std::lock_guard lock(renderMutex_);
    OffscreenDrawing& offscreen = images_.offscreen;
    if (kind != offscreen.kind || offscreen.owner != SDL_GetCurrentThreadID() || !offscreen.renderer)
        return false;
    const bool restored = restoreTargetOrPark(offscreen.renderer, offscreen.previousTarget, offscreen.image);
    offscreen = {};
    return restored;
}
