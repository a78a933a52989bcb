/*
 * Plays the sound system's two music tracks and compares the rendered sample values. Each track is
 * loaded with a WAV of one constant value, so the level of a single frame tells which tracks are
 * playing and how loudly. A track is loaded, then played, and then changed through its volume,
 * pause or stop, or through the sound system's background switch, which acts on both tracks.
 */
#include "SoundSystemTestSupport.h"

namespace {

using namespace SoundTest;
// Named: the mixer tests' Frame can be in reach too when files are compiled together.
using SoundTest::Frame;

class MusicTest : public SoundSystemTest {
protected:
    void loadMusic(MusicTrack& track, int frames, std::int16_t value)
    {
        const Bytes wav = constantWav(frames, value, value);
        ASSERT_NE(track.load(wav.data(), static_cast<std::int64_t>(wav.size())), nullptr);
    }
};

TEST_F(MusicTest, MusicLoopsAtItsVolume)
{
    loadMusic(sounds->music(), 480, 8000);
    sounds->music().setVolume(0.5f);
    const SoundChannel channel = sounds->music().play();
    ASSERT_FALSE(channel.isNone());
    const std::vector<Frame> frames = render(4800);  // ten times its length
    EXPECT_EQ(frames[100].left, 4000);
    EXPECT_EQ(frames[4799].left, 4000);
    sounds->music().setVolume(0.25f);
    EXPECT_EQ(renderOne().right, 2000);
    EXPECT_EQ(sounds->music().volume(), 0.25f);

    sounds->music().stop();
    EXPECT_FALSE(sounds->isSoundChannelPlaying(channel));
    EXPECT_NE(sounds->music().sound(), nullptr) << "stopping keeps the music loaded";
    EXPECT_FALSE(sounds->music().play().isNone());
}

TEST_F(MusicTest, TheSecondTrackPlaysOnce)
{
    loadMusic(sounds->secondMusic(), 480, 8000);
    const SoundChannel channel = sounds->secondMusic().play();
    render(1000);
    EXPECT_FALSE(sounds->isSoundChannelPlaying(channel));
}

TEST_F(MusicTest, TheBackgroundPausesAndResumesTheMusic)
{
    loadMusic(sounds->music(), 480, 8000);
    // At 48000 frames this track outlasts the test although it does not loop. Its value of 100
    // shows up beside 8000, so 8100 means both tracks play.
    loadMusic(sounds->secondMusic(), 48000, 100);
    sounds->music().play();
    sounds->secondMusic().play();
    EXPECT_EQ(renderOne().left, 8100);

    sounds->pauseMusicForBackground();
    EXPECT_TRUE(allSilent(render(500)));
    sounds->resumeMusicAfterBackground();
    EXPECT_EQ(renderOne().left, 8100);

    // Music the game paused itself stays paused after the return.
    ASSERT_TRUE(sounds->music().pause());
    // Only the second track is playing at this point. The return must resume just what this call
    // paused, which leaves 100.
    sounds->pauseMusicForBackground();
    sounds->resumeMusicAfterBackground();
    EXPECT_EQ(renderOne().left, 100);
    sounds->music().resume();
    EXPECT_EQ(renderOne().left, 8100);
}

TEST_F(MusicTest, LoadingNewMusicReplacesTheOld)
{
    loadMusic(sounds->music(), 480, 8000);
    const SoundChannel old = sounds->music().play();
    loadMusic(sounds->music(), 480, 500);
    EXPECT_FALSE(sounds->isSoundChannelPlaying(old)) << "the old music stopped with its release";
    EXPECT_TRUE(sounds->music().channel().isNone());
    EXPECT_TRUE(sounds->music().sound()->loop);
    EXPECT_FALSE(sounds->music().sound()->positional);
    sounds->music().play();
    EXPECT_EQ(renderOne().left, 500);

    const Bytes broken(64, 1);
    // A failed load still drops the previous music, so the track ends up empty and cannot play.
    EXPECT_EQ(sounds->music().load(broken.data(), static_cast<std::int64_t>(broken.size())), nullptr);
    EXPECT_EQ(sounds->music().sound(), nullptr);
    EXPECT_TRUE(sounds->music().play().isNone());
}

}  // namespace
