/*
 * Computes three small white pictures on the processor, without a renderer. The makers share one
 * path: a surface cleared to zero, then pixels written as white with an alpha that carries the
 * shape. If the surface cannot be created, the maker returns an empty handle.
 */
#include "engine/image/GeneratedImages.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFFu;

// A surface cleared to transparent black, ready for pixels to be written.
SurfaceHandle makeClearArgbSurface(int width, int height)
{
    SurfaceHandle surface = makeSurfaceHandle(SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        return {};
    for (int y = 0; y < height; ++y)
        std::memset(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, 0, std::size_t(width) * 4);
    return surface;
}

// Checks no bounds: x and y must lie inside the surface, whose pixels must be 32 bits wide.
void putPixel(SDL_Surface& surface, int x, int y, std::uint32_t argb)
{
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) + y * surface.pitch);
    row[x] = argb;
}

// alpha must be 0 to 255; 150 gives 0x96FFFFFF.
std::uint32_t whiteWithAlpha(std::uint32_t alpha)
{
    return (alpha << 24) | kWhite;
}

}  // namespace

SurfaceHandle makeLightSpotSurface()
{
    SurfaceHandle surface = makeClearArgbSurface(kLightSpotWidth, kLightSpotHeight);
    if (!surface)
        return {};
    const float halfWidth = kLightSpotWidth / 2.0f;
    const float halfHeight = kLightSpotHeight / 2.0f;
    for (int y = 0; y < kLightSpotHeight; ++y) {
        for (int x = 0; x < kLightSpotWidth; ++x) {
            // Each axis is scaled by its half size, so 1 is the ellipse's edge: x = 150, y = 50
            // gives 0.5 and alpha 75.
            const float distance = std::hypot((float(y) - halfHeight) / halfHeight, (float(x) - halfWidth) / halfWidth);
            // The cut-off also keeps floats of -1 or below from being converted to unsigned, which
            // is undefined.
            const auto alpha = distance >= 1.0f ? 0u : static_cast<std::uint32_t>(150.0f * (1.0f - distance));
            putPixel(*surface, x, y, whiteWithAlpha(alpha));
        }
    }
    return surface;
}

SurfaceHandle makeStreakSurface()
{
    SurfaceHandle surface = makeClearArgbSurface(kStreakWidth, kStreakHeight);
    if (!surface)
        return {};
    for (int y = 0; y < kStreakHeight; ++y) {
        // Dividing by height - 1 lets the last row reach 255: row 0 gives 0, row 57 gives 127, row
        // 114 gives 255.
        const auto alpha = static_cast<std::uint32_t>(y * 255 / (kStreakHeight - 1));
        for (int x = 0; x < kStreakWidth; ++x)
            putPixel(*surface, x, y, whiteWithAlpha(alpha));
    }
    return surface;
}

SurfaceHandle makeFlakeSurface()
{
    SurfaceHandle surface = makeClearArgbSurface(kFlakeSize, kFlakeSize);
    if (!surface)
        return {};
    const std::uint32_t opaque = whiteWithAlpha(255);
    putPixel(*surface, 1, 0, opaque);
    putPixel(*surface, 0, 1, opaque);
    putPixel(*surface, 1, 1, opaque);
    putPixel(*surface, 2, 1, opaque);
    putPixel(*surface, 1, 2, opaque);
    return surface;
}
