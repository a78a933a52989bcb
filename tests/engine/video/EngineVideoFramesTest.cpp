// Decoded pictures: the frame queue's count and byte budgets, oversize
// pictures, every kind of pixel upload (straight, planar, converted,
// bottom-up) drawn upright and in the right colours, textures reused for
// later frames, and the drawing rules.
#include "VideoTestSupport.h"

#include "EngineImageFixture.h"

#include <memory>
#include <string>

namespace {

using EngineTest::colourNear;
using EngineTest::kBlue;
using EngineTest::kRed;
using EngineTest::readPixel;
using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using VideoTest::VideoEngineTest;

// The tests open short clips, move a hand-driven clock and look at the frames the engine has
// queued and at the pixels it draws. playVideo buffers the first frames, updateVideo decodes more
// as room appears, and drawVideo shows the frame that is due and releases those before it. A
// decoded frame that finds no room stays pending until the queue can take it. Time moves only when
// a test advances the clock, so queue contents and frame times can be checked exactly.
TEST_F(VideoEngineTest, FramesDecodedFasterThanDueWaitForRoom)
{
    VideoStream* video = openClip("fast.avi");  // a frame every 2.5 ms
    ASSERT_NE(video, nullptr);
    engine.playVideo(video);
    engine.updateVideo(video);
    EXPECT_EQ(video->frames.size(), VideoFrameQueue::kMaxFrames);
    EXPECT_TRUE(video->framePending) << "the 17th waits while none is due";

    // The 17th frame belongs at 16 * 2.5 = 40 ms. At 20 ms it is not due and has to keep waiting,
    // so the decoded count stays at 16.
    clock->advance(20);
    engine.updateVideo(video);
    EXPECT_EQ(video->decodedFrames, 16) << "it waits for its own time";
    // The clock now stands at 40 ms, the pending frame's own time, so decoding can move on.
    clock->advance(20);
    engine.updateVideo(video);
    EXPECT_LE(video->frames.size(), VideoFrameQueue::kMaxFrames);
    EXPECT_GT(video->decodedFrames, 16) << "the pending frame took the place of a frame that is due";
    EXPECT_GT(video->frames.front().displayMs, 0.0f);
    // 80 frames of 2.5 ms last 200 ms. The 40 ms already spent above are added because
    // playUntilFinished counts from its own start.
    EXPECT_NEAR(playUntilFinished(video, 5.0f) + 40.0f, 200.0f, 10.0f) << "ends after its 80 frames";
    engine.closeVideo(video);
}

TEST_F(VideoEngineTest, LargeFramesAreBoundedByTextureBytes)
{
    VideoStream* video = openClip("big.avi");  // 16 MiB per frame
    ASSERT_NE(video, nullptr);
    engine.playVideo(video);
    engine.updateVideo(video);
    // Four frames take 64 MiB. A fifth would make 80 MiB, so it is held as pending although the
    // count limit is far from reached.
    EXPECT_EQ(video->frames.size(), 4u);
    EXPECT_LE(video->frames.bytes(), VideoFrameQueue::kMaxBytes);
    EXPECT_TRUE(video->framePending);
    engine.closeVideo(video);
}

TEST_F(VideoEngineTest, OversizeFramesStopTheVideo)
{
    VideoStream* video = openClip("huge.avi");  // 4200 x 4200: 70 MB as a texture
    ASSERT_NE(video, nullptr);
    // The first frames are decoded inside playVideo, so the failure is logged during that call,
    // before any update.
    CaptureStderr();
    engine.playVideo(video);
    const std::string log = GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("video output failed: frame exceeds the video texture byte budget\n"));
    EXPECT_TRUE(video->error);
    EXPECT_TRUE(engine.isVideoFinished(video));
    EXPECT_FALSE(video->playing);
    engine.playVideo(video);
    EXPECT_FALSE(video->playing) << "a failed video does not start again";
    // The update still reports true for a failed video, so callers must ask isVideoFinished or
    // look at the error flag to learn that it ended.
    EXPECT_TRUE(engine.updateVideo(video));
    EXPECT_TRUE(engine.isVideoFinished(video)) << "no loop brings it back";
    engine.closeVideo(video);
}

