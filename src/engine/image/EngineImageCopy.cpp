// Independent copies of images (also the picture of a screen capture, taken
// for save thumbnails) and the cache of grey copies.
#include "engine/core/EngineBase.h"

Image EngineBase::createNewImageFromImage(const Image& image)
{
    if (!image || !canRender())
        return {};
    std::lock_guard lock(renderMutex_);
    SDL_Renderer* renderer = renderer_.load();
    int width = 0;
    int height = 0;
    if (!renderer || !canRender() || !getImageSize(image, width, height) || width < 1 || height < 1)
        return {};

    // Only a render-target texture can be read directly; any other image
    // refuses to become the target and gives no copy.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (!setRenderTarget(image))
        return {};
    SurfaceHandle pixels = makeSurfaceHandle(SDL_RenderReadPixels(renderer, nullptr));
    const bool restored = restoreRenderTarget(previous, image);
    if (!pixels || !restored || !canRender())
        return {};
    Image copy = makeImage(SDL_CreateTextureFromSurface(renderer, pixels.get()));
    if (!copy || !SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND))
        return {};
    return copy;
}

Image EngineBase::endScreenCapture()
{
    Image captured = endOffscreenDrawing(OffscreenKind::ScreenCapture);
    if (!captured)
        return {};
    return createNewImageFromImage(captured);
}

Image EngineBase::getGreyCopy(const Image& image)
{
    return images_.greyCopies.getOrCreate(image, [this](const Image& source) { return createGrayscaleImage(source); });
}

void EngineBase::releaseImageState()
{
    // Called by teardown once the window is the target again, before the
    // renderer goes: every texture held here dies with its renderer alive.
    {
        std::lock_guard lock(renderMutex_);
        images_.offscreen = {};
        images_.parked.clear();
    }
    images_.greyCopies.clear();
    images_.fillBlocks.clear();
    images_.fillsByBlocks = false;
    images_.logo.reset();
    images_.screenFill.reset();
    releaseCursors();
}
