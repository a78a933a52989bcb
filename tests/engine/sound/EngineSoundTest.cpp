// Sound and music through the Engine facade over a running engine (dummy
// audio driver): start-up opens the mixer, one-shots from memory are freed
// by the frame end, and the music pauses in the background.
#include "engine/Engine.h"
#include "platform/config/Config.h"

#include "AudioDevice.h"
#include "SoundFixtures.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace {

using SoundFixtures::Bytes;
using TestSupport::waitUntil;

// SDL copies the event into its queue, so a local is enough. Zeroing it first keeps the unused
// fields defined. Nothing reacts until a later prepareFrame, which is why the tests run frames
// after pushing.
void pushLifecycleEvent(Uint32 type)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    SDL_PushEvent(&event);
}

class EngineSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("sound test", 800, 600, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution,
                              0),
                  0);
    }
    // The engine is a single shared instance, so volumes changed by one test would reach the next,
    // and the first test expects both to be 1.
    void TearDown() override
    {
        engine.setSoundVolume(1.0f);
        engine.setMusicVolume(1.0f);
        engine.shutdown();
    }

    // The length in seconds is frames / 22050, so 22050 frames last one second.
    static Bytes tone(int frames)
    {
        return SoundFixtures::makeWav(22050, 2, SoundFixtures::sine(22050, 2, 440, frames, 8000, {0, 1}));
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(EngineSoundTest, OneShotsFromMemoryPlayUntilTheyEnd)
{
    EXPECT_EQ(engine.getSoundVolume(), 1.0f);
    EXPECT_EQ(engine.getMusicVolume(), 1.0f);
    const Bytes wav = tone(1102);  // 50 ms
    const SoundChannel channel =
        engine.playSoundFromMemory(wav.data(), static_cast<std::int64_t>(wav.size()), true, 0.0f, 0.0f, -1.0f);
    ASSERT_FALSE(channel.isNone());
    EXPECT_TRUE(waitUntil([&] { return !engine.isSoundChannelPlaying(channel); }, 60000));
    // The sound's end alone does not free it; a whole frame has to pass after the channel has
    // stopped.
    engine.prepareFrame();
    engine.presentFrame();  // frees the sound; the leak checker would see it otherwise

    const Bytes broken(100, 7);
    EXPECT_TRUE(engine.playSoundFromMemory(broken.data(), 100, false, 0.0f, 0.0f, 1.0f).isNone());
    Sound* sound = engine.loadLoopSoundFromMemory(wav.data(), static_cast<std::int64_t>(wav.size()));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->loop);
    EXPECT_TRUE(sound->positional);
    EXPECT_EQ(sound->spec.freq, 22050);
    // A sound loaded this way belongs to the caller and must be handed back, unlike the one-shot
    // above.
    engine.releaseSound(sound);
}

TEST_F(EngineSoundTest, MusicPausesInTheBackgroundAndResumesOnReturn)
{
    const Bytes wav = tone(22050);
    ASSERT_NE(engine.loadMusic(wav.data(), static_cast<std::int64_t>(wav.size())), nullptr);
    const SoundChannel music = engine.playLoadedMusic();
    ASSERT_FALSE(music.isNone());
    Sound* effect = engine.loadLoopSoundFromMemory(wav.data(), static_cast<std::int64_t>(wav.size()));
    const SoundChannel effectChannel = engine.playSound(effect);
    // The effect and the music play at the same time here, so the two checks below show that only
    // the effect is stopped.
    engine.stopAllSoundsExceptMusic();
    EXPECT_FALSE(engine.isSoundChannelPlaying(effectChannel));
    EXPECT_TRUE(engine.isSoundChannelPlaying(music));
    engine.releaseSound(effect);

    pushLifecycleEvent(SDL_EVENT_WILL_ENTER_BACKGROUND);
    pushLifecycleEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
    engine.prepareFrame();
    // pauseMusic serves as a probe: it returns true only if it really paused playing music. False
    // here means the music was already paused.
    EXPECT_FALSE(engine.pauseMusic()) << "the background switch paused it already";

    pushLifecycleEvent(SDL_EVENT_WILL_ENTER_FOREGROUND);
    pushLifecycleEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
    engine.prepareFrame();
    engine.prepareFrame();
    // This probe has a lasting effect: it leaves the music paused by the game, which is the
    // starting state the second round trip needs.
    EXPECT_TRUE(engine.pauseMusic()) << "resumed on the return";

    // Music the game paused stays paused through a round trip.
    pushLifecycleEvent(SDL_EVENT_DID_ENTER_BACKGROUND);
    engine.prepareFrame();
    pushLifecycleEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
    engine.prepareFrame();
    engine.prepareFrame();
    EXPECT_FALSE(engine.pauseMusic()) << "still paused";
    engine.resumeMusic();
    EXPECT_TRUE(engine.pauseMusic());
    engine.stopMusic();
    EXPECT_FALSE(engine.isSoundChannelPlaying(music));
}

// The settings read and write the engine's volumes while it runs, and keep
// them after it stops.
TEST_F(EngineSoundTest, SettingsReachTheEngineVolumes)
{
    EXPECT_FLOAT_EQ(Config::setMusicVolume(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Config::setSoundVolume(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(engine.getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(engine.getSoundVolume(), 0.5f);
    // The change goes the other way here, past Config. After the shutdown Config must therefore
    // report 0.75, not the 0.5 it was given itself.
    engine.setSoundVolume(0.75f);
    EXPECT_FLOAT_EQ(Config::getSoundVolume(), 0.75f);
    engine.shutdown();
    EXPECT_FLOAT_EQ(Config::getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(Config::getSoundVolume(), 0.75f);
    // Config keeps its values beyond the shutdown, so they are put back here for later tests.
    Config::setMusicVolume(1.0f);
    Config::setSoundVolume(1.0f);
}

}  // namespace
