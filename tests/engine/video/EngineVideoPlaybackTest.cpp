// Playing videos of every container the game uses: opening, the end time
// against the container's duration, pause, resume, seeking the clock,
// rewinding, looping, the catch-up rule after a stall and the sound
// through the mixer.
#include "VideoTestSupport.h"

#include "engine/audio/MixerStream.h"


namespace {

using VideoTest::VideoEngineTest;

// The tests play short clips against a hand-driven clock and check when they end, what time they
// report and what the mixer hears. playVideo starts the clock and fills the queues, and each
// updateVideo takes in the time passed since the last one, at most 200 ms of it. A clip ends when
// its end time is reached, and then it either starts over while loops remain or clears its queues
// and counts as finished. A finished or stopped video stays open until closeVideo or the teardown
// of the video system.
struct ContainerCase {
    const char* clip;
    bool hasVideo;
    bool hasAudio;
};

constexpr float kFrameMs = 40.0f;  // the clips run at 25 frames a second
// The end can be noticed up to one step late, which is why the tolerances on measured playing time
// add this to a frame.
constexpr float kStepMs = 10.0f;

TEST_F(VideoEngineTest, EveryContainerPlaysToItsDuration)
{
    // The clips with only a picture or only sound show that either stream can set the end time on
    // its own.
    const ContainerCase cases[] = {
        {"both.mp4", true, true},  {"picture.avi", true, false}, {"tone.mp4", false, true},
        {"both.wmv", true, true},  {"both.mpg", true, true},
    };
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.clip);
        VideoStream* video = openClip(c.clip);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->video.ready, c.hasVideo);
        EXPECT_EQ(video->audio.ready, c.hasAudio);
        EXPECT_FALSE(engine.isVideoFinished(video));
        EXPECT_EQ(engine.getVideoTime(video), 0.0) << "time stands still until played";

        engine.playVideo(video);
        EXPECT_TRUE(video->playing);
        EXPECT_EQ(video->frames.empty(), !c.hasVideo) << "the first frames are buffered at once";
        const float endedAfter = playUntilFinished(video, kStepMs);
        // The expected length is read from the clip itself and not from the engine. It must be
        // positive, or a failed probe could be taken for a very short clip.
        const double probed = VideoFixtures::probeDurationMs(VideoFixtures::clip(c.clip));
        ASSERT_GT(probed, 0.0);
        EXPECT_NEAR(endedAfter, probed, kFrameMs + kStepMs);
        // The stored end time does not depend on the clock steps, so one frame of tolerance is
        // enough here.
        EXPECT_NEAR(video->endTimeMs, probed, kFrameMs);
        EXPECT_TRUE(video->frames.empty()) << "the queues are cleared at the end";
        EXPECT_TRUE(engine.updateVideo(video)) << "a finished video still updates";
        EXPECT_TRUE(engine.isVideoFinished(video));
        engine.closeVideo(video);
    }
    EXPECT_TRUE(engine.openVideos().empty());
}

TEST_F(VideoEngineTest, AVideoClosedByTeardownIsNotClosedAgainByItsHolder)
{
    VideoStream* video = openClip("both.mp4");
    ASSERT_NE(video, nullptr);
    // From here on the pointer is stale: the test may hand it to closeVideo but must not read
    // through it.
    engine.destroyVideoSystem();
    EXPECT_TRUE(engine.openVideos().empty());
    // The holder's late close must neither touch nor free the handle again
    // (the sanitizers report it if it does).
    engine.closeVideo(video);
    EXPECT_TRUE(engine.openVideos().empty());
}

TEST_F(VideoEngineTest, PauseResumeSeekAndRewind)
{
    VideoStream* video = openClip("both.mp4");
    ASSERT_NE(video, nullptr);
    engine.playVideo(video);
    clock->advance(100);
    engine.updateVideo(video);
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 100.0);

    engine.pauseVideo(video);
    // Pauses are not counted: after two of them, the single resume below has to start the clock
    // again.
    engine.pauseVideo(video);
    EXPECT_TRUE(video->audioOut->isPaused());
    clock->advance(500);
    engine.updateVideo(video);
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 100.0) << "paused twice, time stands";
    engine.resumeVideo(video);
    EXPECT_FALSE(video->audioOut->isPaused());
    clock->advance(50);
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 150.0) << "one resume runs it again";

    EXPECT_FLOAT_EQ(engine.seekVideoClock(*video, 600.0f), 600.0f);
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 600.0);
    // The last update saw 100 ms, so the jump to 600 is cut back to 100 + 200 = 300. The seek
    // itself shows 600 until an update runs.
    engine.updateVideo(video);
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 300.0) << "a jump ahead catches up 200 ms per step too";
    engine.drawVideo(video);
    ASSERT_FALSE(video->frames.empty());
    // At 300 ms the frame for 280 is due, 7 * 40, and the next one comes at 320.
    EXPECT_FLOAT_EQ(video->frames.front().displayMs, 280.0f) << "frames before the due one are dropped by the draw";

    engine.rewindVideo(video);
    EXPECT_TRUE(video->playing) << "rewinding keeps it playing";
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 0.0);
    ASSERT_FALSE(video->frames.empty());
    EXPECT_FLOAT_EQ(video->frames.front().displayMs, 0.0f) << "decoding starts over";
    const float endedAfter = playUntilFinished(video, kStepMs);
    EXPECT_NEAR(endedAfter, 1000.0f, kFrameMs + kStepMs);

    // Stopped videos stay open and finished; playing starts them again.
    engine.rewindVideo(video);
    engine.playVideo(video);
    engine.stopVideo(video);
    EXPECT_TRUE(engine.isVideoFinished(video));
    EXPECT_TRUE(video->frames.empty());
    engine.closeVideo(video);
}