TEST_F(VideoEngineTest, PicturesOfEveryUploadPathAreUprightAndTrue)
{
    // Red over blue: the mapped planar format, a format converted to BGRA,
    // and packed rows stored bottom-up.
    for (const char* clip : {"split-mpeg4.mp4", "split-mjpeg.avi", "split-raw.avi"}) {
        SCOPED_TRACE(clip);
        VideoStream* video = openClip(clip);
        ASSERT_NE(video, nullptr);
        engine.playVideo(video);
        ASSERT_FALSE(video->frames.empty());
        // Green is in neither half of the picture, so a spot the video failed to cover cannot pass
        // for red or blue.
        engine.renderClear(0, 255, 0, 255);
        engine.drawVideo(video);
        // One point in each half: a picture drawn upside down would swap the two colours. The
        // tolerance of 40 leaves room for lossy compression and colour conversion.
        EXPECT_TRUE(colourNear(readPixel(320, 100), kRed, 40));
        EXPECT_TRUE(colourNear(readPixel(320, 380), kBlue, 40));
        engine.closeVideo(video);
    }
}

TEST_F(VideoEngineTest, ShownFramesLendTheirTexturesToLaterFrames)
{
    // The mapped planar upload and the converted one, each refilling a
    // texture that was drawn before.
    for (const char* clip : {"split-mpeg4.mp4", "split-mjpeg.avi"}) {
        SCOPED_TRACE(clip);
        VideoStream* video = openClip(clip);
        ASSERT_NE(video, nullptr);
        engine.playVideo(video);
        ASSERT_FALSE(video->frames.empty());
        // A weak pointer lets the test recognise the texture without keeping it alive; if the
        // engine frees it, lock() gives null.
        const std::weak_ptr<SDL_Texture> first = video->frames.front().image;
        bool reused = false;
        // The step limit ends the loop after 50 * 40 ms = 2 seconds of clock time even if the
        // video never finishes.
        for (int step = 0; step < 50 && !engine.isVideoFinished(video); ++step) {
            engine.renderClear(0, 255, 0, 255);
            engine.drawVideo(video);
            EXPECT_TRUE(colourNear(readPixel(320, 100), kRed, 40)) << step;
            EXPECT_TRUE(colourNear(readPixel(320, 380), kBlue, 40)) << step;
            const Image firstTexture = first.lock();
            // More than one frame is required because a lone frame is both front and back, and the
            // first frame would then count as its own reuse.
            if (firstTexture && video->frames.size() > 1 && video->frames.back().image == firstTexture)
                reused = true;
            clock->advance(40);
            engine.updateVideo(video);
        }
        EXPECT_TRUE(reused) << "the first frame's texture came back for a later frame";
        engine.closeVideo(video);
    }
}

TEST_F(VideoEngineTest, DrawingFollowsTheRectangleAndTheClock)
{
    VideoStream* video = openClip("split-mpeg4.mp4");
    ASSERT_NE(video, nullptr);
    // Nothing decoded yet: a black rectangle.
    const Rect area{100, 100, 64, 48};
    engine.setVideoRect(video, &area);
    engine.renderClear(0, 255, 0, 255);
    engine.drawVideo(video);
    EXPECT_TRUE(colourNear(readPixel(120, 120), 0xFF000000u, 2));
    EXPECT_TRUE(colourNear(readPixel(20, 20), 0xFF00FF00u, 2)) << "outside the rectangle";

    engine.playVideo(video);
    engine.drawVideo(video);
    // The rectangle covers rows 100 to 147, so the two halves of the picture meet at row 124: row
    // 110 is red and row 140 blue.
    EXPECT_TRUE(colourNear(readPixel(120, 110), kRed, 40));
    EXPECT_TRUE(colourNear(readPixel(120, 140), kBlue, 40));

    // At 40 ms a frame, the one for 80 ms is due at 90 and the next not until 120. No update is
    // made here, so it is the draw that drops the frames for 0 and 40 ms.
    clock->advance(90);
    engine.drawVideo(video);
    ASSERT_FALSE(video->frames.empty());
    EXPECT_FLOAT_EQ(video->frames.front().displayMs, 80.0f) << "frames before the due one are released";

    // A null rectangle returns the video to the whole screen.
    engine.setVideoRect(video, nullptr);
    EXPECT_TRUE(video->wholeScreen);
    engine.closeVideo(video);
}

}  // namespace
