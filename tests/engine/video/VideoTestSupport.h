#pragma once

// A running engine (offscreen video, software renderer, a memory mixer so
// that the video's sound can be read back) with a pack folder that holds
// the test clips, and a fake tick source that drives the video clocks.
#include "engine/audio/Mixer.h"
#include "engine/core/EngineBase.h"
#include "engine/video/VideoStream.h"
#include "platform/routing/RoutingState.h"

#include "EngineTestSupport.h"
#include "FakeClock.h"
#include "TempDir.h"
#include "VideoFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace VideoTest {

inline constexpr int kMixerRate = 22050;

class VideoEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!VideoFixtures::haveTools())
            GTEST_SKIP() << VideoFixtures::kNoToolsReason;
        File::setActivePackRoot(pack.path().string());
        std::unique_ptr<Mixer> memoryMixer = Mixer::createMemoryRenderer(kMixerRate);
        ASSERT_NE(memoryMixer, nullptr);
        mixer = memoryMixer.get();
        ASSERT_TRUE(engine.soundSystem().useMixer(std::move(memoryMixer)));
        int width = 640;
        int height = 480;
        ASSERT_EQ(engine.init("video test", width, height, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        ASSERT_TRUE(engine.prepareFrame());
        clock = std::make_unique<EngineTest::FakeClock>();
    }

    void TearDown() override
    {
        engine.teardown();
        clock.reset();
        File::setActivePackRoot("");
    }

    // Copies the clip into the pack's video folder; its resource path.
    std::string addClip(const std::string& name, const std::string& asName = {})
    {
        const std::filesystem::path source = VideoFixtures::clip(name);
        EXPECT_FALSE(source.empty()) << "cannot make " << name;
        const std::string resource = "video/" + (asName.empty() ? name : asName);
        std::filesystem::create_directories(pack.path() / "video");
        std::filesystem::copy_file(source, pack.path() / resource, std::filesystem::copy_options::overwrite_existing);
        return resource;
    }

    VideoStream* openClip(const std::string& name)
    {
        const std::string resource = addClip(name);
        VideoStream* video = engine.openVideo(resource);
        EXPECT_NE(video, nullptr) << name;
        return video;
    }

    // Updates, draws and lets `stepMs` pass until the video finishes;
    // returns the milliseconds that passed (negative when it never did
    // within `limitMs`).
    float playUntilFinished(VideoStream* video, float stepMs = 10.0f, float limitMs = 20000.0f)
    {
        float passed = 0.0f;
        while (passed <= limitMs) {
            engine.updateVideo(video);
            if (engine.isVideoFinished(video))
                return passed;
            engine.drawVideo(video);
            clock->advance(static_cast<std::uint64_t>(stepMs));
            passed += stepMs;
        }
        return -1.0f;
    }

    // The loudest sample of the next `frames` frames of the mix.
    int loudestSample(int frames)
    {
        std::vector<std::int16_t> mix(static_cast<std::size_t>(frames) * 2);
        EXPECT_TRUE(mixer->renderFrames(mix.data(), frames));
        int loudest = 0;
        for (const std::int16_t sample : mix)
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        return loudest;
    }

    EngineBase engine;
    Mixer* mixer = nullptr;  // owned by the engine's sound system
    TestSupport::TempDir pack;
    std::unique_ptr<EngineTest::FakeClock> clock;
};

}  // namespace VideoTest
