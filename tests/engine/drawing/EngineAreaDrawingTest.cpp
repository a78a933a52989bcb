// Operations on one area of the render target, read back on the software
// renderer: an unblended fill replaces the alpha too and leaves the draw
// state as it was; a clip rectangle keeps draws inside it, per target. A
// target made to match the current one takes its pixel format.
#include "EngineImageFixture.h"

#include <SDL3/SDL.h>

#include <vector>

namespace {

using EngineTest::EngineImageTest;

using EngineAreaDrawingTest = EngineImageTest;

constexpr int kPictureSide = 256;
constexpr Rect kTestArea{10, 20, 200, 180};

TEST_F(EngineAreaDrawingTest, AnOpaqueFillReplacesAlphaAndLeavesTheDrawStateAsItWas)
{
    SDL_Renderer* renderer = EngineTest::engineRenderer();
    ASSERT_TRUE(SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD));
    ASSERT_TRUE(SDL_SetRenderDrawColor(renderer, 1, 2, 3, 4));
    engine.renderCopy(solidImage(kPictureSide, kPictureSide, EngineTest::kWhite), 0, 0);

    ASSERT_TRUE(engine.fillRectOpaque(kTestArea, 0x12, 0x34, 0x56, 0x40));
    EXPECT_EQ(pixelAt(kTestArea.x, kTestArea.y), 0x40123456u);
    EXPECT_EQ(pixelAt(kTestArea.x + kTestArea.w - 1, kTestArea.y + kTestArea.h - 1), 0x40123456u);
    EXPECT_EQ(pixelAt(kTestArea.x - 1, kTestArea.y + 5), EngineTest::kWhite);
    EXPECT_EQ(pixelAt(kTestArea.x + kTestArea.w, kTestArea.y + 5), EngineTest::kWhite);

    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 colour[4] = {};
    ASSERT_TRUE(SDL_GetRenderDrawBlendMode(renderer, &mode));
    ASSERT_TRUE(SDL_GetRenderDrawColor(renderer, &colour[0], &colour[1], &colour[2], &colour[3]));
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    EXPECT_EQ((std::vector<Uint8>{colour[0], colour[1], colour[2], colour[3]}), (std::vector<Uint8>{1, 2, 3, 4}));
}

TEST_F(EngineAreaDrawingTest, AClipRectKeepsDrawsInsideItOnItsOwnTarget)
{
    const Image white = solidImage(kPictureSide, kPictureSide, EngineTest::kWhite);
    const Image red = solidImage(kPictureSide, kPictureSide, EngineTest::kRed);
    const Image canvas = engine.createMatchingRenderTargetImage(kPictureSide, kPictureSide);
    ASSERT_TRUE(canvas);
    SDL_Texture* screen = engine.getRenderTarget();
    ASSERT_TRUE(screen);

    ASSERT_TRUE(engine.setRenderTarget(canvas));
    engine.renderCopy(white, 0, 0);
    ASSERT_TRUE(engine.setClipRect(&kTestArea));
    // The clip belongs to the canvas: the screen draws unclipped meanwhile,
    // and the canvas has it again when it is the target once more.
    ASSERT_TRUE(engine.setRawRenderTarget(screen));
    engine.renderCopy(red, 0, 0);
    EXPECT_EQ(pixelAt(0, 0), EngineTest::kRed);
    ASSERT_TRUE(engine.setRenderTarget(canvas));
    engine.renderCopy(red, 0, 0);
    EXPECT_EQ(pixelAt(kTestArea.x, kTestArea.y), EngineTest::kRed);
    EXPECT_EQ(pixelAt(kTestArea.x + kTestArea.w - 1, kTestArea.y + kTestArea.h - 1), EngineTest::kRed);
    EXPECT_EQ(pixelAt(kTestArea.x - 1, kTestArea.y), EngineTest::kWhite);
    EXPECT_EQ(pixelAt(kTestArea.x, kTestArea.y + kTestArea.h), EngineTest::kWhite);

    ASSERT_TRUE(engine.setClipRect(nullptr));
    engine.renderCopy(white, 0, 0);
    EXPECT_EQ(pixelAt(kTestArea.x, kTestArea.y), EngineTest::kWhite);
    ASSERT_TRUE(engine.setRawRenderTarget(screen));
}

TEST_F(EngineAreaDrawingTest, AMatchingTargetTakesTheCurrentTargetsPixelFormat)
{
    const Image onScreen = engine.createMatchingRenderTargetImage(32, 16);
    ASSERT_TRUE(onScreen);
    EXPECT_EQ(onScreen->format, engine.getRenderTarget()->format);
    EXPECT_EQ(onScreen->w, 32);
    EXPECT_EQ(onScreen->h, 16);

    // Inside an image of the engine's other target order, that order.
    const Image other = engine.createRenderTargetImage(8, 8);
    ASSERT_TRUE(other);
    ASSERT_NE(other->format, onScreen->format);
    SDL_Texture* screen = engine.getRenderTarget();
    ASSERT_TRUE(engine.setRenderTarget(other));
    const Image inOther = engine.createMatchingRenderTargetImage(8, 8);
    ASSERT_TRUE(engine.setRawRenderTarget(screen));
    ASSERT_TRUE(inOther);
    EXPECT_EQ(inOther->format, other->format);
}

}  // namespace
