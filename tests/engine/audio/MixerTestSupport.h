/*
 * Gives the mixer tests a fixture that renders into memory, so output can be checked frame by
 * frame without a sound device. A test loads frames, starts a track and calls render, which is
 * what moves playback forward.
 */
#pragma once

#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace MixerTest {

// Also the default source rate, so audio loaded without a rate needs no conversion and can be
// compared exactly.
constexpr int kRenderRate = 48000;

// Two 16-bit samples, left first, in the interleaved layout the mixer reads and writes. Vectors of
// it are passed as raw samples, so adding a member would break load and render.
struct Frame {
    std::int16_t left;
    std::int16_t right;
    bool operator==(const Frame&) const = default;
};

inline void PrintTo(const Frame& frame, std::ostream* out)
{
    *out << "(" << frame.left << ", " << frame.right << ")";
}

// A memory mixer with helpers to load audio and render whole frames.
class MemoryMixerTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can use mixer without a
    // null check.
    void SetUp() override
    {
        mixer = Mixer::createMemoryRenderer(kRenderRate);
        ASSERT_NE(mixer, nullptr) << SDL_GetError();
    }

    std::shared_ptr<const MixerAudio> load(const std::vector<Frame>& frames, int rate = kRenderRate)
    {
        const SDL_AudioSpec spec{SDL_AUDIO_S16, 2, rate};
        return mixer->loadRawAudio(frames.data(), frames.size() * sizeof(Frame), spec);
    }

    // A track that plays `frames` once, or `loops` more times.
    std::unique_ptr<MixerTrack> start(const std::vector<Frame>& frames, int loops = 0, int rate = kRenderRate)
    {
        auto track = mixer->createTrack();
        EXPECT_NE(track, nullptr) << SDL_GetError();
        if (!track)
            return nullptr;
        // The handle from load is a temporary, so from here on the track's own share keeps the
        // audio alive.
        EXPECT_TRUE(track->setAudio(load(frames, rate))) << SDL_GetError();
        EXPECT_TRUE(track->play(loops)) << SDL_GetError();
        return track;
    }

    std::vector<Frame> render(int frames)
    {
        // Filled with -1 so that frames the mixer leaves unwritten can't pass for silence.
        std::vector<Frame> out(static_cast<std::size_t>(frames), Frame{-1, -1});
        EXPECT_TRUE(mixer->renderFrames(reinterpret_cast<std::int16_t*>(out.data()), frames)) << SDL_GetError();
        return out;
    }

    // Tests may reset this early to see how tracks behave without their mixer.
    std::unique_ptr<Mixer> mixer;
};

// Frames whose values tell their index: (i + 1, -(i + 1)).
inline std::vector<Frame> ramp(int count)
{
    // No frame is silent, so a dropped or repeated one shows up. Counts above 32767 would not fit
    // the samples.
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back({static_cast<std::int16_t>(i + 1), static_cast<std::int16_t>(-(i + 1))});
    return frames;
}

inline std::vector<Frame> constant(int count, std::int16_t left, std::int16_t right)
{
    return std::vector<Frame>(static_cast<std::size_t>(count), Frame{left, right});
}

inline bool allSilent(const std::vector<Frame>& frames)
{
    for (const Frame& frame : frames)
        if (frame.left != 0 || frame.right != 0)
            return false;
    return true;
}

}  // namespace MixerTest
