/*
 * Brings text of bitmap fonts, which renders at the font's own height, to a requested pixel size.
 * needsGlyphScaling decides by comparing heights, and scaleGlyphSurface then applies one ratio to
 * both sides through scaleToSize.
 */
#include "engine/text/GlyphScaling.h"

#include <SDL3/SDL_surface.h>

#include <algorithm>
#include <climits>

namespace {

// Decoded pictures, pixel buffers and textures hold at most 64 Mi pixels.
constexpr std::int64_t kMaxPixels = 67108864;

}  // namespace

int scaleToSize(int value, int size, int height)
{
    // Half the height is added so that the division rounds: value 5, size 24, height 16 gives (120
    // + 8) / 16 = 8 for an exact 7.5. The height must not be zero.
    const std::int64_t scaled =
        (static_cast<std::int64_t>(size) * value + height / 2) / static_cast<std::int64_t>(height);
    return static_cast<int>(std::clamp<std::int64_t>(scaled, 1, INT_MAX));
}

bool needsGlyphScaling(TTF_Font* font, int size)
{
    if (!font || TTF_FontIsScalable(font))
        return false;
    const int height = TTF_GetFontHeight(font);
    return height >= 1 && height != size;
}

SurfaceHandle scaleGlyphSurface(TTF_Font* font, SurfaceHandle surface, int size)
{
    if (!surface || !needsGlyphScaling(font, size))
        return surface;
    const int height = TTF_GetFontHeight(font);
    const int width = scaleToSize(surface->w, size, height);
    const int rows = scaleToSize(surface->h, size, height);
    // The clamp in scaleToSize keeps rows at 1 or more, so this division is defined.
    if (static_cast<std::int64_t>(width) > kMaxPixels / rows)
        return {};
    SurfaceHandle scaled = makeSurfaceHandle(SDL_CreateSurface(width, rows, surface->format));
    if (!scaled)
        return {};
    // Copied, not blended: the scaled pixels are the glyph's own.
    if (!SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE) ||
        !SDL_BlitSurfaceScaled(surface.get(), nullptr, scaled.get(), nullptr, SDL_SCALEMODE_NEAREST))
        return {};
    return scaled;
}

SDL_Color opaqueTextColour(std::uint32_t colour)
{
    return SDL_Color{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour),
                     255};
}

std::uint8_t textAlpha(std::uint32_t colour)
{
    return static_cast<std::uint8_t>(colour >> 24);
}
