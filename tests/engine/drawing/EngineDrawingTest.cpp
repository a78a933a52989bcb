// Drawing into the logical screen, checked by reading its pixels back:
// placement, stretching, rotation, tint, temporary blending, overlays,
// additive colour, fills, triangle lists, the screen fill, and nothing at all
// while drawing is suspended.
#include "EngineImageFixture.h"

#include <SDL3/SDL.h>

namespace {

using EngineTest::colourNear;
using EngineTest::EngineImageTest;
using EngineTest::kBlue;
using EngineTest::kClear;
using EngineTest::kGreen;
using EngineTest::kRed;
using EngineTest::kWhite;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using EngineDrawingTest = EngineImageTest;

TEST_F(EngineDrawingTest, CopiesLandWhereAskedInTheirOwnSizeOrStretched)
{
    const Image quad = imageOf({kRed, kGreen, kBlue, kWhite}, 2, 2);
    engine.renderCopy(quad, 10, 20);
    EXPECT_EQ(pixelAt(10, 20), kRed);
    EXPECT_EQ(pixelAt(11, 21), kWhite);
    EXPECT_EQ(pixelAt(12, 20), kClear);

    const Rect stretched{100, 100, 20, 20};
    SDL_SetTextureScaleMode(quad.get(), SDL_SCALEMODE_NEAREST);
    engine.renderCopyStretched(quad, &stretched);
    EXPECT_EQ(pixelAt(105, 105), kRed);
    EXPECT_EQ(pixelAt(115, 105), kGreen);
    EXPECT_EQ(pixelAt(115, 115), kWhite);
    EXPECT_EQ(pixelAt(120, 120), kClear);

    // A source rectangle picks part of the image.
    const Rect blueOnly{0, 1, 1, 1};
    const Rect spot{200, 200, 3, 3};
    EXPECT_TRUE(engine.renderCopyRect(quad, &blueOnly, &spot));
    EXPECT_EQ(pixelAt(201, 201), kBlue);

    engine.renderCopyFill(quad);
    EXPECT_EQ(pixelAt(0, 0), kRed);
    EXPECT_EQ(pixelAt(639, 479), kWhite);
}

// A 10 x 2 bar, red on its left half and blue on its right.
TEST_F(EngineDrawingTest, RotationTurnsClockwiseAboutTheCentre)
{
    std::vector<std::uint32_t> bar(20);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            bar[std::size_t(y * 10 + x)] = x < 5 ? kRed : kBlue;
    const Image image = imageOf(bar, 10, 2);

    // About the destination's centre (105, 101): the right half turns downwards.
    engine.renderCopy(image, 100, 100, 90.0f);
    EXPECT_EQ(pixelAt(104, 104), kBlue);
    EXPECT_EQ(pixelAt(104, 97), kRed);
    EXPECT_EQ(pixelAt(108, 100), kClear);

    // About the top-left corner (300, 100): the bar hangs to the left of it.
    const SDL_FPoint corner{0.0f, 0.0f};
    engine.renderCopy(image, 300, 100, 90.0f, &corner);
    EXPECT_EQ(pixelAt(299, 108), kBlue);
    EXPECT_EQ(pixelAt(299, 102), kRed);
    EXPECT_EQ(pixelAt(305, 100), kClear);

    // Angle 0 ignores the centre.
    engine.renderCopy(image, 400, 100, 0.0f, &corner);
    EXPECT_EQ(pixelAt(400, 100), kRed);
    EXPECT_EQ(pixelAt(409, 101), kBlue);
}

TEST_F(EngineDrawingTest, TintAndTemporaryBlendingLeaveTheImageAsPromised)
{
    const Image white = solidImage(4, 4, kWhite);
    engine.setImageColorMod(white, 128, 128, 128);
    engine.renderCopyTinted(white, 0, 0, 255, 0, 0, 0.0f, nullptr);
    EXPECT_EQ(pixelAt(1, 1), kRed);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(white.get(), &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 255, 255}));  // white, not the earlier 128

    engine.fillRect(20, 0, 4, 4, 0, 0, 255, 255);
    SDL_SetTextureBlendMode(white.get(), SDL_BLENDMODE_ADD);
    SDL_SetTextureAlphaMod(white.get(), 200);
    engine.renderCopyWithBlend(white, 20, 0, 128, SDL_BLENDMODE_BLEND, 0.0f, nullptr);
    EXPECT_TRUE(colourNear(pixelAt(21, 1), 0xFF8080FFu));  // half white over blue

    for (bool suspended : {false, true}) {
        engine.renderAllowed = !suspended;
        engine.renderCopyWithBlend(white, 20, 0, 10, SDL_BLENDMODE_MOD, 0.0f, nullptr);
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        Uint8 alpha = 0;
        SDL_GetTextureBlendMode(white.get(), &mode);
        SDL_GetTextureAlphaMod(white.get(), &alpha);
        EXPECT_EQ(mode, SDL_BLENDMODE_ADD) << suspended;
        EXPECT_EQ(alpha, 200) << suspended;
    }
    engine.renderAllowed = true;

    // Asked for the blending the image already has, the draw is the same.
    engine.fillRect(30, 0, 4, 4, 0, 0, 255, 255);
    SDL_SetTextureBlendMode(white.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(white.get(), 128);
    engine.renderCopyWithBlend(white, 30, 0, 128, SDL_BLENDMODE_BLEND, 0.0f, nullptr);
    EXPECT_TRUE(colourNear(pixelAt(31, 1), 0xFF8080FFu));
    SDL_BlendMode kept = SDL_BLENDMODE_NONE;
    Uint8 keptAlpha = 0;
    SDL_GetTextureBlendMode(white.get(), &kept);
    SDL_GetTextureAlphaMod(white.get(), &keptAlpha);
    EXPECT_EQ(kept, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(keptAlpha, 128);
}

// Two opaque grey pixels and two transparent ones over a blue background.
TEST_F(EngineDrawingTest, AddedColourTouchesVisiblePixelsWhereAnOverlayPaintsTheBox)
{
    const Image image = imageOf({0xFF646464u, kClear, 0xFF646464u, kClear}, 4, 1);
    engine.fillRect(0, 0, 20, 20, 0, 0, 255, 255);

    engine.renderCopyAddColor(image, 0, 0, 255, 0, 0, 255);
    EXPECT_TRUE(colourNear(pixelAt(0, 0), 0xFFFF6464u));
    EXPECT_EQ(pixelAt(1, 0), kBlue);
    EXPECT_TRUE(colourNear(pixelAt(2, 0), 0xFFFF6464u));
    EXPECT_EQ(pixelAt(3, 0), kBlue);

    engine.renderCopyWithColorOverlay(image, 0, 5, 255, 0, 0, 255);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixelAt(x, 5), kRed) << x;

    // The rectangle forms: added colour at half strength, stretched downwards.
    const Rect tall{0, 10, 4, 2};
    engine.renderCopyRectAddColor(image, nullptr, &tall, 0, 255, 0, 128);
    EXPECT_TRUE(colourNear(pixelAt(0, 11), 0xFF64E464u, 3));
    EXPECT_EQ(pixelAt(1, 11), kBlue);

    // The additive composition leaves the images' blending as it was.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(image.get(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    // And the render target is the logical screen again.
    int width = 0;
    int height = 0;
    ASSERT_TRUE(EngineTest::currentTargetSize(width, height));
    EXPECT_EQ(width, 640);
}

