/*
 * Drives the mixer through the default playback device, where SDL's audio thread pulls the samples
 * while the test thread makes control calls. The device tests first bring up the audio subsystem,
 * then open a mixer, load a short tone and create tracks from it. Because the timing belongs to
 * the device, they check track states and waits with generous limits, not sample values.
 */
#include "engine/audio/Mixer.h"

#include "AudioDevice.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using TestSupport::AudioSubsystem;
using TestSupport::waitUntil;

// A sawtooth with the same value on both channels. It climbs from -5000 to 4900 in steps of 100
// and starts again after 100 frames, so it repeats at 220.5 Hz.
std::shared_ptr<const MixerAudio> shortTone(Mixer& mixer, int frames)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>((i % 100) * 100 - 5000);
        samples.push_back(value);
        samples.push_back(value);
    }
    const SDL_AudioSpec spec{SDL_AUDIO_S16, 2, 22050};
    return mixer.loadRawAudio(samples.data(), samples.size() * sizeof(std::int16_t), spec);
}

TEST(MixerDeviceTest, PlaysOnTheDefaultDevice)
{
    AudioSubsystem sdlAudio;
    ASSERT_TRUE(sdlAudio.ok()) << SDL_GetError();
    auto mixer = Mixer::openDefaultPlaybackDevice();
    ASSERT_NE(mixer, nullptr) << SDL_GetError();
    EXPECT_GT(mixer->outputRate(), 0);

    auto audio = shortTone(*mixer, 2205);  // 0.1 s
    ASSERT_NE(audio, nullptr);
    auto oneShot = mixer->createTrack();
    auto loop = mixer->createTrack();
    ASSERT_NE(oneShot, nullptr) << SDL_GetError();
    ASSERT_NE(loop, nullptr) << SDL_GetError();
    ASSERT_TRUE(oneShot->setAudio(audio));
    ASSERT_TRUE(loop->setAudio(audio));
    ASSERT_TRUE(loop->play(MixerTrack::kLoopForever));
    // Paused before the one-shot starts, so the wait below also shows that a paused track doesn't
    // advance to its end or resume by itself.
    ASSERT_TRUE(loop->pause());
    ASSERT_TRUE(oneShot->play(0));
    EXPECT_TRUE(oneShot->isPlaying());

    // The device's own thread pulls the one-shot to its end.
    EXPECT_TRUE(waitUntil([&] { return !oneShot->isPlaying(); }, 60000));
    EXPECT_FALSE(oneShot->isPaused());
    EXPECT_TRUE(loop->isPaused()) << "a paused track stays paused on the device";

    ASSERT_TRUE(loop->resume());
    // Longer than the 0.1 s tone, so a track that didn't loop would have had time to finish.
    SDL_Delay(150);
    EXPECT_TRUE(loop->isPlaying()) << "an endless loop outlasts its audio";
    loop->stop();
    EXPECT_FALSE(loop->isPlaying());
}

// Control calls interleaved with the device's audio thread: a lock taken in
// the wrong order would hang here, a track freed under the audio thread
// would show up in the sanitizer build.
TEST(MixerDeviceTest, ControlCallsWhileTheDevicePlays)
{
    AudioSubsystem sdlAudio;
    ASSERT_TRUE(sdlAudio.ok()) << SDL_GetError();
    auto mixer = Mixer::openDefaultPlaybackDevice();
    ASSERT_NE(mixer, nullptr) << SDL_GetError();
    auto audio = shortTone(*mixer, 441);
    auto other = shortTone(*mixer, 97);
    ASSERT_TRUE(audio && other);

    std::vector<std::unique_ptr<MixerTrack>> tracks;
    for (int round = 0; round < 300; ++round) {
        // Keeps at most eight tracks. The refill comes before the pick below, so the modulo there
        // never divides by zero, even after the erase at the end of a round has emptied the list.
        if (tracks.size() < 8) {
            auto track = mixer->createTrack();
            ASSERT_NE(track, nullptr) << SDL_GetError();
            ASSERT_TRUE(track->setAudio(round % 2 ? audio : other));
            // Multiples of three loop for ever, the other rounds ask for one or two repeats, so
            // tracks end by themselves at different times.
            ASSERT_TRUE(track->play(round % 3 == 0 ? MixerTrack::kLoopForever : round % 3));
            tracks.push_back(std::move(track));
        }
        MixerTrack& track = *tracks[static_cast<std::size_t>(round) % tracks.size()];
        switch (round % 6) {
        case 0: track.pause(); break;
        case 1: track.resume(); break;
        case 2: track.setStereoGains(0.2f, 1.3f); break;
        // Replacing the audio stops the track, so it has to be started again.
        case 3: track.setAudio(round % 4 ? audio : other); track.play(1); break;
        case 4: track.stop(); break;
        default: track.isPlaying(); break;
        }
        // Destroys a track that may still be playing on the audio thread.
        if (round % 7 == 0)
            tracks.erase(tracks.begin() + round % static_cast<int>(tracks.size()));
        // Gives the audio thread time to run between bursts of calls.
        if (round % 50 == 0)
            SDL_Delay(2);
    }
    mixer.reset();  // closes the device under tracks that still exist
    for (const auto& track : tracks)
        EXPECT_FALSE(track->isPlaying());
}

TEST(MixerDeviceTest, OpeningWithoutTheAudioSubsystemFails)
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        GTEST_SKIP() << "another test left SDL's audio running";
    // Emptied first so that the message checked below must come from the failed open.
    SDL_ClearError();
    EXPECT_EQ(Mixer::openDefaultPlaybackDevice(), nullptr);
    EXPECT_STRNE(SDL_GetError(), "");
}

}  // namespace
