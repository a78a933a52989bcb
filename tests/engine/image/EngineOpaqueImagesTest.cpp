// Images whose pixels are all opaque are drawn unblended: every way of
// drawing one must put down the pixels that blending it would.
#include "EngineImageFixture.h"

#include <SDL3/SDL.h>

#include <functional>
#include <vector>

namespace {

using EngineTest::EngineImageTest;

// 32 x 32 gives 1024 pixels, enough for i % 256 to run through the red values four times. The
// factors 7 and 13 are odd, so green and blue reach all 256 values too.
constexpr int kSide = 32;
// The area leaves a margin around the drawn images, so stray pixels beside them are compared as
// well; the stretched copy, for one, ends at 48, 25.
constexpr int kArea = 64;

// Opaque colours running through every channel value.
std::vector<std::uint32_t> opaqueColours()
{
    std::vector<std::uint32_t> pixels(std::size_t(kSide) * kSide);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto red = std::uint32_t(i % 256);
        const auto green = std::uint32_t((i * 7 + 31) % 256);
        const auto blue = std::uint32_t((i * 13 + 97) % 256);
        pixels[i] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
    return pixels;
}

// A ground of varied colours and alphas, see-through ones included.
std::vector<std::uint32_t> groundColours()
{
    std::vector<std::uint32_t> pixels(std::size_t(kArea) * kArea);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // 37 is odd, so the alpha also takes all 256 values, from clear to opaque.
        const auto alpha = std::uint32_t((i * 37) % 256);
        pixels[i] = alpha << 24 | std::uint32_t((i * 5) % 256) << 16 | std::uint32_t((i * 11) % 256) << 8 |
                    std::uint32_t((i * 3) % 256);
    }
    return pixels;
}

class EngineOpaqueImageTest : public EngineImageTest {
protected:
    // The top-left kArea x kArea pixels of the current target as ARGB words.
    static std::vector<std::uint32_t> area() { return EngineTest::readArea({0, 0, kArea, kArea}); }

    // The area after `draw` over the ground, with the image in `mode`.
    std::vector<std::uint32_t> drawnWith(SDL_BlendMode mode, const std::function<void()>& draw)
    {
        // The ground is laid down unblended, so it replaces every pixel of the area, alpha
        // included. Blended, its clear pixels would let the previous draw show through and the two
        // runs would start from different grounds.
        engine.renderCopyWithBlend(ground, 0, 0, 255, SDL_BLENDMODE_NONE, 0.0f, nullptr);
        // The mode is forced on the same image, so the two runs of a case differ in nothing else.
        SDL_SetTextureBlendMode(image.get(), mode);
        draw();
        return area();
    }

    // Both images must be set before drawnWith is called, since it uses them without a check.
    Image image;
    Image ground;
};

TEST_F(EngineOpaqueImageTest, DrawsAsBlendingWould)
{
    image = imageOf(opaqueColours(), kSide, kSide);
    ground = imageOf(groundColours(), kArea, kArea);
    ASSERT_TRUE(image && ground);
    // Starting from BLEND makes a failed query fail the assertion below.
    SDL_BlendMode made = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(image.get(), &made);
    ASSERT_EQ(made, SDL_BLENDMODE_NONE);

    const Rect stretched{3, 5, 45, 20};
    const Rect part{4, 4, 20, 12};
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    // The cases share one image and run in order, twice each, so state they leave behind reaches
    // the next run. The scale mode set by the stretched cases, for example, stays at nearest for
    // the turned ones.
    const Case cases[] = {
        {"plain", [&] { engine.renderCopy(image, 8, 8, 0.0f, nullptr); }},
        {"partly outside", [&] { engine.renderCopy(image, -10, -12, 0.0f, nullptr); }},
        {"tinted", [&] { engine.renderCopyTinted(image, 8, 8, 200, 120, 40, 0.0f, nullptr); }},
        {"half alpha",
         [&] {
             // With mode NONE, SDL itself would write the pixels without mixing in the ground. The
             // runs can agree only if the engine blends a faded image even though its pixels are
             // opaque.
             engine.setImageAlpha(image, 128);
             engine.renderCopy(image, 8, 8, 0.0f, nullptr);
             // The alpha goes back to full because the draw runs twice and later cases use the
             // same image.
             engine.setImageAlpha(image, 255);
         }},
        {"stretched, linear",
         [&] {
             SDL_SetTextureScaleMode(image.get(), SDL_SCALEMODE_LINEAR);
             engine.renderCopyRect(image, nullptr, &stretched);
         }},
        {"stretched, nearest",
         [&] {
             SDL_SetTextureScaleMode(image.get(), SDL_SCALEMODE_NEAREST);
             engine.renderCopyRect(image, &part, &stretched);
         }},
        {"turned", [&] { engine.renderCopy(image, 12, 12, 30.0f, nullptr); }},
        {"turned and tinted", [&] { engine.renderCopyTinted(image, 12, 12, 90, 200, 255, 75.0f, nullptr); }},
    };
    // An empty draw yields the ground alone. Without this comparison a case that drew nothing
    // would give two equal areas and pass.
    const std::vector<std::uint32_t> bare = drawnWith(SDL_BLENDMODE_NONE, [] {});
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> unblended = drawnWith(SDL_BLENDMODE_NONE, c.draw);
        const std::vector<std::uint32_t> blended = drawnWith(SDL_BLENDMODE_BLEND, c.draw);
        ASSERT_EQ(blended.size(), std::size_t(kArea) * kArea) << c.name;
        EXPECT_NE(blended, bare) << c.name << ": nothing was drawn";
        for (std::size_t i = 0; i < blended.size(); ++i)
            if (unblended[i] != blended[i]) {
                // The index is split back into a position: 130 is pixel (2, 2) in rows of 64. Hex
                // is switched on after the position, so only the colours print in it.
                ADD_FAILURE() << c.name << ": pixel (" << i % kArea << ", " << i / kArea << ") is " << std::hex
                              << unblended[i] << " unblended, " << blended[i] << " blended";
                // One pixel per case is enough; a wrong draw would otherwise report up to 4096
                // failures.
                break;
            }
    }
}

}  // namespace
