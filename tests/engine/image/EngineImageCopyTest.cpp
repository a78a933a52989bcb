// Copies of images, grey copies and their cache, and textures released on
// other threads, on a running engine.
#include "EngineImageFixture.h"

#include <SDL3/SDL.h>

#include <thread>

namespace {

using EngineTest::EngineImageTest;
using EngineTest::kBlue;
using EngineTest::kGreen;
using EngineTest::kRed;
using EngineTest::kWhite;

using EngineImageCopyTest = EngineImageTest;

// Sets *destroyed when the texture's properties go, that is when SDL
// destroys the texture.
void watchDestruction(const Image& image, bool* destroyed)
{
    SDL_SetPointerPropertyWithCleanup(
        SDL_GetTextureProperties(image.get()), "veskara.test.watch", destroyed,
        [](void*, void* value) { *static_cast<bool*>(value) = true; }, nullptr);
}

TEST_F(EngineImageCopyTest, ACopyOfATargetIsIndependentOfIt)
{
    const Image target = engine.createRenderTargetImage(3, 2);
    SDL_Texture* screen = engine.getRenderTarget();
    ASSERT_TRUE(engine.setRenderTarget(target));
    engine.renderClear(0, 255, 0, 255);
    ASSERT_TRUE(engine.restoreRenderTarget(screen, target));

    const Image copy = engine.createNewImageFromImage(target);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, target);
    EXPECT_EQ(engine.getRenderTarget(), screen);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(copy.get(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);

    ASSERT_TRUE(engine.setRenderTarget(target));
    engine.renderClear(255, 0, 0, 255);
    ASSERT_TRUE(engine.restoreRenderTarget(screen, target));
    EXPECT_EQ(pixelsOf(copy), std::vector<std::uint32_t>(6, kGreen));
    EXPECT_EQ(pixelsOf(target), std::vector<std::uint32_t>(6, kRed));
}

TEST_F(EngineImageCopyTest, OnlyTargetImagesCanBeCopied)
{
    EXPECT_FALSE(engine.createNewImageFromImage({}));
    EXPECT_FALSE(engine.createNewImageFromImage(solidImage(2, 2, kRed)));
    engine.renderAllowed = false;
    EXPECT_FALSE(engine.createNewImageFromImage(engine.createRenderTargetImage(2, 2)));
}

TEST_F(EngineImageCopyTest, GreyCopiesKeepAlphaAndWeighTheChannels)
{
    const std::vector<std::uint32_t> pixels = {kRed, kGreen, kBlue, kWhite, 0x80FF0000u, 0x00000000u};
    const Image grey = engine.createGrayscaleImage(imageOf(pixels, 3, 2));
    ASSERT_TRUE(grey);
    const std::vector<std::uint32_t> expected = {0xFF353535u, 0xFFB6B6B6u, 0xFF121212u,
                                                 0xFFFFFFFFu, 0x80353535u, 0x00000000u};
    EXPECT_EQ(pixelsOf(grey), expected);
    EXPECT_FALSE(engine.createGrayscaleImage({}));
}

TEST_F(EngineImageCopyTest, GreyCopiesAreCachedWhileTheirImageLives)
{
    Image image = solidImage(2, 2, kRed);
    const Image other = solidImage(2, 2, kRed);
    Image first = engine.getGreyCopy(image);
    ASSERT_TRUE(first);
    EXPECT_EQ(engine.getGreyCopy(image), first);
    EXPECT_NE(engine.getGreyCopy(other), first);

    // Only the cache holds the copies from here on.
    std::weak_ptr<SDL_Texture> cachedCopy = first;
    first.reset();
    std::weak_ptr<SDL_Texture> otherCopy = engine.getGreyCopy(other);
    image.reset();
    EXPECT_FALSE(cachedCopy.expired());  // still cached until the next frame start
    ASSERT_TRUE(engine.prepareFrame());
    EXPECT_TRUE(cachedCopy.expired());
    EXPECT_FALSE(otherCopy.expired());  // its image lives on

    // A new logical screen drops every grey copy.
    ASSERT_TRUE(engine.resize(800, 600, false));
    EXPECT_TRUE(otherCopy.expired());
}

TEST_F(EngineImageCopyTest, ATextureReleasedOnAWorkerDiesAtTheNextMainThreadDrain)
{
    Image image = solidImage(2, 2, kRed);
    bool destroyed = false;
    watchDestruction(image, &destroyed);
    std::thread([moved = std::move(image)]() mutable { moved.reset(); }).join();
    EXPECT_FALSE(destroyed);
    drainPendingTextures();
    EXPECT_TRUE(destroyed);

    // On the main thread it dies at once.
    Image local = solidImage(2, 2, kRed);
    bool destroyedAtOnce = false;
    watchDestruction(local, &destroyedAtOnce);
    local.reset();
    EXPECT_TRUE(destroyedAtOnce);
}

TEST_F(EngineImageCopyTest, ReadBackScalesToTheAskedSizeAndRefusesBadSizes)
{
    const Image quad = imageOf({kRed, kGreen, kBlue, kWhite}, 2, 2);
    SDL_SetTextureScaleMode(quad.get(), SDL_SCALEMODE_NEAREST);
    // Opaque, it was made unblended; blended, the read must put that back.
    SDL_SetTextureBlendMode(quad.get(), SDL_BLENDMODE_BLEND);
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(engine.saveImageToPixels(quad, 0, 4, bytes), -1);
    EXPECT_EQ(engine.saveImageToPixels(quad, 4, -1, bytes), -1);
    EXPECT_EQ(engine.saveImageToPixels({}, 4, 4, bytes), -1);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));

    ASSERT_EQ(engine.saveImageToPixels(quad, 4, 4, bytes), 64);
    std::vector<std::uint32_t> words(16);
    std::memcpy(words.data(), bytes.data(), 64);
    EXPECT_EQ(words[0], kRed);
    EXPECT_EQ(words[3], kGreen);
    EXPECT_EQ(words[12], kBlue);
    EXPECT_EQ(words[15], kWhite);
    // The image's own blending is back after the unblended read.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(quad.get(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
}

}  // namespace
