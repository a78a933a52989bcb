#include "game/zoom/ZoomCanvasRenderer.h"

#include "engine/Engine.h"

#include <SDL3/SDL_render.h>

Image ZoomCanvasRenderer::createCanvas(int width, int height)
{
    Image canvas = Engine::getInstance().createRenderTargetImage(width, height);
    // The canvas is opaque, so its copy may replace the screen's pixels
    // instead of blending them: the same picture for less work. A renderer
    // that refuses this still copies it right, only slower.
    if (canvas)
        SDL_SetTextureBlendMode(canvas.get(), SDL_BLENDMODE_NONE);
    return canvas;
}

bool ZoomCanvasRenderer::getImageSize(const Image& image, int& width, int& height)
{
    return Engine::getInstance().getImageSize(image, width, height);
}

bool ZoomCanvasRenderer::setNearestScaling(const Image& image)
{
    // SDL 3.2's nearest-pixel mode is the pixel-art scaling the zoom wants.
    return image && SDL_SetTextureScaleMode(image.get(), SDL_SCALEMODE_NEAREST);
}

SDL_Texture* ZoomCanvasRenderer::currentTarget()
{
    return Engine::getInstance().getRenderTarget();
}

bool ZoomCanvasRenderer::setTarget(const Image& image)
{
    return Engine::getInstance().setRenderTarget(image);
}

void ZoomCanvasRenderer::clearTarget(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    Engine::getInstance().renderClear(red, green, blue, alpha);
}

bool ZoomCanvasRenderer::restoreTarget(SDL_Texture* previous, const Image& image)
{
    return Engine::getInstance().restoreRenderTarget(previous, image);
}

bool ZoomCanvasRenderer::copyStretchedTinted(const Image& image, const Rect& source, const Rect& destination,
                                             std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return Engine::getInstance().renderCopyRectTinted(image, &source, &destination, red, green, blue);
}

void ZoomCanvasRenderer::copyTinted(const Image& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    Engine::getInstance().renderCopyTinted(image, 0, 0, red, green, blue);
}

void ZoomCanvasRenderer::drawText(std::string_view text, int x, int y, int size, std::uint32_t colour)
{
    Engine::getInstance().drawText(text, x, y, size, colour);
}
