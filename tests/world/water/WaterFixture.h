#pragma once

// A running offscreen engine with a 640 x 480 logical screen for the water
// tests, and the pixels of a render target read back.
#include "engine/Engine.h"
#include "world/water/WaterEffect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace WaterTest {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class EngineWater : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("water test", kWidth, kHeight, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        ASSERT_TRUE(engine.prepareFrame());
    }
    void TearDown() override { engine.shutdown(); }

    // The image's pixels as 0xAARRGGBB words, row after row.
    std::vector<std::uint32_t> readBack(const Image& image, int width, int height)
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(image, width, height, bytes), width * height * 4);
        std::vector<std::uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    Engine& engine = Engine::getInstance();
};

}  // namespace WaterTest
