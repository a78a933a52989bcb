// Filled rectangles on the software renderer, checked pixel by pixel over a
// backdrop of varied colours and alphas: a translucent fill puts down the
// blend of the block copy it is drawn with, where the renderer's own fill
// would have put it (at least one row and column, clipped to the target),
// one above the renderer's fill in a colour channel at most and never in
// alpha; opaque fills replace, invisible ones leave everything. Also many
// colours in one batch, past what the block cache keeps.
#include "EngineImageFixture.h"

#include "engine/image/FillBlockCache.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

using EngineTest::EngineImageTest;

using EngineFillsTest = EngineImageTest;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::uint32_t channel(std::uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFFu;
}

// The block copy's blend of `fill` over `below`: each colour channel rounded
// down once; the alpha channel as the renderer's fill has it.
std::uint32_t blendedByCopy(const FilledRect& fill, std::uint32_t below)
{
    const std::uint32_t a = fill.alpha;
    const std::uint32_t colour[3] = {fill.red, fill.green, fill.blue};
    std::uint32_t result = (a + channel(below, 24) * (255u - a) / 255u) << 24;
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        result |= ((colour[i] * a + channel(below, shift) * (255u - a)) / 255u) << shift;
    }
    return result;
}

// Where the software renderer fills `area` on a target of the given size.
std::optional<SDL_Rect> filledArea(const Rect& area, int width, int height)
{
    const SDL_Rect wanted{area.x, area.y, std::max(area.w, 1), std::max(area.h, 1)};
    const SDL_Rect target{0, 0, width, height};
    SDL_Rect inside{};
    if (!SDL_GetRectIntersection(&wanted, &target, &inside))
        return std::nullopt;
    return inside;
}

bool contains(const std::optional<SDL_Rect>& area, int x, int y)
{
    return area && x >= area->x && x < area->x + area->w && y >= area->y && y < area->y + area->h;
}

std::string describe(const FilledRect& f)
{
    return "fill " + std::to_string(f.area.x) + "," + std::to_string(f.area.y) + " " + std::to_string(f.area.w) +
           "x" + std::to_string(f.area.h) + " alpha " + std::to_string(f.alpha);
}

// A hashed pattern: every channel varies, alpha included (a third opaque).
std::vector<std::uint32_t> variedPixels(int width, int height)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) | (i % 3 == 0 ? 0xFF000000u : 0u);
    return pixels;
}

// Fills of every shape the renderer treats on its own: a life bar, areas of
// many blocks each way, no or negative sides, clipped on every edge, off the
// target, and the alphas at and next to both ends.
const std::vector<FilledRect>& fillCases()
{
    static const std::vector<FilledRect> cases = {
        {{100, 50, 40, 4}, 0, 0, 0, 160},
        {{10, 100, 200, 70}, 200, 100, 50, 77},
        {{0, 0, kWidth, kHeight}, 30, 200, 90, 100},
        {{3, 3, 0, 4}, 255, 120, 140, 180},
        {{20, 5, 6, -3}, 180, 20, 20, 220},
        {{-30, -10, 50, 20}, 40, 40, 220, 128},
        {{620, 470, 100, 100}, 20, 180, 30, 1},
        {{300, 200, 65, 33}, 255, 255, 255, 254},
        {{400, 300, 10, 10}, 9, 99, 199, 0},
        {{50, 400, 70, 9}, 1, 2, 3, 255},
        {{kWidth + 5, 10, 5, 5}, 255, 0, 0, 128},
        {{10, -20, 5, 5}, 255, 0, 0, 128},
    };
    return cases;
}

class FillCheck {
public:
    FillCheck(EngineBase& engine, int width, int height)
        : engine_(engine), width_(width), height_(height), backdrop_(variedPixels(width, height)),
          backdropImage_(engine.createImageFromPixels(backdrop_.data(), width, height))
    {
        SDL_SetTextureBlendMode(backdropImage_.get(), SDL_BLENDMODE_NONE);
    }

