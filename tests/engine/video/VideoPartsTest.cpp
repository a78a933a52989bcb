// The small parts of video playback: the clock, the frame queue with its
// budgets and spare textures, frame timing and budgets, and the texture
// format table.
#include "engine/video/VideoClock.h"
#include "engine/video/VideoFrameQueue.h"
#include "engine/video/VideoFrameTiming.h"
#include "engine/video/VideoPixelFormats.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <array>
#include <limits>
#include <memory>

namespace {

// One clock runs through the whole test, so each step starts from the state the one before it
// left. The current tick is passed in with every call, which lets the test choose exact times
// without waiting.
TEST(VideoClock, PausesResumesAndSeeks)
{
    VideoClock clock;
    clock.reset(1000.0f);
    EXPECT_FLOAT_EQ(clock.time(1250.0f), 250.0f);

    // The pause at tick 1250 holds the clock at 250. Resuming at 5000 moves the origin on by the
    // 3750 ms spent paused, so tick 5100 reads 250 + 100 = 350 and not 4100.
    clock.setPaused(true, 1250.0f);
    EXPECT_FLOAT_EQ(clock.time(5000.0f), 250.0f) << "time stands still while paused";
    clock.setPaused(false, 5000.0f);
    EXPECT_FLOAT_EQ(clock.time(5100.0f), 350.0f) << "the paused span is skipped";

    EXPECT_FLOAT_EQ(clock.seek(40.0f, 5100.0f), 40.0f);
    EXPECT_FLOAT_EQ(clock.time(5110.0f), 50.0f);
    clock.setPaused(true, 5110.0f);
    // A seek while paused sets the held position but does not start the clock: 999 ms later it
    // still reads 900.
    EXPECT_FLOAT_EQ(clock.seek(900.0f, 9000.0f), 900.0f) << "seeking while paused";
    EXPECT_FLOAT_EQ(clock.time(9999.0f), 900.0f);

    // The clock is still paused here, so this shows that a reset ends a pause as well as going
    // back to zero.
    clock.reset(20000.0f);
    EXPECT_FALSE(clock.paused);
    EXPECT_FLOAT_EQ(clock.time(20000.0f), 0.0f);
}

// An entry without a texture is enough wherever only display times, counts and byte sums matter,
// so these tests need no renderer.
VideoFrameQueue::Entry frameAt(float ms, std::int64_t bytes = 1000)
{
    return {nullptr, ms, bytes};
}

// Frames are pushed in display order and indexes count from the front, so the frame to show is the
// last one whose time has been reached.
TEST(VideoFrameQueue, ShowsTheLastDueFrameAndDropsTheOnesBefore)
{
    VideoFrameQueue queue;
    queue.push(frameAt(0.0f));
    EXPECT_EQ(queue.indexToShow(-5.0f), 0u) << "a single frame is always shown";
    queue.push(frameAt(40.0f));
    queue.push(frameAt(80.0f));
    EXPECT_EQ(queue.indexToShow(10.0f), 0u);
    // Rounding 79.9 to 80 would already pick index 2 and show the third frame early.
    EXPECT_EQ(queue.indexToShow(79.9f), 1u) << "79.9 ms counts as 79";
    EXPECT_EQ(queue.indexToShow(80.0f), 2u);
    EXPECT_EQ(queue.indexToShow(-1.0f), 0u) << "none due: the first";

    // The frame at the given index stays and becomes the front. With index 1 only the 0 ms frame
    // goes, leaving 3000 - 1000 = 2000 bytes.
    queue.dropBefore(queue.indexToShow(79.9f));
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_FLOAT_EQ(queue.front().displayMs, 40.0f);
    EXPECT_EQ(queue.bytes(), 2000);
}

// The two limits are tested apart: first many small frames, then a few large ones.
TEST(VideoFrameQueue, RoomIsBoundedByCountAndBytes)
{
    VideoFrameQueue queue;
    for (int i = 0; i < 15; ++i)
        queue.push(frameAt(static_cast<float>(i)));
    // Fifteen frames of 1000 bytes are far below the byte limit, so from here the count alone
    // decides: one place is left, and the sixteenth frame takes it.
    EXPECT_TRUE(queue.hasRoomFor(1000));
    queue.push(frameAt(15.0f));
    EXPECT_FALSE(queue.hasRoomFor(1)) << "16 frames at most";
    queue.clear();
    EXPECT_EQ(queue.bytes(), 0);

    // Four of these are 67108864 bytes. The fourth is accepted with 48 MiB queued, so reaching the
    // limit exactly is allowed, and one byte more is not.
    const std::int64_t frame16MiB = 16777216;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(queue.hasRoomFor(frame16MiB)) << i;
        queue.push(frameAt(static_cast<float>(i), frame16MiB));
    }
    EXPECT_FALSE(queue.hasRoomFor(1)) << "64 MiB at most";
    queue.popFront();
    EXPECT_TRUE(queue.hasRoomFor(frame16MiB));
}

