#pragma once

// A running offscreen engine (software renderer) whose mixer renders into
// memory, over a temporary active pack, for the tests of what an effect
// draws and plays: pictures are read back from a render target, sound
// samples from the mixer.
#include "EffectFixture.h"
#include "RenderedPicture.h"
#include "SaveFolderFixture.h"
#include "WavWriter.h"

#include "effects/draw/EffectFrameChoice.h"
#include "engine/Engine.h"
#include "engine/audio/Mixer.h"
#include "engine/sprites/IMPImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace EffectDrawTest {

inline constexpr int kMixerRate = 48000;

using TestSupport::Picture;

struct StereoFrame {
    std::int16_t left;
    std::int16_t right;
};

// A sprite of `directions` x `perDirection` frames of width x height pixels
// of one colour; frame i has the anchor (anchorX + i, anchorY) so that a test
// can tell which frame was chosen.
inline IMPImagePtr paintedSprite(int directions, int perDirection, int width, int height, std::uint32_t argb,
                                 int anchorX = 0, int anchorY = 0, int interval = 100)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = interval;
    for (int i = 0; i < directions * perDirection; ++i) {
        IMPFrame& frame = image->frames.emplace_back();
        frame.width = width;
        frame.height = height;
        frame.offsetX = anchorX + i;
        frame.offsetY = anchorY;
        frame.pixels.assign(static_cast<std::size_t>(width) * height, argb);
    }
    return image;
}

class EffectEngineTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        std::unique_ptr<Mixer> memory = Mixer::createMemoryRenderer(kMixerRate);
        ASSERT_NE(memory, nullptr);
        mixer = memory.get();
        ASSERT_TRUE(engine.useSoundMixer(std::move(memory)));
        ASSERT_EQ(engine.init("effect draw test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }
    void TearDown() override
    {
        world.reset();
        engine.shutdown();
        mixer = nullptr;
        SaveFolderFixture::TearDown();
    }

    void startWorld() { world.emplace(); }

    Picture render(const std::function<void()>& draw) { return TestSupport::renderPicture(engine, draw); }

    // A constant stereo sound of `frames` frames in the pack's sound folder.
    void writeSound(const std::string& name, int frames, std::int16_t value = 10000)
    {
        const std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2, value);
        const std::vector<std::uint8_t> wav = TestSupport::makeWav(kMixerRate, 2, samples);
        writePack("sound/" + name, std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()));
    }

    std::vector<StereoFrame> renderSound(int frames)
    {
        std::vector<StereoFrame> out(static_cast<std::size_t>(frames));
        EXPECT_TRUE(mixer->renderFrames(reinterpret_cast<std::int16_t*>(out.data()), frames)) << SDL_GetError();
        return out;
    }

    Engine& engine = Engine::getInstance();
    Mixer* mixer = nullptr;  // owned by the engine's sound system
    std::optional<TestSupport::GameWorld> world;
    EffectTest::SpeedFactorGuard speedGuard;
};

}  // namespace EffectDrawTest
