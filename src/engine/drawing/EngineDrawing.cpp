// Copies of images into the current render target (plain, stretched,
// rotated, tinted, with a temporary blend mode, with overlays and with
// additive colour), clearing, triangle lists and the screen fill. Filled
// rectangles are in EngineFills.cpp.
#include "engine/core/EngineBase.h"

#include "platform/log/Log.h"

#include <climits>
#include <optional>

namespace {

// An absent rectangle stays absent instead of becoming an empty one, because SDL reads null as the
// whole texture or the whole target.
std::optional<SDL_FRect> toFRect(const Rect* rect)
{
    if (!rect)
        return std::nullopt;
    return SDL_FRect{float(rect->x), float(rect->y), float(rect->w), float(rect->h)};
}

// The pointer leads into the optional itself, so callers keep that in a local variable until the
// SDL call is over.
const SDL_FRect* orNull(const std::optional<SDL_FRect>& rect)
{
    return rect ? &*rect : nullptr;
}

}  // namespace

// Both settings stay on the texture and affect later draws of it by other callers too. Blending is
// switched on because alpha would otherwise not make the image see-through.
void EngineBase::setImageAlpha(const Image& image, std::uint8_t alpha)
{
    if (!image)
        return;
    SDL_SetTextureBlendMode(image.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(image.get(), alpha);
}

bool EngineBase::setImageColorMod(const Image& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // An empty image gives false without reaching SDL. The colour stays on the texture until it is
    // set again.
    return image && SDL_SetTextureColorMod(image.get(), red, green, blue);
}

// The plain copy that the unrotated draws end in. A null source takes the whole image and a null
// destination fills the whole target; differing sizes are scaled.
bool EngineBase::renderCopyRect(const Image& image, const Rect* source, const Rect* destination)
{
    SDL_Renderer* renderer = renderer_.load();
    if (!image || !renderer || !canRender())
        return false;
    const std::optional<SDL_FRect> from = toFRect(source);
    const std::optional<SDL_FRect> to = toFRect(destination);
    if (!SDL_RenderTexture(renderer, image.get(), orNull(from), orNull(to))) {
        logMessage("SDL_RenderTexture Error: %s", SDL_GetError());
        return false;
    }
    return true;
}

void EngineBase::renderCopyStretched(const Image& image, const Rect* destination)
{
    renderCopyRect(image, nullptr, destination);
}

void EngineBase::renderCopyFill(const Image& image)
{
    renderCopyRect(image, nullptr, nullptr);
}

void EngineBase::renderCopy(const Image& image, int x, int y, float angle, const SDL_FPoint* centre)
{
    int width = 0;
    int height = 0;
    // The image is drawn at its own size, so one whose size cannot be read is not drawn at all.
    if (!getImageSize(image, width, height))
        return;
    const Rect destination{x, y, width, height};
    // A NaN angle is "not 0" and goes the rotated way, as SDL would take it.
    if (angle != 0.0f)
        renderCopyRotated(image, nullptr, &destination, centre, angle);
    else
        renderCopyRect(image, nullptr, &destination);
}

void EngineBase::renderCopyRotated(const Image& image, const Rect* source, const Rect* destination,
                                   const SDL_FPoint* centre, float angle)
{
    SDL_Renderer* renderer = renderer_.load();
    if (!image || !renderer || !canRender())
        return;
    const std::optional<SDL_FRect> from = toFRect(source);
    const std::optional<SDL_FRect> to = toFRect(destination);
    // The angle is in degrees, clockwise. The centre is measured from the destination's top left
    // corner, and null turns the image around the destination's middle.
    SDL_RenderTextureRotated(renderer, image.get(), orNull(from), orNull(to), double(angle), centre, SDL_FLIP_NONE);
}

void EngineBase::renderCopyTinted(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green,
                                  std::uint8_t blue, float angle, const SDL_FPoint* centre)
{
    if (!image || !canRender())
        return;
    // The colour multiplies each channel: a red of 200 tinted with 128 is drawn as about 100.
    SDL_SetTextureColorMod(image.get(), red, green, blue);
    renderCopy(image, x, y, angle, centre);
    // White means no tint. It is set outright, not read back, so a colour given earlier through
    // setImageColorMod is gone after this call.
    SDL_SetTextureColorMod(image.get(), 255, 255, 255);
}

void EngineBase::renderCopyWithBlend(const Image& image, int x, int y, std::uint8_t alpha, SDL_BlendMode blendMode,
                                     float angle, const SDL_FPoint* centre)
{
    if (!image)
        return;
    SDL_BlendMode savedMode = SDL_BLENDMODE_BLEND;
    Uint8 savedAlpha = 255;
    // The texture may be shared, so its own mode and alpha are noted here and put back after the
    // draw.
    SDL_GetTextureBlendMode(image.get(), &savedMode);
    SDL_GetTextureAlphaMod(image.get(), &savedAlpha);
    if (savedMode == blendMode && savedAlpha == alpha) {
        // Already drawn that way: nothing to set or put back.
        renderCopy(image, x, y, angle, centre);
        return;
    }
    SDL_SetTextureBlendMode(image.get(), blendMode);
    SDL_SetTextureAlphaMod(image.get(), alpha);
    renderCopy(image, x, y, angle, centre);
    SDL_SetTextureBlendMode(image.get(), savedMode);
    SDL_SetTextureAlphaMod(image.get(), savedAlpha);
}

// Draws the image, then the overlay stretched over the same box. The overlay spans the full
// rectangle, so it also reaches places where the image is transparent; renderCopyAddImage keeps
// those transparent.
void EngineBase::renderCopyWithOverlay(const Image& image, int x, int y, const Image& overlay)
{
    int width = 0;
    int height = 0;
    if (!image || !overlay || !canRender() || !getImageSize(image, width, height))
        return;
    renderCopy(image, x, y);
    const Rect box{x, y, width, height};
    renderCopyRect(overlay, nullptr, &box);
}

void EngineBase::renderCopyWithColorOverlay(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green,
                                            std::uint8_t blue, std::uint8_t alpha)
{
    if (!image || !canRender())
        return;
    // The mask is a temporary that lives until this call returns, long enough for both copies.
    renderCopyWithOverlay(image, x, y, createMask(red, green, blue, alpha));
}

void EngineBase::renderCopyRectWithOverlay(const Image& image, const Rect* source, const Rect* destination,
                                           const Image& overlay)
{
    if (!image || !overlay || !canRender())
        return;
    renderCopyRect(image, source, destination);
    // Only the image is cut by the source; the overlay is squeezed whole into the destination.
    renderCopyRect(overlay, nullptr, destination);
}

void EngineBase::renderCopyRectWithColorOverlay(const Image& image, const Rect* source, const Rect* destination,
                                                std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                                std::uint8_t alpha)
{
    if (!image || !canRender())
        return;
    renderCopyRectWithOverlay(image, source, destination, createMask(red, green, blue, alpha));
}

// Adds colour to an image without touching the image's pixels: both are combined in a temporary
// target of the image's full size, and that result is then drawn to the real target. The source
// rectangle is applied only in this last step, so it keeps its meaning in image coordinates. With
// a 64 x 64 image and a source of 16 x 16, all 64 x 64 pixels are composed and the 16 x 16 part is
// cut out afterwards.
void EngineBase::renderCopyRectAddImage(const Image& image, const Rect* source, const Rect* destination,
                                        const Image& colourImage)
{
    int width = 0;
    int height = 0;
    if (!image || !colourImage || !canRender() || !getImageSize(image, width, height) || width <= 0 || height <= 0)
        return;

    // Held until the composed picture is drawn, so that no other holder of this mutex draws while
    // the target is switched.
    std::lock_guard lock(renderMutex_);
    SDL_Renderer* renderer = renderer_.load();
    // Checked again because the state may have changed while waiting for the lock.
    if (!renderer || !canRender())
        return;
    Image composed =
        makeImage(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!composed)
        return;
    // Null here means the window itself was the target, which is a valid value to go back to.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (!setRenderTargetTexture(composed.get()))
        return;

    SDL_BlendMode imageMode = SDL_BLENDMODE_BLEND;
    SDL_BlendMode colourMode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(image.get(), &imageMode);
    SDL_GetTextureBlendMode(colourImage.get(), &colourMode);
    // The image's pixels, alpha included, replace the temporary's; the
    // added colour then changes colour only, so transparency is kept.
    SDL_SetTextureBlendMode(image.get(), SDL_BLENDMODE_NONE);
    // The copy covers every pixel of the temporary, which is why it needs no clearing first.
    const bool imageCopied = SDL_RenderTexture(renderer, image.get(), nullptr, nullptr);
    SDL_SetTextureBlendMode(colourImage.get(), SDL_BLENDMODE_ADD);
    // The colour image is stretched over the whole picture and weighted by its alpha: adding 100
    // at alpha 128 to a red of 200 gives about 250, and sums above 255 stop there.
    const bool colourAdded = imageCopied && SDL_RenderTexture(renderer, colourImage.get(), nullptr, nullptr);
    // The modes are put back whether or not the copies worked, since both textures may be in use
    // elsewhere.
    SDL_SetTextureBlendMode(image.get(), imageMode);
    SDL_SetTextureBlendMode(colourImage.get(), colourMode);

    // Has to come before the final draw: a texture cannot be drawn while it is itself the target.
    const bool restored = restoreTargetOrPark(renderer, previous, composed);
    // A half-composed picture is dropped, so a failure shows nothing instead of an image with its
    // colour missing.
    if (imageCopied && colourAdded && restored && canRender()) {
        SDL_SetTextureBlendMode(composed.get(), SDL_BLENDMODE_BLEND);
        renderCopyRect(composed, source, destination);
    }
}

void EngineBase::renderCopyAddImage(const Image& image, int x, int y, const Image& colourImage)
{
    int width = 0;
    int height = 0;
    if (!getImageSize(image, width, height) || width <= 0 || height <= 0)
        return;
    const Rect destination{x, y, width, height};
    // The destination has the image's own size, so nothing is scaled.
    renderCopyRectAddImage(image, nullptr, &destination, colourImage);
}

void EngineBase::renderCopyAddColor(const Image& image, int x, int y, std::uint8_t red, std::uint8_t green,
                                    std::uint8_t blue, std::uint8_t alpha)
{
    if (!image || !canRender())
        return;
    renderCopyAddImage(image, x, y, createMask(red, green, blue, alpha));
}

void EngineBase::renderCopyRectAddColor(const Image& image, const Rect* source, const Rect* destination,
                                        std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    if (!image || !canRender())
        return;
    renderCopyRectAddImage(image, source, destination, createMask(red, green, blue, alpha));
}

bool EngineBase::renderClear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    SDL_Renderer* renderer = renderer_.load();
    if (!renderer || !canRender())
        return false;
    // SDL clears the whole target, ignoring any clip rectangle. The draw colour stays set to this
    // value afterwards.
    return SDL_SetRenderDrawColor(renderer, red, green, blue, alpha) && SDL_RenderClear(renderer);
}