// A software renderer on a surface: real textures without a window.
class VideoFrameQueueSpares : public testing::Test {
protected:
    // The renderer draws into the surface, so the surface has to exist first. When an assertion
    // fails here, googletest skips the test body but still calls TearDown.
    void SetUp() override
    {
        surface.reset(SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface.get());
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }

    // The queue must let go of its textures before the renderer is destroyed, because SDL destroys
    // a renderer's remaining textures along with it and the queue would be left with dangling
    // pointers. The renderer is null when SetUp stopped early.
    void TearDown() override
    {
        queue.clear();
        if (renderer)
            SDL_DestroyRenderer(renderer);
    }

    // A frame with its own texture; `bytes` as the queue is told.
    VideoFrameQueue::Entry frame(int width, int height, SDL_PixelFormat format = SDL_PIXELFORMAT_IYUV,
                                 std::int64_t bytes = 0)
    {
        Image image = makeImage(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height));
        EXPECT_NE(image, nullptr) << SDL_GetError();
        // Without a given size a frame counts four bytes per pixel, so 32x16 is 2048. Width is
        // widened first so that the product is computed in 64 bits.
        return {image, 0.0f, bytes > 0 ? bytes : std::int64_t{width} * height * 4};
    }

    // Freed with the fixture object, after TearDown has destroyed the renderer that draws into it.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_DestroySurface};
    SDL_Renderer* renderer = nullptr;
    VideoFrameQueue queue;
};

TEST_F(VideoFrameQueueSpares, LeavingFramesLeaveTheirTexturesForFramesOfTheSameSizeAndFormat)
{
    for (int i = 0; i < 3; ++i)
        queue.push(frame(32, 16));
    // A raw pointer, kept only to compare identity later. Another Image here would count as a
    // holder and keep the texture from becoming a spare.
    SDL_Texture* first = queue.front().image.get();
    queue.popFront();
    queue.popFront();
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.bytes(), 2048);
    EXPECT_EQ(queue.spareCount(), 2u);
    EXPECT_EQ(queue.spareBytes(), 4096);

    // A request that does not match takes nothing: the count drops from 2 to 1 only through the
    // matching request below.
    EXPECT_EQ(queue.takeSpare(16, 16, SDL_PIXELFORMAT_IYUV), nullptr) << "another size";
    EXPECT_EQ(queue.takeSpare(32, 16, SDL_PIXELFORMAT_ARGB8888), nullptr) << "another format";
    const Image reused = queue.takeSpare(32, 16, SDL_PIXELFORMAT_IYUV);
    EXPECT_EQ(reused.get(), first) << "the oldest spare first";
    EXPECT_EQ(reused.use_count(), 1) << "the queue lets go of it";
    EXPECT_EQ(queue.spareCount(), 1u);
    EXPECT_EQ(queue.spareBytes(), 2048);

    const Image heldElsewhere = queue.front().image;
    queue.popFront();
    EXPECT_EQ(queue.spareCount(), 1u) << "a texture something else still holds is not reused";

    // The queue is empty at this point and frame() makes new textures without using the spares, so
    // more textures leave than may be kept and the count stops at the cap.
    for (std::size_t i = 0; i < VideoFrameQueue::kMaxSpares + 2; ++i)
        queue.push(frame(32, 16));
    while (!queue.empty())
        queue.popFront();
    EXPECT_EQ(queue.spareCount(), VideoFrameQueue::kMaxSpares);
    // Clearing also drops the spares, unlike popping, which creates them.
    queue.clear();
    EXPECT_EQ(queue.spareCount(), 0u);
    EXPECT_EQ(queue.spareBytes(), 0);
}

