#pragma once

// The Lua test world with a temporary pack and the engine's mixer rendering
// into memory, for the music, sound and video commands. Music and sounds are
// generated WAV files at the mixer's own rate, so what the mix holds tells
// which file plays and where in it.

#include "ScriptPackFixture.h"
#include "WavWriter.h"

#include "engine/Engine.h"
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ScriptTest {

inline constexpr int kMediaMixRate = 22050;

// One frame of the mix.
struct MixedFrame {
    std::int16_t left = 0;
    std::int16_t right = 0;
};

// The memory mixer for an engine that starts after this call.
class MemoryMix {
public:
    static void install()
    {
        std::unique_ptr<Mixer> memory = Mixer::createMemoryRenderer(kMediaMixRate);
        ASSERT_NE(memory, nullptr);
        mixer() = memory.get();
        ASSERT_TRUE(Engine::getInstance().useSoundMixer(std::move(memory)));
    }
    static void forget() { mixer() = nullptr; }

    // `count` frames of the mix; the tracks advance by them.
    static std::vector<MixedFrame> render(int count)
    {
        std::vector<MixedFrame> out(static_cast<std::size_t>(count));
        EXPECT_NE(mixer(), nullptr);
        if (mixer()) {
            EXPECT_TRUE(mixer()->renderFrames(reinterpret_cast<std::int16_t*>(out.data()), count));
        }
        return out;
    }
    static MixedFrame last(int count) { return render(count).back(); }

private:
    static Mixer*& mixer()
    {
        static Mixer* owned = nullptr;  // owned by the engine's sound system
        return owned;
    }
};

// A stereo WAV at the mix rate whose frame i holds `level(i)` on both sides.
template <typename Level>
std::string levelWav(int frames, Level level)
{
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(level(i));
        samples.push_back(value);
        samples.push_back(value);
    }
    const std::vector<std::uint8_t> wav = TestSupport::makeWav(kMediaMixRate, 2, samples);
    return {wav.begin(), wav.end()};
}

// A second of music whose frame i holds i + 1: the mix tells how far it
// played.
inline std::string rampWav()
{
    return levelWav(kMediaMixRate, [](int i) { return i + 1; });
}
inline std::string steadyWav(int frames, int level)
{
    return levelWav(frames, [level](int) { return level; });
}

class MediaCommandTest : public ScriptPackTest {
protected:
    static void SetUpTestSuite()
    {
        MemoryMix::install();
        ScriptPackTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        ScriptPackTest::TearDownTestSuite();
        MemoryMix::forget();
    }

    void SetUp() override
    {
        ScriptPackTest::SetUp();
        engine().stopMusic();
        engine().stopAllSoundsExceptMusic();
        engine().setMusicVolume(1.0f);
        engine().setSoundVolume(1.0f);
    }
    void TearDown() override
    {
        engine().stopMusic();
        engine().stopAllSoundsExceptMusic();
        ScriptPackTest::TearDown();
    }

    static Engine& engine() { return Engine::getInstance(); }
    // With no sound effect playing: whether the mix holds music (four
    // frames of it are played).
    static bool musicPlays() { return MemoryMix::last(4).left != 0; }

    // Runs the chunk, which must succeed.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }
};

}  // namespace ScriptTest
