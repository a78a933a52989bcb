#pragma once

// A running engine facade (offscreen video) for the IMPImage texture and
// file tests, with a check that draws a frame at an anchor on the logical
// screen and compares what lands there with the frame's source pixels.
#include "engine/Engine.h"

#include "EngineImageFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace IMPTextureTest {

inline constexpr int kAnchorX = 200;
inline constexpr int kAnchorY = 150;

// A straight-alpha pixel blended onto the transparent black of a cleared screen.
inline std::uint32_t overClearScreen(std::uint32_t argb)
{
    const std::uint32_t alpha = argb >> 24;
    std::uint32_t out = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel = (argb >> shift) & 0xFFu;
        out |= ((channel * alpha + 127) / 255) << shift;
    }
    return out;
}

class EngineFacadeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("sprite texture test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        ASSERT_TRUE(engine.prepareFrame());
    }
    void TearDown() override { engine.shutdown(); }

    // Clears the screen, draws `texture` with its anchor at (kAnchorX,
    // kAnchorY) and compares every pixel of the frame's area.
    void expectDrawnPixels(const Image& texture, std::int32_t offsetX, std::int32_t offsetY, int width, int height,
                           const std::vector<std::uint32_t>& pixels)
    {
        ASSERT_TRUE(texture);
        ASSERT_EQ(pixels.size(), std::size_t(width) * std::size_t(height));
        engine.renderClear(0, 0, 0, 0);
        const int left = kAnchorX - offsetX;
        const int top = kAnchorY - offsetY;
        engine.renderCopy(texture, left, top);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t expected = overClearScreen(pixels[std::size_t(y) * std::size_t(width) + x]);
                ASSERT_TRUE(EngineTest::colourNear(EngineTest::readPixel(left + x, top + y), expected))
                    << "pixel " << x << "," << y;
            }
        }
    }

    Engine& engine = Engine::getInstance();
};

}  // namespace IMPTextureTest