TEST_F(VideoEngineTest, LoopCountsPlayAgainAndAgain)
{
    VideoStream* video = openClip("picture.avi");
    ASSERT_NE(video, nullptr);
    // The loop count gives the extra plays: 2 means three plays of a second each, and the
    // tolerance is tripled with them.
    engine.setVideoLoopCount(video, 2);
    engine.playVideo(video);
    const float endedAfter = playUntilFinished(video, kStepMs);
    EXPECT_NEAR(endedAfter, 3000.0f, 3 * (kFrameMs + kStepMs)) << "two loops play three times";
    EXPECT_EQ(video->loops, 0);

    engine.rewindVideo(video);
    // The count was used up by the first run, so it has to be set again before the endless case.
    engine.setVideoLoopCount(video, -1);
    engine.playVideo(video);
    // playUntilFinished gives a negative result when its limit runs out first. The limit of 5500
    // ms is past the end of the fifth play, so several restarts are covered.
    EXPECT_LT(playUntilFinished(video, 20.0f, 5500.0f), 0.0f) << "-1 never finishes";
    EXPECT_TRUE(video->playing);
    engine.closeVideo(video);
}

TEST_F(VideoEngineTest, AfterAStallTheClockCatchesUpByAtMost200Ms)
{
    VideoStream* video = openClip("both.mp4");
    ASSERT_NE(video, nullptr);
    engine.playVideo(video);
    clock->advance(100);
    engine.updateVideo(video);
    // The clock stands at 2100 ms, but the video moves from 100 only to 300. The other 1800 ms are
    // dropped for good, as the next update without new time shows.
    clock->advance(2000);
    engine.updateVideo(video);
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 300.0);
    engine.updateVideo(video);
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 300.0) << "no time passed since";
    // 150 ms is under the limit and passes whole: 300 + 150 = 450.
    clock->advance(150);
    engine.updateVideo(video);
    EXPECT_DOUBLE_EQ(engine.getVideoTime(video), 450.0) << "normal steps pass unchanged";
    engine.closeVideo(video);
}

TEST_F(VideoEngineTest, SoundPlaysThroughTheMixerAtTheMusicGain)
{
    VideoStream* video = openClip("both.mp4");
    ASSERT_NE(video, nullptr);
    engine.playVideo(video);
    ASSERT_NE(video->audioOut, nullptr);
    EXPECT_EQ(video->audioOut->rate(), 22050);
    EXPECT_GE(video->queuedAudioMs, 500.0f) << "half a second of sound ahead of the clock";
    EXPECT_GT(loudestSample(2205), 1000) << "the tone is heard";

    // The gain is set on the engine and not on the video, yet it must reach a video that is
    // already open and playing.
    engine.setVideoAudioGain(0.0f);
    EXPECT_EQ(video->volume, 0.0f);
    EXPECT_EQ(loudestSample(2205), 0) << "the music volume silences it";
    // Full gain has to come back before the pause, or the silence checked next could still be the
    // work of the gain.
    engine.setVideoAudioGain(1.0f);
    engine.pauseVideo(video);
    EXPECT_EQ(loudestSample(2205), 0) << "a paused video is silent";
    engine.resumeVideo(video);
    // The tone returns after the resume, whereas stopping, checked next, leaves nothing queued to
    // play.
    EXPECT_GT(loudestSample(2205), 1000);
    engine.stopVideo(video);
    EXPECT_EQ(video->audioOut->queuedBytes(), 0) << "stopping drops the queued sound";
    EXPECT_EQ(loudestSample(2205), 0);
    engine.closeVideo(video);
}

}  // namespace