// The textures are only 8x8 but are declared as 16 MiB each, which reaches the byte limit without
// using that much memory.
TEST_F(VideoFrameQueueSpares, SparesGiveWayToFramesWithinTheByteBudget)
{
    const std::int64_t frame16MiB = 16777216;
    for (int i = 0; i < 4; ++i)
        queue.push(frame(8, 8, SDL_PIXELFORMAT_IYUV, frame16MiB));
    queue.popFront();
    queue.popFront();
    EXPECT_EQ(queue.spareBytes(), 2 * frame16MiB);
    // Two frames and two spares already fill 64 MiB. Only the frames count for room, so 32 + 16 =
    // 48 MiB fits.
    EXPECT_TRUE(queue.hasRoomFor(frame16MiB)) << "spares never keep a frame out";

    // Three frames and two spares would be 80 MiB, so the push gives up one spare to get back to
    // 64. The next push makes four frames and leaves space for none.
    queue.push(frame(8, 8, SDL_PIXELFORMAT_IYUV, frame16MiB));
    EXPECT_EQ(queue.spareCount(), 1u);
    EXPECT_LE(queue.bytes() + queue.spareBytes(), VideoFrameQueue::kMaxBytes);
    queue.push(frame(8, 8, SDL_PIXELFORMAT_IYUV, frame16MiB));
    EXPECT_EQ(queue.spareCount(), 0u);
    EXPECT_EQ(queue.bytes(), VideoFrameQueue::kMaxBytes);
}

TEST_F(VideoFrameQueueSpares, ASpareComesBackDrawnAsANewTexture)
{
    for (const SDL_PixelFormat format : {SDL_PIXELFORMAT_IYUV, SDL_PIXELFORMAT_ARGB8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        // This texture never enters the queue. Comparing with it avoids writing SDL's defaults
        // into the test, and those can differ between formats.
        const VideoFrameQueue::Entry fresh = frame(16, 16, format);
        queue.push(frame(16, 16, format));
        SDL_Texture* drawn = queue.front().image.get();
        // Every drawing setting is changed, so one that is not restored on reuse shows up in the
        // comparison below.
        ASSERT_TRUE(SDL_SetTextureColorMod(drawn, 1, 2, 3));
        ASSERT_TRUE(SDL_SetTextureAlphaMod(drawn, 10));
        ASSERT_TRUE(SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_ADD));
        ASSERT_TRUE(SDL_SetTextureScaleMode(drawn, SDL_SCALEMODE_NEAREST));
        queue.popFront();
        const Image spare = queue.takeSpare(16, 16, format);
        ASSERT_EQ(spare.get(), drawn);

        Uint8 r = 0, g = 0, b = 0, a = 0, freshR = 0, freshG = 0, freshB = 0, freshA = 0;
        SDL_BlendMode blend = SDL_BLENDMODE_INVALID, freshBlend = SDL_BLENDMODE_INVALID;
        SDL_ScaleMode scale = SDL_SCALEMODE_NEAREST, freshScale = SDL_SCALEMODE_NEAREST;
        ASSERT_TRUE(SDL_GetTextureColorMod(spare.get(), &r, &g, &b) && SDL_GetTextureAlphaMod(spare.get(), &a));
        ASSERT_TRUE(SDL_GetTextureColorMod(fresh.image.get(), &freshR, &freshG, &freshB) &&
                    SDL_GetTextureAlphaMod(fresh.image.get(), &freshA));
        ASSERT_TRUE(SDL_GetTextureBlendMode(spare.get(), &blend) &&
                    SDL_GetTextureBlendMode(fresh.image.get(), &freshBlend));
        ASSERT_TRUE(SDL_GetTextureScaleMode(spare.get(), &scale) &&
                    SDL_GetTextureScaleMode(fresh.image.get(), &freshScale));
        EXPECT_EQ((std::array<Uint8, 4>{r, g, b, a}), (std::array<Uint8, 4>{freshR, freshG, freshB, freshA}));
        EXPECT_EQ(blend, freshBlend);
        EXPECT_EQ(scale, freshScale);
    }
}