TEST_F(EngineDrawingTest, OverlayImagesCoverTheImagesRectangle)
{
    const Image image = imageOf({kRed, kClear}, 2, 1);
    const Image overlay = engine.createMask(0, 255, 0, 255);
    engine.renderCopyWithOverlay(image, 0, 0, overlay);
    EXPECT_EQ(pixelAt(0, 0), kGreen);
    EXPECT_EQ(pixelAt(1, 0), kGreen);
    EXPECT_EQ(pixelAt(2, 0), kClear);

    // Without an overlay nothing is drawn at all.
    engine.renderCopyWithOverlay(image, 10, 0, {});
    EXPECT_EQ(pixelAt(10, 0), kClear);

    const Rect destination{20, 0, 4, 4};
    engine.renderCopyRectWithColorOverlay(image, nullptr, &destination, 0, 0, 255, 255);
    EXPECT_EQ(pixelAt(23, 3), kBlue);
}

TEST_F(EngineDrawingTest, ClearsFillsAndTriangles)
{
    EXPECT_TRUE(engine.renderClear(1, 2, 3, 4));
    EXPECT_EQ(pixelAt(300, 300), 0x04010203u);

    engine.renderClear(255, 255, 255, 255);
    engine.fillRect(10, 10, 5, 5, 0, 0, 0, 128);
    EXPECT_TRUE(colourNear(pixelAt(12, 12), 0xFF7F7F7Fu));
    EXPECT_EQ(pixelAt(15, 15), kWhite);

    const SDL_FColor green{0.0f, 1.0f, 0.0f, 1.0f};
    const std::vector<SDL_Vertex> triangle = {
        {{100.0f, 100.0f}, green, {0.0f, 0.0f}},
        {{200.0f, 100.0f}, green, {0.0f, 0.0f}},
        {{100.0f, 200.0f}, green, {0.0f, 0.0f}},
    };
    EXPECT_TRUE(engine.renderGeometry({}, triangle, {0, 1, 2}));
    EXPECT_EQ(pixelAt(110, 110), kGreen);
    EXPECT_EQ(pixelAt(190, 190), kWhite);
    EXPECT_FALSE(engine.renderGeometry({}, triangle, {0, 1, 7}));  // an index past the vertices
}

