// The facade's drawing and render-target operations. Each takes the engine
// lock and forwards, turning radians into the degrees the engine draws with;
// the few composed of other facade calls take no lock of their own.
#include "engine/Engine.h"

namespace {

float toDegrees(float radians)
{
    return static_cast<float>(double(radians) / 3.14159265 * 180.0);
}

}  // namespace

void Engine::renderCopy(const Image& image, int x, int y, float angle, const SDL_FPoint* centre)
{
    EngineLock lock;
    EngineBase::renderCopy(image, x, y, toDegrees(angle), centre);
}

// The base call reports whether it drew, but that result is dropped here. renderCopyRectTinted is
// the variant that passes it on.
void Engine::renderCopyRect(const Image& image, const Rect* source, const Rect* destination)
{
    EngineLock lock;
    EngineBase::renderCopyRect(image, source, destination);
}

void Engine::renderCopyRotated(const Image& image, const Rect* source, const Rect* destination,
                               const SDL_FPoint* centre, float angle)
{
    EngineLock lock;
    EngineBase::renderCopyRotated(image, source, destination, centre, toDegrees(angle));
}

void Engine::renderCopyTinted(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green,
                              std::uint8_t blue, float angle, const SDL_FPoint* centre)
{
    EngineLock lock;
    EngineBase::renderCopyTinted(image, x, y, red, green, blue, toDegrees(angle), centre);
}

// The tint is a property of the image, not of the draw, so it is set, used and cleared under one
// hold of the lock. The calls go straight to EngineBase so that all three steps share that hold,
// and no other caller of the locked facade can draw the image while it is tinted.
bool Engine::renderCopyRectTinted(const Image& image, const Rect* source, const Rect* destination, std::uint8_t red,
                                  std::uint8_t green, std::uint8_t blue)
{
    EngineLock lock;
    EngineBase::setImageColorMod(image, red, green, blue);
    const bool drawn = EngineBase::renderCopyRect(image, source, destination);
    // White is put back whether or not the draw succeeded, which is why the result is saved first.
    // An earlier tint set through setImageColorMod is not remembered: the image always leaves here
    // with 255, 255, 255.
    EngineBase::setImageColorMod(image, 255, 255, 255);
    return drawn;
}

// The angle is handed on in radians because renderCopy converts it. Converting here as well would
// apply the factor twice: 3.14159 would become 180 and then about 10313 degrees. The image ends at
// alpha 255, whatever alpha it had before the call.
void Engine::renderCopyWithAlpha(const Image& image, int x, int y, std::uint8_t alpha, float angle,
                                 const SDL_FPoint* centre)
{
    setImageAlpha(image, alpha);
    renderCopy(image, x, y, angle, centre);
    setImageAlpha(image, 255);
}

void Engine::renderCopyRectWithAlpha(const Image& image, const Rect* source, const Rect* destination,
                                     std::uint8_t alpha)
{
    setImageAlpha(image, alpha);
    renderCopyRect(image, source, destination);
    setImageAlpha(image, 255);
}

// Alpha and blend mode travel with the draw in one base call, so unlike renderCopyWithAlpha this
// function sets and resets nothing on the image itself.
void Engine::renderCopyWithBlend(const Image& image, int x, int y, std::uint8_t alpha, SDL_BlendMode blendMode,
                                 float angle, const SDL_FPoint* centre)
{
    EngineLock lock;
    EngineBase::renderCopyWithBlend(image, x, y, alpha, blendMode, toDegrees(angle), centre);
}

void Engine::renderCopyFill(const Image& image)
{
    EngineLock lock;
    EngineBase::renderCopyFill(image);
}

void Engine::renderCopyStretched(const Image& image, const Rect* destination)
{
    EngineLock lock;
    EngineBase::renderCopyStretched(image, destination);
}

void Engine::renderCopyWithOverlay(const Image& image, int x, int y, const Image& overlay)
{
    EngineLock lock;
    EngineBase::renderCopyWithOverlay(image, x, y, overlay);
}

void Engine::renderCopyWithColorOverlay(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green,
                                        std::uint8_t blue, std::uint8_t alpha)
{
    EngineLock lock;
    EngineBase::renderCopyWithColorOverlay(image, x, y, red, green, blue, alpha);
}

void Engine::renderCopyRectWithOverlay(const Image& image, const Rect* source, const Rect* destination,
                                       const Image& overlay)
{
    EngineLock lock;
    EngineBase::renderCopyRectWithOverlay(image, source, destination, overlay);
}

