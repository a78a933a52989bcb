/*
 * Decides whether a size stays within the pixel limit; the texture check validates SDL's float
 * sizes and then relies on the integer check.
 */
#include "engine/image/ImageBudget.h"

#include "engine/image/ImageLimits.h"

#include <cmath>

bool isPixelCountWithinBudget(std::int64_t width, std::int64_t height)
{
    if (width < 1 || height < 1)
        return false;
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    // Flooring loses nothing: for whole numbers, w <= max / h holds exactly when w * h <= max.
    return w <= kMaxImagePixels / h;
}

bool isImageWithinBudget(SDL_Texture* texture)
{
    float width = 0;
    float height = 0;
    if (!texture || !SDL_GetTextureSize(texture, &width, &height))
        return false;
    if (!std::isfinite(width) || !std::isfinite(height))
        return false;
    constexpr float kMaxSide = static_cast<float>(kMaxImagePixels);
    // Bounding the floats first keeps the conversion to int64 defined.
    if (width < 1.0f || height < 1.0f || width > kMaxSide || height > kMaxSide)
        return false;
    return isPixelCountWithinBudget(static_cast<std::int64_t>(std::ceil(width)),
                                    static_cast<std::int64_t>(std::ceil(height)));
}