    // Paints the backdrop into the current target, draws `fill` the engine's
    // way (or with the renderer's own fill) and reads the whole target.
    std::vector<std::uint32_t> paint(const FilledRect& fill, bool rendererFill)
    {
        engine_.renderCopy(backdropImage_, 0, 0);
        if (rendererFill) {
            SDL_Renderer* renderer = EngineTest::engineRenderer();
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, fill.red, fill.green, fill.blue, fill.alpha);
            const SDL_FRect area{float(fill.area.x), float(fill.area.y), float(fill.area.w), float(fill.area.h)};
            SDL_RenderFillRect(renderer, &area);
        } else {
            engine_.fillRects(&fill, 1);
        }
        return EngineTest::readArea(SDL_Rect{0, 0, width_, height_});
    }

    // The target after `fill` is what the block copy's blend says, and next
    // to the renderer's own fill at most one higher in a colour channel.
    void check(const FilledRect& fill)
    {
        SCOPED_TRACE(describe(fill));
        ASSERT_TRUE(backdropImage_);
        const std::vector<std::uint32_t> drawn = paint(fill, false);
        const std::vector<std::uint32_t> byRenderer = paint(fill, true);
        ASSERT_EQ(drawn.size(), backdrop_.size());
        ASSERT_EQ(byRenderer.size(), backdrop_.size());
        const std::optional<SDL_Rect> area = filledArea(fill.area, width_, height_);
        int wrong = 0;
        int apart = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(width_) + std::size_t(x);
                const std::uint32_t expected =
                    !contains(area, x, y) ? backdrop_[i]
                    : fill.alpha == 255   ? 0xFF000000u | (argbOf(fill) & 0xFFFFFFu)
                                          : blendedByCopy(fill, backdrop_[i]);
                if (drawn[i] != expected && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << std::hex << ": 0x" << drawn[i] << " not 0x" << expected;
                if (!withinOneAbove(drawn[i], byRenderer[i]) && ++apart <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << std::hex << ": 0x" << drawn[i]
                                  << " against the renderer's 0x" << byRenderer[i];
            }
        }
    }

private:
    static std::uint32_t argbOf(const FilledRect& f)
    {
        return std::uint32_t(f.alpha) << 24 | std::uint32_t(f.red) << 16 | std::uint32_t(f.green) << 8 | f.blue;
    }

    static bool withinOneAbove(std::uint32_t ours, std::uint32_t renderers)
    {
        if (channel(ours, 24) != channel(renderers, 24))
            return false;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t a = channel(ours, shift);
            const std::uint32_t b = channel(renderers, shift);
            if (a != b && a != b + 1)
                return false;
        }
        return true;
    }

    EngineBase& engine_;
    int width_;
    int height_;
    std::vector<std::uint32_t> backdrop_;
    Image backdropImage_;
};

TEST_F(EngineFillsTest, FillsPutDownTheBlockBlendWhereTheRendererFills)
{
    FillCheck screen(engine, kWidth, kHeight);
    for (const FilledRect& fill : fillCases())
        screen.check(fill);
}

// Images made as render targets have their red and blue the other way
// round: the copy swaps them as it blends.
TEST_F(EngineFillsTest, FillsIntoAnImageOfAnotherPixelOrderBlendTheSame)
{
    constexpr int kSide = 150;
    const Image target = engine.createRenderTargetImage(kSide, kSide);
    ASSERT_TRUE(target);
    ASSERT_TRUE(engine.setRenderTarget(target));
    FillCheck image(engine, kSide, kSide);
    for (const FilledRect& fill : fillCases())
        image.check(fill);
    ASSERT_TRUE(engine.setRenderTarget({}));
}

// More colours in one batch than the cache keeps blocks for: blocks give
// way while copies of them may still wait to be drawn, and every fill must
// still land in its own colour. Drawn twice, the second pass reusing or
// remaking blocks.
TEST_F(EngineFillsTest, ABatchOfMoreColoursThanTheCacheKeepsDrawsEachInItsColour)
{
    const int colours = int(FillBlockCache::kMaxBlocks) + 9;
    std::vector<FilledRect> fills;
    for (int i = 0; i < colours; ++i)
        fills.push_back({{i * 8, 0, 8, 8}, std::uint8_t(i * 6), std::uint8_t(255 - i * 5), std::uint8_t(i * 3), 200});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        engine.renderClear(0, 0, 0, 255);
        engine.fillRects(fills.data(), fills.size());
        const std::vector<std::uint32_t> row = EngineTest::readArea(SDL_Rect{0, 4, colours * 8, 1});
        ASSERT_EQ(row.size(), std::size_t(colours) * 8u);
        for (int i = 0; i < colours; ++i)
            EXPECT_EQ(row[std::size_t(i) * 8u + 3u], blendedByCopy(fills[std::size_t(i)], 0xFF000000u)) << i;
    }
}

// A fill leaves the draw colour and blending set, as a fill by the
// renderer would, whichever way it was drawn.
TEST_F(EngineFillsTest, TheDrawColourAndBlendingStaySetAfterAFill)
{
    SDL_Renderer* renderer = EngineTest::engineRenderer();
    for (const std::uint8_t alpha : {std::uint8_t(0), std::uint8_t(128), std::uint8_t(255)}) {
        SCOPED_TRACE(int(alpha));
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        engine.fillRect(1, 1, 4, 4, 10, 20, 30, alpha);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
        EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{10, 20, 30, alpha}));
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer, &mode);
        EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    }
}

}  // namespace
