#include "game/zoom/ZoomCanvasRenderer.h"

#include "engine/Engine.h"

#include <SDL3/SDL_render.h>

Image ZoomCanvasRenderer::createCanvas(int width, int height)
{
    // In the screen's own format and copied unblended, the untinted copy is
    // the software renderer's plain stretch instead of its per-pixel
    // converting blit. The canvas is opaque, so replacing the screen's pixels
    // instead of blending them gives the same picture; a renderer that
    // refuses this still copies it right, only slower.
    Image canvas = Engine::getInstance().createMatchingRenderTargetImage(width, height);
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

bool ZoomCanvasRenderer::clipTarget(const Rect* area)
{
    return Engine::getInstance().setClipRect(area);
}

bool ZoomCanvasRenderer::fillTarget(const Rect& area, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                    std::uint8_t alpha)
{
    return Engine::getInstance().fillRectOpaque(area, red, green, blue, alpha);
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