// A batch of fills draws what the same fills drawn one by one draw, over a
// screen of varied colours and alphas (the blend reads every channel of the
// destination): overlapping, clipped at the edge, empty and negative areas,
// opaque, see-through and invisible colours.
TEST_F(EngineDrawingTest, BatchedFillsDrawWhatSingleFillsDraw)
{
    std::vector<std::uint32_t> varied(64u * 16u);
    for (std::size_t i = 0; i < varied.size(); ++i)
        varied[i] = static_cast<std::uint32_t>(i * 2654435761u) | (i % 3 == 0 ? 0xFF000000u : 0u);
    const Image backdrop = imageOf(varied, 64, 16);
    ASSERT_TRUE(backdrop);
    SDL_SetTextureBlendMode(backdrop.get(), SDL_BLENDMODE_NONE);
    const std::vector<std::vector<FilledRect>> cases = {
        {{{0, 0, 40, 4}, 0, 0, 0, 160}, {{20, 0, 10, 4}, 255, 120, 140, 180}, {{0, 0, 20, 4}, 180, 20, 20, 220}},
        {{{5, 2, 30, 10}, 255, 255, 255, 255}, {{10, 4, 30, 10}, 1, 2, 3, 1}, {{0, 0, 64, 16}, 9, 99, 199, 0}},
        {{{-10, -3, 20, 8}, 40, 40, 220, 128}, {{600, 470, 100, 100}, 20, 180, 30, 77}},
        {{{3, 3, 0, 4}, 255, 0, 0, 255}, {{3, 3, -5, 4}, 0, 255, 0, 255}, {{8, 1, 2, 2}, 0, 0, 255, 254}},
        {},
    };
    const SDL_Rect area{0, 0, 64, 16};
    const SDL_Rect corner{600, 464, 40, 16};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<FilledRect>& fills = cases[i];
        const auto paint = [&](bool batched) {
            engine.renderClear(30, 60, 90, 120);
            engine.renderCopy(backdrop, 0, 0);
            if (batched) {
                engine.fillRects(fills.data(), fills.size());
            } else {
                for (const FilledRect& f : fills)
                    engine.fillRect(f.area.x, f.area.y, f.area.w, f.area.h, f.red, f.green, f.blue, f.alpha);
            }
            std::vector<std::uint32_t> pixels = EngineTest::readArea(area);
            const std::vector<std::uint32_t> edge = EngineTest::readArea(corner);
            pixels.insert(pixels.end(), edge.begin(), edge.end());
            return pixels;
        };
        const std::vector<std::uint32_t> single = paint(false);
        const std::vector<std::uint32_t> batched = paint(true);
        ASSERT_EQ(single.size(), std::size_t(64 * 16 + 40 * 16));
        EXPECT_EQ(batched, single);
    }
    // No list or an empty one draws nothing, and nothing is drawn while
    // drawing is suspended.
    engine.renderClear(255, 255, 255, 255);
    engine.fillRects(nullptr, 3);
    const FilledRect red{{0, 0, 4, 4}, 255, 0, 0, 255};
    engine.fillRects(&red, 0);
    engine.renderAllowed = false;
    engine.fillRects(&red, 1);
    engine.renderAllowed = true;
    EXPECT_EQ(pixelAt(1, 1), kWhite);
    engine.fillRects(&red, 1);
    EXPECT_EQ(pixelAt(1, 1), kRed);
}

TEST_F(EngineDrawingTest, TheScreenFillDrawsItsColourWithItsAlpha)
{
    engine.renderClear(255, 255, 255, 255);
    // Set up transparent at start-up: drawing it changes nothing.
    engine.drawScreenFill();
    EXPECT_EQ(pixelAt(5, 5), kWhite);
    ASSERT_TRUE(engine.setScreenFillColor(255, 0, 0, 128));
    engine.drawScreenFill();
    EXPECT_TRUE(colourNear(pixelAt(5, 5), 0xFFFF7F7Fu));
    EXPECT_TRUE(colourNear(pixelAt(639, 479), 0xFFFF7F7Fu));
}

TEST_F(EngineDrawingTest, NothingIsDrawnOrLoggedWhileDrawingIsSuspended)
{
    const Image image = solidImage(4, 4, kRed);
    const Rect area{0, 0, 4, 4};
    engine.renderAllowed = false;
    CaptureStderr();
    EXPECT_FALSE(engine.renderCopyRect(image, nullptr, &area));
    engine.renderCopy(image, 0, 0, 45.0f);
    engine.renderCopyAddColor(image, 0, 0, 1, 2, 3, 4);
    engine.fillRect(0, 0, 4, 4, 255, 0, 0, 255);
    EXPECT_FALSE(engine.renderClear(255, 0, 0, 255));
    EXPECT_FALSE(engine.renderGeometry({}, {}, {}));
    EXPECT_FALSE(engine.setRenderTarget(image));
    EXPECT_EQ(GetCapturedStderr(), "");
    engine.renderAllowed = true;
    EXPECT_EQ(pixelAt(1, 1), kClear);
}

}  // namespace