bool EngineBase::renderGeometry(const Image& image, const std::vector<SDL_Vertex>& vertices,
                                const std::vector<int>& indices)
{
    SDL_Renderer* renderer = renderer_.load();
    if (!renderer || !canRender())
        return false;
    // SDL takes counts as int, so larger ones are refused before the casts could change them.
    if (vertices.size() > std::size_t(INT_MAX) || indices.size() > std::size_t(INT_MAX))
        return false;
    // An empty image is allowed and gives triangles in their vertex colours only. Without indices,
    // the vertices are taken three at a time in order.
    return SDL_RenderGeometry(renderer, image.get(), vertices.data(), int(vertices.size()),
                              indices.empty() ? nullptr : indices.data(), int(indices.size()));
}

bool EngineBase::setScreenFillColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    SDL_Surface* fill = images_.screenFill.get();
    if (!fill)
        return false;
    // The pixel is kept opaque and the alpha lives only in the surface's modulation. With 128 in
    // both places they would multiply to about 64, half the strength asked for.
    return SDL_WriteSurfacePixel(fill, 0, 0, red, green, blue, 255) && SDL_SetSurfaceAlphaMod(fill, alpha);
}

void EngineBase::drawScreenFill()
{
    SDL_Surface* fill = images_.screenFill.get();
    if (!fill || !canRender())
        return;
    // The texture carries the surface's alpha modulation over.
    Image fillImage = makeImage(SDL_CreateTextureFromSurface(renderer_.load(), fill));
    if (!fillImage)
        return;
    SDL_SetTextureBlendMode(fillImage.get(), SDL_BLENDMODE_BLEND);
    // One pixel is stretched over the whole target. The texture is made anew for each call, so a
    // changed colour shows at the next draw.
    renderCopyFill(fillImage);
}

void EngineBase::createScreenFillSurface()
{
    images_.screenFill = makeSurfaceHandle(SDL_CreateSurface(1, 1, SDL_PIXELFORMAT_ARGB8888));
    // Alpha 0 makes the fill invisible until a colour is set. If the surface could not be created,
    // this call and later draws of the fill do nothing.
    setScreenFillColor(0, 0, 0, 0);
}
