// Filled rectangles. On the software renderer a translucent fill is drawn as
// unscaled copies of a small block of its colour: the renderer blends a copy
// with vector instructions but a fill one pixel at a time, about ten times
// slower per pixel (a frame of life bars spent most of its fill time there).
// Opaque fills, fills at coordinates a float cannot hold exactly and fills
// on other renderers keep the renderer's own fill.
#include "engine/core/EngineBase.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Every integer up to this is exact in a float, as the renderer takes
// coordinates; past it the renderer's own rounding decides, so its fill does.
constexpr int kExactInFloat = 1 << 24;

bool isExactInFloat(const Rect& area)
{
    const auto exact = [](int value) { return value >= -kExactInFloat && value <= kExactInFloat; };
    return exact(area.x) && exact(area.y) && exact(area.w) && exact(area.h);
}

// The software renderer fills at least one column and one row, whatever the
// sides say (a life-bar trail that truncates to no width still shows).
Rect filledPixels(const Rect& area)
{
    return Rect{area.x, area.y, std::max(area.w, 1), std::max(area.h, 1)};
}

std::optional<Rect> clipped(const Rect& area, const Rect& bounds)
{
    const int left = std::max(area.x, bounds.x);
    const int top = std::max(area.y, bounds.y);
    const int right = std::min(area.x + area.w, bounds.x + bounds.w);
    const int bottom = std::min(area.y + area.h, bounds.y + bounds.h);
    if (left >= right || top >= bottom)
        return std::nullopt;
    return Rect{left, top, right - left, bottom - top};
}

std::uint32_t argbOf(const FilledRect& fill)
{
    return std::uint32_t(fill.alpha) << 24 | std::uint32_t(fill.red) << 16 | std::uint32_t(fill.green) << 8 |
           std::uint32_t(fill.blue);
}

}  // namespace

void EngineBase::fillRect(int x, int y, int width, int height, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue, std::uint8_t alpha)
{
    const FilledRect fill{{x, y, width, height}, red, green, blue, alpha};
    fillRects(&fill, 1);
}

void EngineBase::fillRects(const FilledRect* rects, std::size_t count)
{
    SDL_Renderer* renderer = renderer_.load();
    if (!rects || count == 0 || !renderer || !canRender())
        return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (std::size_t i = 0; i < count; ++i) {
        const FilledRect& fill = rects[i];
        if (images_.fillsByBlocks && copyFillBlocks(renderer, fill))
            continue;
        SDL_SetRenderDrawColor(renderer, fill.red, fill.green, fill.blue, fill.alpha);
        const SDL_FRect area{float(fill.area.x), float(fill.area.y), float(fill.area.w), float(fill.area.h)};
        SDL_RenderFillRect(renderer, &area);
    }
    // The draw colour is the last fill's, however the fills were drawn.
    const FilledRect& last = rects[count - 1];
    SDL_SetRenderDrawColor(renderer, last.red, last.green, last.blue, last.alpha);
}

bool EngineBase::isSoftwareRenderer(SDL_Renderer* renderer)
{
    const char* name = renderer ? SDL_GetRendererName(renderer) : nullptr;
    return name && std::strcmp(name, SDL_SOFTWARE_RENDERER) == 0;
}

bool EngineBase::copyFillBlocks(SDL_Renderer* renderer, const FilledRect& fill)
{
    if (fill.alpha == 255 || !isExactInFloat(fill.area))
        return false;
    // Blending at alpha 0 leaves every channel of every pixel as it was.
    if (fill.alpha == 0)
        return true;
    constexpr int kWidth = FillBlockCache::kBlockWidth;
    constexpr int kHeight = FillBlockCache::kBlockHeight;
    Rect pixels = filledPixels(fill.area);
    // An area that needs more than one block is first clipped to the
    // viewport, where fills are placed, so no copy falls wholly outside;
    // one copy the renderer clips itself.
    if (pixels.w > kWidth || pixels.h > kHeight) {
        SDL_Rect viewport{};
        if (!SDL_GetRenderViewport(renderer, &viewport))
            return false;
        const std::optional<Rect> inside = clipped(pixels, Rect{0, 0, viewport.w, viewport.h});
        if (!inside)
            return true;
        pixels = *inside;
    }
    SDL_Texture* block = images_.fillBlocks.getOrCreate(
        argbOf(fill), [this](std::uint32_t argb) { return createFillBlock(argb); });
    if (!block)
        return false;
    const int right = pixels.x + pixels.w;
    const int bottom = pixels.y + pixels.h;
    for (int top = pixels.y; top < bottom; top += kHeight) {
        const float rows = float(std::min(kHeight, bottom - top));
        for (int left = pixels.x; left < right; left += kWidth) {
            const float columns = float(std::min(kWidth, right - left));
            const SDL_FRect source{0.0f, 0.0f, columns, rows};
            const SDL_FRect destination{float(left), float(top), columns, rows};
            if (!SDL_RenderTexture(renderer, block, &source, &destination)) {
                logMessage("SDL_RenderTexture Error(fill): %s", SDL_GetError());
                return true;
            }
        }
    }
    return true;
}

Image EngineBase::createFillBlock(std::uint32_t argb)
{
    constexpr int kWidth = FillBlockCache::kBlockWidth;
    constexpr int kHeight = FillBlockCache::kBlockHeight;
    const std::vector<std::uint32_t> pixels(std::size_t(kWidth) * std::size_t(kHeight), argb);
    // Not opaque, so the image is drawn blended by its pixels' alpha.
    Image block = createImageFromPixels(pixels.data(), kWidth, kHeight);
    if (!block)
        logMessage("Fill block not created: %s", SDL_GetError());
    return block;
}
