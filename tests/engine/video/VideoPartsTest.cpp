// The small parts of video playback: the clock, the frame queue with its
// budgets, frame timing and budgets, and the texture format table.
#include "engine/video/VideoClock.h"
#include "engine/video/VideoFrameQueue.h"
#include "engine/video/VideoFrameTiming.h"
#include "engine/video/VideoPixelFormats.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <limits>

namespace {

TEST(VideoClock, PausesResumesAndSeeks)
{
    VideoClock clock;
    clock.reset(1000.0f);
    EXPECT_FLOAT_EQ(clock.time(1250.0f), 250.0f);

    clock.setPaused(true, 1250.0f);
    EXPECT_FLOAT_EQ(clock.time(5000.0f), 250.0f) << "time stands still while paused";
    clock.setPaused(false, 5000.0f);
    EXPECT_FLOAT_EQ(clock.time(5100.0f), 350.0f) << "the paused span is skipped";

    EXPECT_FLOAT_EQ(clock.seek(40.0f, 5100.0f), 40.0f);
    EXPECT_FLOAT_EQ(clock.time(5110.0f), 50.0f);
    clock.setPaused(true, 5110.0f);
    EXPECT_FLOAT_EQ(clock.seek(900.0f, 9000.0f), 900.0f) << "seeking while paused";
    EXPECT_FLOAT_EQ(clock.time(9999.0f), 900.0f);

    clock.reset(20000.0f);
    EXPECT_FALSE(clock.paused);
    EXPECT_FLOAT_EQ(clock.time(20000.0f), 0.0f);
}

VideoFrameQueue::Entry frameAt(float ms, std::int64_t bytes = 1000)
{
    return {nullptr, ms, bytes};
}

TEST(VideoFrameQueue, ShowsTheLastDueFrameAndDropsTheOnesBefore)
{
    VideoFrameQueue queue;
    queue.push(frameAt(0.0f));
    EXPECT_EQ(queue.indexToShow(-5.0f), 0u) << "a single frame is always shown";
    queue.push(frameAt(40.0f));
    queue.push(frameAt(80.0f));
    EXPECT_EQ(queue.indexToShow(10.0f), 0u);
    EXPECT_EQ(queue.indexToShow(79.9f), 1u) << "79.9 ms counts as 79";
    EXPECT_EQ(queue.indexToShow(80.0f), 2u);
    EXPECT_EQ(queue.indexToShow(-1.0f), 0u) << "none due: the first";

    queue.dropBefore(queue.indexToShow(79.9f));
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_FLOAT_EQ(queue.front().displayMs, 40.0f);
    EXPECT_EQ(queue.bytes(), 2000);
}

TEST(VideoFrameQueue, RoomIsBoundedByCountAndBytes)
{
    VideoFrameQueue queue;
    for (int i = 0; i < 15; ++i)
        queue.push(frameAt(static_cast<float>(i)));
    EXPECT_TRUE(queue.hasRoomFor(1000));
    queue.push(frameAt(15.0f));
    EXPECT_FALSE(queue.hasRoomFor(1)) << "16 frames at most";
    queue.clear();
    EXPECT_EQ(queue.bytes(), 0);

    const std::int64_t frame16MiB = 16777216;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(queue.hasRoomFor(frame16MiB)) << i;
        queue.push(frameAt(static_cast<float>(i), frame16MiB));
    }
    EXPECT_FALSE(queue.hasRoomFor(1)) << "64 MiB at most";
    queue.popFront();
    EXPECT_TRUE(queue.hasRoomFor(frame16MiB));
}

TEST(VideoFrameTiming, BudgetsRefuseOversizePictures)
{
    EXPECT_EQ(videoFrameBudgetFailure(64, 48), nullptr);
    EXPECT_EQ(videoFrameBudgetFailure(4096, 4096), nullptr) << "exactly 64 MiB as a texture";
    EXPECT_STREQ(videoFrameBudgetFailure(9000, 8000), "frame dimensions exceed the decoded pixel budget");
    EXPECT_STREQ(videoFrameBudgetFailure(0, 48), "frame dimensions exceed the decoded pixel budget");
    EXPECT_STREQ(videoFrameBudgetFailure(64, -2), "frame dimensions exceed the decoded pixel budget");
    EXPECT_STREQ(videoFrameBudgetFailure(4097, 4096), "frame exceeds the video texture byte budget");
    EXPECT_STREQ(videoFrameBudgetFailure(2147483647, 2147483647), "frame dimensions exceed the decoded pixel budget");
}

TEST(VideoFrameTiming, DurationsAndDisplayTimes)
{
    EXPECT_FLOAT_EQ(videoFrameDurationMs(512, 1000.0f / 12800.0f, 99.0f), 40.0f) << "the frame's own duration";
    EXPECT_FLOAT_EQ(videoFrameDurationMs(0, 0.078125f, 33.5f), 33.5f) << "the stream's interval";
    EXPECT_FLOAT_EQ(videoFrameDurationMs(0, 0.0f, 0.0f), 20.0f) << "nothing known";
    EXPECT_FLOAT_EQ(videoFrameDurationMs(0, 0.0f, std::numeric_limits<float>::infinity()), 20.0f);

    const std::int64_t none = std::numeric_limits<std::int64_t>::min();
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(-1.0f, 40.0f, none, none, 1.0f, none), 0.0f) << "first, no timestamp";
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(40.0f, 40.0f, none, 0, 1.0f, none), 80.0f) << "counted on";
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(40.0f, 40.0f, 1100, 1000, 1.0f, none), 100.0f) << "from the timestamp";
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(40.0f, 40.0f, 1020, 1000, 1.0f, none), 80.0f) << "not after the previous";
    EXPECT_FLOAT_EQ(videoFrameDisplayMs(-1.0f, 40.0f, 900, 1000, 1.0f, none), 0.0f) << "before the start";
}

TEST(VideoPixelFormats, MappedFormatsGoStraightOthersAreConverted)
{
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_YUV420P), SDL_PIXELFORMAT_IYUV);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_BGRA), SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_RGBA), SDL_PIXELFORMAT_ABGR8888);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_BGR24), SDL_PIXELFORMAT_BGR24);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_UYVY422), SDL_PIXELFORMAT_UYVY);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_YUVJ420P), SDL_PIXELFORMAT_UNKNOWN);
    EXPECT_EQ(textureFormatFor(AV_PIX_FMT_YUV444P), SDL_PIXELFORMAT_UNKNOWN);
    EXPECT_EQ(textureFormatFor(-1), SDL_PIXELFORMAT_UNKNOWN);
}

}  // namespace
