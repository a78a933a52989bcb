/*
 * Checks how a playing track gets its loudness, pan and handle, first on the gain function and the
 * slot table alone, then on real tracks rendered into memory. The fixture tests mostly play
 * constant-value sounds, so a rendered sample is simply the source value times the gains, and
 * several tracks add up. A handle is a slot number plus a generation that moves on when the slot
 * is reused. The exact handles expected here hold because the fixture builds a new sound system
 * for each test. The later tests follow a sound's lifetime through the sweep, the release list and
 * the teardown.
 */
#include "engine/sound/SoundPanning.h"

#include "SoundSystemTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using namespace SoundTest;
// Named: the mixer tests' Frame can be in reach too when files are compiled together.
using SoundTest::Frame;

TEST(SoundPanningTest, DistanceFalloffAndPan)
{
    struct Case {
        float volume;
        bool positional;
        float x;
        float y;
        float gain;
        bool stereo;
        float left;
        float right;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The positional rows fit gain = volume * 0.5 / sqrt(1 + d*d), with pan sides sqrt(1 - p) and
    // sqrt(1 + p) where p = x / sqrt(1 + d*d). For volume 2 at (3, 4), d is 5, so the gain is 1 /
    // sqrt(26) = 0.19612, p is 0.58835 and the sides are 0.6416 and 1.2603. The squares of the
    // sides add up to 2, so panning moves the power without changing it.
    const Case cases[] = {
        {0.8f, false, 300.0f, 0.0f, 0.8f, false, 1.0f, 1.0f},     // position ignored
        {1.0f, true, 0.0f, 0.0f, 0.5f, true, 1.0f, 1.0f},         // at the listener: half, centred
        {1.0f, true, 10.0f, 0.0f, 0.0497519f, true, 0.0704469f, 1.4124585f},
        {1.0f, true, -10.0f, 0.0f, 0.0497519f, true, 1.4124585f, 0.0704469f},
        {1.0f, true, 0.0f, 10.0f, 0.0497519f, true, 1.0f, 1.0f},  // straight ahead
        {2.0f, true, 3.0f, 4.0f, 0.1961161f, true, 0.6416008f, 1.2602977f},
        {1.0f, true, 6000.0f, 0.0f, 0.0001f, true, 0.0f, 1.4142135f},  // far away
        {1.0f, true, 0.0f, 5001.0f, 0.0001f, true, 1.0f, 1.0f},
        {-1.0f, true, 0.0f, 0.0f, 0.0f, true, 1.0f, 1.0f},       // never negative
        {nan, false, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " at " << c.x << ", " << c.y);
        const TrackGains gains = computeTrackGains(c.volume, c.positional, c.x, c.y);
        // The tolerance is tight enough to prove the floor on the gain: at distance 6000 the plain
        // falloff would give 0.0000833, which is more than 1e-5 away from the expected 0.0001.
        EXPECT_NEAR(gains.gain, c.gain, 1e-5f);
        EXPECT_EQ(gains.stereo, c.stereo);
        EXPECT_NEAR(gains.left, c.left, 2e-3f);
        EXPECT_NEAR(gains.right, c.right, 2e-3f);
    }
}

TEST(SoundChannelTableTest, GenerationsSkipZero)
{
    EXPECT_EQ(SoundChannelTable::nextGeneration(1), 2u);
    // The counter wraps from its maximum to 1, not 0, so a handle with generation 0 can't match a
    // live slot.
    EXPECT_EQ(SoundChannelTable::nextGeneration(std::numeric_limits<std::uint64_t>::max()), 1u);

    SoundChannelTable table;
    const SoundChannel first = table.insert(std::make_unique<SoundChannelState>());
    const SoundChannel second = table.insert(std::make_unique<SoundChannelState>());
    EXPECT_EQ(first, (SoundChannel{0, 1}));
    EXPECT_EQ(second, (SoundChannel{1, 1}));
    table.release(0);
    EXPECT_EQ(table.find(first), nullptr);
    // Slot 0 is free and slot 1 still taken, so the insert reuses slot 0 with generation 2 instead
    // of growing the table to slot 2.
    const SoundChannel reused = table.insert(std::make_unique<SoundChannelState>());
    EXPECT_EQ(reused, (SoundChannel{0, 2}));
    EXPECT_EQ(table.find(first), nullptr) << "a kept handle never reaches the slot's next track";
    EXPECT_NE(table.find(reused), nullptr);
    // In turn: a default handle, a slot past the end, the live slot 1 with generation 0, and a
    // negative slot. The third has a valid slot, so only the generation check can refuse it.
    for (const SoundChannel foreign : {SoundChannel{}, SoundChannel{7, 1}, SoundChannel{1, 0}, SoundChannel{-5, 1}})
        EXPECT_EQ(table.find(foreign), nullptr);
}

// The handle rules, played out on real tracks.
TEST_F(SoundSystemTest, HandlesCarrySlotAndGeneration)
{
    // A looping sound keeps its tracks alive through any number of rendered frames, so here a
    // track can end only by being stopped or released.
    Sound* loop = constantSound(480, 1000, true);
    const SoundChannel a = sounds->playSoundTrack(loop, "", 1.0f);
    const SoundChannel b = sounds->playSoundTrack(loop, "", 1.0f);
    EXPECT_EQ(a, (SoundChannel{0, 1}));
    EXPECT_EQ(b, (SoundChannel{1, 1}));
    sounds->stopSoundChannel(a);
    EXPECT_FALSE(sounds->isSoundChannelPlaying(a));
    const SoundChannel c = sounds->playSoundTrack(loop, "", 1.0f);
    EXPECT_EQ(c, (SoundChannel{0, 2}));

    // The stale handle reaches nothing in its old slot.
    sounds->stopSoundChannel(a);
    // If this call reached slot 0 by number alone it would mute `c`, and the render below would
    // give 1000 instead of 1000 + 1000.
    sounds->setSoundChannelVolume(a, 0.0f);
    EXPECT_FALSE(sounds->pauseSoundChannel(a));
    EXPECT_FALSE(sounds->isSoundChannelPlaying(a));
    EXPECT_TRUE(sounds->isSoundChannelPlaying(c));
    EXPECT_EQ(renderOne().left, 2000) << "both tracks still play at full volume";
    // Releasing a sound also ends the tracks that still play it, so `b` and `c` stop without being
    // stopped by hand.
    sounds->releaseSound(loop);
    EXPECT_FALSE(sounds->isSoundChannelPlaying(b));
    EXPECT_FALSE(sounds->isSoundChannelPlaying(c));
}

TEST_F(SoundSystemTest, TracksPlayAtTheirGainAndPosition)
{
    struct Case {
        float volume;
        bool positional;
        float x;
        float y;
        int left;
        int right;
    };
    // Each side is 10000 * gain * pan side. At x = 10 that is 10000 * 0.0497519 * 1.4124585 =
    // 702.7 on the right and 35.05 on the left. At x = 9000 the gain floor leaves 10000 * 0.0001 *
    // 1.414 = 1.4, hence the 1.
    const Case cases[] = {
        {0.5f, false, 0.0f, 0.0f, 5000, 5000},
        {1.0f, true, 0.0f, 0.0f, 5000, 5000},
        {1.0f, true, 10.0f, 0.0f, 35, 703},
        {1.0f, true, -10.0f, 0.0f, 703, 35},
        {1.0f, true, 9000.0f, 0.0f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " at " << c.x);
        Sound* sound = constantSound(480, 10000, true, c.positional);
        const SoundChannel channel = sounds->playSoundAt(sound, "", c.x, c.y, c.volume);
        ASSERT_FALSE(channel.isNone());
        const Frame frame = renderOne();
        EXPECT_NEAR(frame.left, c.left, 1);
        EXPECT_NEAR(frame.right, c.right, 1);
        // The sound loops, so without this release its track would be added to the next case's
        // frame.
        sounds->releaseSound(sound);
    }
}

TEST_F(SoundSystemTest, PositionAndVolumeChangesApplyToThePlayingTrack)
{
    Sound* sound = constantSound(480, 10000, true, true);
    const SoundChannel channel = sounds->playSoundAt(sound, "", 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(renderOne().left, 5000);
    sounds->setSoundChannelPosition(channel, -10.0f, 0.0f);
    EXPECT_NEAR(renderOne().left, 703, 1);
    // The new volume scales the gain of the position set before it: half of 702.7 is about 351,
    // within one of the expected 352.
    sounds->setSoundChannelVolume(channel, 0.5f);
    EXPECT_NEAR(renderOne().left, 352, 1);
    sounds->releaseSound(sound);
}

TEST_F(SoundSystemTest, PausedTracksAreSilentAndStillCountAsPlaying)
{
    Sound* sound = constantSound(480, 1000, true);
    const SoundChannel channel = sounds->playSoundTrack(sound, "", 1.0f);
    ASSERT_TRUE(sounds->pauseSoundChannel(channel));
    // Pausing reports true only when it changes a running track, so a second call on the same
    // handle gives false.
    EXPECT_FALSE(sounds->pauseSoundChannel(channel)) << "already paused";
    EXPECT_TRUE(allSilent(render(256)));
    EXPECT_TRUE(sounds->isSoundChannelPlaying(channel));
    sounds->sweepFinishedTracks();
    EXPECT_TRUE(sounds->isSoundChannelPlaying(channel)) << "the sweep keeps paused tracks";
    sounds->resumeSoundChannel(channel);
    EXPECT_EQ(renderOne().left, 1000);
    sounds->releaseSound(sound);
}

TEST_F(SoundSystemTest, EndedOneShotsAreReleased)
{
    Sound* sound = constantSound(100, 1000, false);
    const SoundChannel asked = sounds->playSoundTrack(sound, "", 1.0f);
    const SoundChannel swept = sounds->playSoundTrack(sound, "", 1.0f);
    EXPECT_TRUE(sounds->isSoundChannelPlaying(asked));
    // 400 frames run well past the 100-frame sounds, so both tracks end in this render. `asked` is
    // queried before the sweep and `swept` only after it, which covers both ways of noticing the
    // end.
    render(400);
    EXPECT_FALSE(sounds->isSoundChannelPlaying(asked)) << "a finished one-shot neither plays nor pauses";
    sounds->sweepFinishedTracks();
    EXPECT_FALSE(sounds->isSoundChannelPlaying(swept));
    // Both slots were released, so their generations moved on.
    EXPECT_EQ(sounds->playSoundTrack(sound, "", 1.0f), (SoundChannel{0, 2}));
    EXPECT_EQ(sounds->playSoundTrack(sound, "", 1.0f), (SoundChannel{1, 2}));
    sounds->releaseSound(sound);
}

TEST_F(SoundSystemTest, SoundsThatCannotPlayGiveNoChannel)
{
    EXPECT_TRUE(sounds->playSoundTrack(nullptr, "", 1.0f).isNone());
    EXPECT_TRUE(sounds->playSoundAt(nullptr, "", 1.0f, 1.0f, 1.0f).isNone());
    Sound undecoded;  // no mixer audio
    EXPECT_TRUE(sounds->playSoundTrack(&undecoded, "", 1.0f).isNone());

    // This second system is never given a mixer. It can't load a sound either, so the play check
    // below borrows one from the fixture's system, which also has to release it.
    SoundSystem withoutMixer(files.access());
    const Bytes wav = constantWav(100, 1, 1);
    EXPECT_EQ(withoutMixer.loadSoundFromMemory(wav.data(), static_cast<std::int64_t>(wav.size()), false, false),
              nullptr);
    Sound* sound = constantSound(100, 1, false);
    EXPECT_TRUE(withoutMixer.playSoundTrack(sound, "", 1.0f).isNone());
    sounds->releaseSound(sound);
    sounds->releaseSound(nullptr);  // logged, nothing else
}

TEST_F(SoundSystemTest, OneShotsHandedOverAreFreedWhenTheirChannelEnds)
{
    Sound* sound = constantSound(100, 1000, false);
    Sound* other = constantSound(100, 1000, false);
    const SoundChannel channel = sounds->playSoundTrack(sound, "", 1.0f);
    const SoundChannel second = sounds->playSoundTrack(sound, "", 1.0f);
    const SoundChannel otherChannel = sounds->playSoundTrack(other, "", 1.0f);

    EXPECT_FALSE(sounds->releaseSoundWhenChannelEnds(nullptr, channel));
    EXPECT_FALSE(sounds->releaseSoundWhenChannelEnds(sound, SoundChannel{}));
    // The slot is right but the generation is one that has not been handed out yet, so the handle
    // matches no track.
    EXPECT_FALSE(sounds->releaseSoundWhenChannelEnds(sound, SoundChannel{channel.slot, channel.generation + 1}));
    EXPECT_TRUE(sounds->releaseSoundWhenChannelEnds(sound, channel));
    EXPECT_FALSE(sounds->releaseSoundWhenChannelEnds(sound, channel)) << "the same channel twice";
    // `second` does play `sound`, but the sound is already on the list; a second entry would have
    // it freed twice. A channel is likewise accepted once only.
    EXPECT_FALSE(sounds->releaseSoundWhenChannelEnds(sound, second)) << "the same sound twice";
    EXPECT_FALSE(sounds->releaseSoundWhenChannelEnds(other, channel)) << "the same channel for another sound";
    EXPECT_TRUE(sounds->releaseSoundWhenChannelEnds(other, otherChannel));
    EXPECT_EQ(sounds->releaseListSize(), 2u);

    sounds->releaseFinishedOneShotSounds();
    EXPECT_EQ(sounds->releaseListSize(), 2u) << "still playing";
    // A stopped channel counts as ended just like one that played out, so the next pass frees
    // `other` and leaves `sound`, whose track has not been rendered yet.
    sounds->stopSoundChannel(otherChannel);
    sounds->releaseFinishedOneShotSounds();
    EXPECT_EQ(sounds->releaseListSize(), 1u);
    render(400);
    sounds->releaseFinishedOneShotSounds();
    EXPECT_EQ(sounds->releaseListSize(), 0u);  // the leak checker sees both freed
    EXPECT_FALSE(sounds->isSoundChannelPlaying(second));
}

TEST_F(SoundSystemTest, SoundVolumeReachesNamedTracksOnly)
{
    Sound* named = constantSound(480, 1000, true);
    Sound* unnamed = constantSound(480, 100, true);
    sounds->playSoundTrack(named, "effect", 1.0f);
    sounds->playSoundTrack(unnamed, "", 1.0f);
    EXPECT_EQ(renderOne().left, 1100);
    sounds->setSoundVolume(0.25f);
    EXPECT_EQ(sounds->getSoundVolume(), 0.25f);
    // Only the track named "effect" is scaled: 1000 * 0.25 + 100 = 350. Scaling both would give
    // 275.
    EXPECT_EQ(renderOne().left, 350);
    sounds->releaseSound(named);
    sounds->releaseSound(unnamed);
}

TEST_F(SoundSystemTest, StopAllKeepsTheMusic)
{
    const Bytes music = constantWav(480, 100, 100);
    ASSERT_NE(sounds->music().load(music.data(), static_cast<std::int64_t>(music.size())), nullptr);
    const SoundChannel musicChannel = sounds->music().play();
    Sound* effect = constantSound(480, 1000, true);
    const SoundChannel effectChannel = sounds->playSoundTrack(effect, "", 1.0f);
    sounds->stopAllSoundsExceptMusic();
    EXPECT_TRUE(sounds->isSoundChannelPlaying(musicChannel));
    EXPECT_FALSE(sounds->isSoundChannelPlaying(effectChannel));
    // 100 is the music's own sample value, so nothing of the effect's 1000 is left in the mix.
    EXPECT_EQ(renderOne().left, 100);
    // Stopping the tracks does not free the sound; whoever loaded it still has to release it.
    sounds->releaseSound(effect);
}

TEST_F(SoundSystemTest, TeardownFreesEverythingAndStopsPlaying)
{
    // One second of audio at 48000 Hz, and nothing is rendered before the teardown, so the sound
    // is still waiting on the release list when the system is destroyed.
    Sound* handedOver = constantSound(48000, 1000, false);
    const SoundChannel channel = sounds->playSoundTrack(handedOver, "", 1.0f);
    ASSERT_TRUE(sounds->releaseSoundWhenChannelEnds(handedOver, channel));
    // The file is stored under sound/ but preloaded by its bare name, which puts an entry in the
    // cache for the teardown to empty.
    files.add("sound/a.wav", constantWav(100, 1, 1));
    ASSERT_TRUE(sounds->preloadSound("a.wav"));
    const Bytes music = constantWav(480, 100, 100);
    sounds->music().load(music.data(), static_cast<std::int64_t>(music.size()));
    sounds->music().play();

    sounds->destroySoundSystem();
    EXPECT_FALSE(sounds->hasMixer());
    EXPECT_EQ(sounds->releaseListSize(), 0u);
    EXPECT_EQ(sounds->cachedBytes(), 0);
    EXPECT_FALSE(sounds->isSoundChannelPlaying(channel));
    sounds->destroySoundSystem();  // a second run finds nothing to do
    // The music is released with the system; the leak checker sees the rest.
}

}  // namespace
