// The engine's text: the font source, measuring, text images and drawing
// text into the current target. Fonts belong to the main thread; every
// entry that touches the shared fonts refuses any other.
#include "engine/core/EngineBase.h"

#include "engine/core/MainThread.h"
#include "engine/text/GlyphScaling.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

void EngineBase::setFontData(FileBuffer primary, int primarySize, FileBuffer fallback, int fallbackSize)
{
    // Both buffers were taken by value, so a refused call frees them and leaves the current fonts
    // as they were.
    if (!isOnMainThread()) {
        logMessage("Engine: cached font source changes must run on the SDL main thread\n");
        return;
    }
    fonts_.setData(std::move(primary), primarySize, std::move(fallback), fallbackSize);
}

void EngineBase::setFontFile(const std::string& path)
{
    if (!isOnMainThread()) {
        logMessage("Engine: cached font source changes must run on the SDL main thread\n");
        return;
    }
    fonts_.setFile(path);
}

TTF_Font* EngineBase::getFont(int size)
{
    // Null means either the wrong thread or a font that did not open; the caller cannot tell
    // which.
    return isOnMainThread() ? fonts_.fontForSize(size) : nullptr;
}

void EngineBase::closeAllFonts()
{
    fonts_.closeAllFonts();
}

void EngineBase::releaseFallbackFontSource()
{
    fonts_.releaseFallbackSource();
}

bool EngineBase::measureText(std::string_view text, int size, int& width, int& height)
{
    // Zeroing first means each failing return below leaves 0 by 0, not a half-filled result.
    width = 0;
    height = 0;
    if (!isOnMainThread())
        return false;
    TTF_Font* font = fonts_.fontForSize(size);
    if (!font)
        return false;
    if (text.empty()) {
        // Empty text still has a line height, so a blank line takes up space. A bitmap font
        // reports the requested size because its glyphs are scaled to that height when drawn.
        height = TTF_FontIsScalable(font) ? TTF_GetFontHeight(font) : size;
        return true;
    }
    int measuredWidth = 0;
    int measuredHeight = 0;
    if (!TTF_GetStringSize(font, text.data(), text.size(), &measuredWidth, &measuredHeight))
        return false;
    // The height test also guards the division in the scaling below.
    if (!TTF_FontIsScalable(font) && TTF_GetFontHeight(font) > 0) {
        // Bitmap text is drawn scaled to the size asked for; so is its measure.
        const int fontHeight = TTF_GetFontHeight(font);
        const auto scale = [&](int value) {
            // Adding half the font height rounds to nearest. With a 12-pixel font asked for at
            // size 20, a width of 31 gives (620 + 6) / 12 = 52, where plain division would give
            // 51. The product is taken in 64 bits so it cannot overflow int, and the result is
            // capped at INT_MAX.
            const std::int64_t scaled =
                (static_cast<std::int64_t>(size) * value + fontHeight / 2) / static_cast<std::int64_t>(fontHeight);
            return static_cast<int>(std::min<std::int64_t>(scaled, INT_MAX));
        };
        measuredWidth = scale(measuredWidth);
        measuredHeight = scale(measuredHeight);
    }
    width = measuredWidth;
    height = measuredHeight;
    return true;
}

Image EngineBase::renderText(std::string_view text, int size, std::uint32_t colour)
{
    if (!isOnMainThread()) {
        logMessage("Engine: cached text rendering must run on the SDL main thread\n");
        return {};
    }
    TTF_Font* font = fonts_.fontForSize(size);
    if (!font)
        return {};
    // The text is rendered opaque and its alpha is set later on the texture by
    // imageFromTextSurface, so transparency is applied once. A failed render ends there as an
    // empty image.
    SurfaceHandle surface =
        makeSurfaceHandle(TTF_RenderText_Blended(font, text.data(), text.size(), opaqueTextColour(colour)));
    return imageFromTextSurface(font, scaleGlyphSurface(font, std::move(surface), size), colour);
}

Image EngineBase::imageFromTextSurface(TTF_Font* font, const SurfaceHandle& surface, std::uint32_t colour)
{
    if (!surface)
        return {};
    Image image = createImageFromSurface(surface.get());
    // Any setting that fails discards the whole image, so callers never draw text with the wrong
    // blending or alpha.
    if (!image || !SDL_SetTextureBlendMode(image.get(), SDL_BLENDMODE_BLEND) ||
        !SDL_SetTextureAlphaMod(image.get(), textAlpha(colour)))
        return {};
    // Bitmap glyphs use nearest sampling to keep hard pixel edges when the texture is scaled;
    // scalable fonts keep the texture's default mode.
    if (!TTF_FontIsScalable(font) && !SDL_SetTextureScaleMode(image.get(), SDL_SCALEMODE_NEAREST))
        return {};
    return image;
}

void EngineBase::drawText(std::string_view text, int x, int y, int size, std::uint32_t colour)
{
    // Each call renders a new image, so text drawn every frame pays for rendering every frame. A
    // failed render draws nothing.
    const Image image = renderText(text, size, colour);
    if (image)
        renderCopy(image, x, y);
}

void EngineBase::drawTextReplacing(std::string_view text, int x, int y, int size, std::uint32_t colour)
{
    const Image image = renderText(text, size, colour);
    // This overrides the blend mode renderText set. The copy then overwrites the target's colour
    // and alpha over the whole text rectangle, including the transparent pixels around the glyphs,
    // so drawing again in the same place does not build up.
    if (image && SDL_SetTextureBlendMode(image.get(), SDL_BLENDMODE_NONE))
        renderCopy(image, x, y);
}

void EngineBase::releaseFonts()
{
    // The wrong thread is only logged; the release still goes ahead, so the fonts are not left
    // open.
    if (!isOnMainThread() && fonts_.hasOpenFonts())
        logMessage("Engine: ERROR: cached fonts are being destroyed outside the SDL main thread\n");
    fonts_.release();
}