TEST(VideoFrameTiming, BudgetsRefuseOversizePictures)
{
    EXPECT_EQ(videoFrameBudgetFailure(64, 48), nullptr);
    EXPECT_EQ(videoFrameBudgetFailure(4096, 4096), nullptr) << "exactly 64 MiB as a texture";
    // A null result means accepted. This picture is over the byte budget too, so the message shows
    // that the pixel budget is checked first.
    EXPECT_STREQ(videoFrameBudgetFailure(9000, 8000), "frame dimensions exceed the decoded pixel budget");
    EXPECT_STREQ(videoFrameBudgetFailure(0, 48), "frame dimensions exceed the decoded pixel budget");
    EXPECT_STREQ(videoFrameBudgetFailure(64, -2), "frame dimensions exceed the decoded pixel budget");
    // 4097 x 4096 x 4 is 67125248 bytes, 16384 over the limit, while the pixel count still passes.
    EXPECT_STREQ(videoFrameBudgetFailure(4097, 4096), "frame exceeds the video texture byte budget");
    // The pixel product, about 4.6e18, fits in 64 signed bits, but four times that does not.
    EXPECT_STREQ(videoFrameBudgetFailure(2147483647, 2147483647), "frame dimensions exceed the decoded pixel budget");
}

TEST(VideoFrameTiming, DurationsAndDisplayTimes)
{
    // 512 time units of 0.078125 ms each are 40 ms. A duration of 0 falls back to the third
    // argument, and 20 ms is used when that is zero or infinite.
    EXPECT_FLOAT_EQ(videoFrameDurationMs(512, 1000.0f / 12800.0f, 99.0f), 40.0f) << "the frame's own duration";
    EXPECT_FLOAT_EQ(videoFrameDurationMs(0, 0.078125f, 33.5f), 33.5f) << "the stream's interval";
    EXPECT_FLOAT_EQ(videoFrameDurationMs(0, 0.0f, 0.0f), 20.0f) << "nothing known";
    EXPECT_FLOAT_EQ(videoFrameDurationMs(0, 0.0f, std::numeric_limits<float>::infinity()), 20.0f);

    // FFmpeg marks a missing timestamp with this same smallest 64-bit value.
    const std::int64_t none = std::numeric_limits<std::int64_t>::min();
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(-1.0f, 40.0f, none, none, 1.0f, none), 0.0f) << "first, no timestamp";
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(40.0f, 40.0f, none, 0, 1.0f, none), 80.0f) << "counted on";
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(40.0f, 40.0f, 1100, 1000, 1.0f, none), 100.0f) << "from the timestamp";
    // The timestamp gives 1020 - 1000 = 20 ms, behind the previous frame at 40, so the time is
    // counted on instead: 40 + 40 = 80.
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(40.0f, 40.0f, 1020, 1000, 1.0f, none), 80.0f) << "not after the previous";
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(-1.0f, 40.0f, 900, 1000, 1.0f, none), 0.0f) << "before the start";
}

TEST(VideoPixelFormats, MappedFormatsGoStraightOthersAreConverted)
{
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_YUV420P), SDL_PIXELFORMAT_IYUV);
    // FFmpeg names these formats by byte order in memory, SDL by the bits of a packed 32-bit value
    // from high to low, so on a little-endian machine the letters come out reversed.
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_BGRA), SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_RGBA), SDL_PIXELFORMAT_ABGR8888);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_BGR24), SDL_PIXELFORMAT_BGR24);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_UYVY422), SDL_PIXELFORMAT_UYVY);
    // The same plane layout as YUV420P but with full-range values, so it is not passed on as plain
    // IYUV.
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_YUVJ420P), SDL_PIXELFORMAT_UNKNOWN);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_YUV444P), SDL_PIXELFORMAT_UNKNOWN);
    EXPECT_EQ(textureFormatFor(-1), SDL_PIXELFORMAT_UNKNOWN);
}

}  // namespace