void Engine::renderCopyRectWithColorOverlay(const Image& image, const Rect* source, const Rect* destination,
                                            std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                            std::uint8_t alpha)
{
    EngineLock lock;
    EngineBase::renderCopyRectWithColorOverlay(image, source, destination, red, green, blue, alpha);
}

void Engine::renderCopyAddImage(const Image& image, int x, int y, const Image& colourImage)
{
    EngineLock lock;
    EngineBase::renderCopyAddImage(image, x, y, colourImage);
}

void Engine::renderCopyAddColor(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green,
                                std::uint8_t blue, std::uint8_t alpha)
{
    EngineLock lock;
    EngineBase::renderCopyAddColor(image, x, y, red, green, blue, alpha);
}

void Engine::renderCopyRectAddImage(const Image& image, const Rect* source, const Rect* destination,
                                    const Image& colourImage)
{
    EngineLock lock;
    EngineBase::renderCopyRectAddImage(image, source, destination, colourImage);
}

void Engine::renderCopyRectAddColor(const Image& image, const Rect* source, const Rect* destination,
                                    std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    EngineLock lock;
    EngineBase::renderCopyRectAddColor(image, source, destination, red, green, blue, alpha);
}

void Engine::renderClear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    EngineLock lock;
    EngineBase::renderClear(red, green, blue, alpha);
}

// The base wraps these values in a single FilledRect and goes through fillRects, so one rectangle
// follows the same rules as a batch of them.
void Engine::fillRect(int x, int y, int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      std::uint8_t alpha)
{
    EngineLock lock;
    EngineBase::fillRect(x, y, width, height, red, green, blue, alpha);
}

// The whole batch is drawn under one hold of the lock, in array order, so a later translucent
// rectangle blends over the earlier ones. A null array or a count of 0 returns before the renderer
// is touched. Otherwise the renderer is left with blending on and the last rectangle's colour as
// its draw colour.
void Engine::fillRects(const FilledRect* rects, std::size_t count)
{
    EngineLock lock;
    EngineBase::fillRects(rects, count);
}

bool Engine::setClipRect(const Rect* area)
{
    EngineLock lock;
    return EngineBase::setClipRect(area);
}

bool Engine::fillRectOpaque(const Rect& area, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t alpha)
{
    EngineLock lock;
    return EngineBase::fillRectOpaque(area, red, green, blue, alpha);
}

void Engine::renderGeometry(const Image& image, const std::vector<SDL_Vertex>& vertices,
                            const std::vector<int>& indices)
{
    EngineLock lock;
    EngineBase::renderGeometry(image, vertices, indices);
}

void Engine::setScreenFillColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    EngineLock lock;
    EngineBase::setScreenFillColor(red, green, blue, alpha);
}

void Engine::drawScreenFill()
{
    EngineLock lock;
    EngineBase::drawScreenFill();
}

// The colour must be set first, because drawScreenFill takes no arguments and uses the stored one.
// That colour outlasts the call, so a later drawScreenFill repeats it until setScreenFillColor
// changes it.
void Engine::fillScreen(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    setScreenFillColor(red, green, blue, alpha);
    drawScreenFill();
}

bool Engine::setRenderTarget(const Image& image)
{
    EngineLock lock;
    return EngineBase::setRenderTarget(image);
}

bool Engine::setRawRenderTarget(SDL_Texture* texture)
{
    EngineLock lock;
    return EngineBase::setRawRenderTarget(texture);
}

// The pointer is borrowed, and null stands for the window. Code that redirects drawing saves this
// value before calling setRenderTarget and hands it to restoreRenderTarget afterwards.
SDL_Texture* Engine::getRenderTarget()
{
    EngineLock lock;
    return EngineBase::getRenderTarget();
}

bool Engine::getDrawAreaSize(int& width, int& height)
{
    EngineLock lock;
    return EngineBase::getDrawAreaSize(width, height);
}

// Takes the target saved before the switch and the image that was drawn into, in that order.
// createNewImageFromImage shows the full sequence, and it gives no copy when this returns false.
bool Engine::restoreRenderTarget(SDL_Texture* previous, const Image& image)
{
    EngineLock lock;
    return EngineBase::restoreRenderTarget(previous, image);
}

// The engine has a single slot for offscreen drawing, tied to the thread that began it, so the
// matching endScreenCapture belongs on the same thread.
bool Engine::beginScreenCapture()
{
    return EngineBase::beginScreenCapture();
}

// The result is not the capture target itself but a new texture, made by reading the target's
// pixels back and uploading them. It is empty when no finished capture comes back, or when
// reading, restoring the target or uploading fails, so callers need to test it.
Image Engine::endScreenCapture()
{
    return EngineBase::endScreenCapture();
}
