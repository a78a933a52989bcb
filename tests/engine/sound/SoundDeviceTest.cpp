// The sound system on a real SDL audio device (the dummy driver).
#include "engine/sound/SoundSystem.h"

#include "AudioDevice.h"
#include "SoundFixtures.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <mutex>

namespace {

using TestSupport::AudioSubsystem;
using TestSupport::waitUntil;

TEST(SoundDeviceTest, WithoutSdlAudioTheMixerDoesNotStart)
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        GTEST_SKIP() << "another test left SDL's audio running";
    SoundSystem sounds;
    EXPECT_EQ(sounds.initSound(), 2);
    EXPECT_FALSE(sounds.hasMixer());
}

// The device's audio thread plays a sound to its end while the sound mutex
// is held the whole time: it never waits on that lock.
TEST(SoundDeviceTest, AudioFlowsWhileTheSoundLockIsHeld)
{
    AudioSubsystem audio;
    ASSERT_TRUE(audio.ok()) << SDL_GetError();
    SoundSystem sounds;
    ASSERT_EQ(sounds.initSound(), 0);
    EXPECT_EQ(sounds.initSound(), 0) << "a second start keeps the mixer";
    const auto wav = SoundFixtures::makeWav(22050, 2, SoundFixtures::sine(22050, 2, 440, 2205, 8000, {0, 1}));
    Sound* sound = sounds.loadSoundFromMemory(wav.data(), static_cast<std::int64_t>(wav.size()), false, false);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->durationMs, 100);

    {
        std::lock_guard hold(sounds.mutex());
        const SoundChannel channel = sounds.playSoundTrack(sound, "", 1.0f);
        ASSERT_FALSE(channel.isNone());
        EXPECT_TRUE(waitUntil([&] { return !sounds.isSoundChannelPlaying(channel); }, 60000));
    }
    sounds.releaseSound(sound);
    sounds.destroySoundSystem();
}

}  // namespace
