#pragma once

// A running engine (offscreen video, software renderer) for the image and
// drawing tests: a prepared frame whose logical screen is the render target,
// helpers to make images from pixel words and to read pixels back.
#include "engine/core/EngineBase.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace EngineTest {

// An engine whose render gate a test can close, standing in for the
// application going to the background.
class GatedImageEngine : public EngineBase {
public:
    bool canRender() const override { return renderAllowed && EngineBase::canRender(); }
    bool renderAllowed = true;
};

inline constexpr std::uint32_t kRed = 0xFFFF0000u;
inline constexpr std::uint32_t kGreen = 0xFF00FF00u;
inline constexpr std::uint32_t kBlue = 0xFF0000FFu;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kClear = 0x00000000u;

// True when every channel of two ARGB words differs by at most `tolerance`.
inline bool nearColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFFu);
        const int e = int((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

inline testing::AssertionResult colourNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    if (nearColour(actual, expected, tolerance))
        return testing::AssertionSuccess();
    char text[64];
    std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", unsigned(actual), unsigned(expected));
    return testing::AssertionFailure() << text;
}

class EngineImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        int width = 640;
        int height = 480;
        ASSERT_EQ(engine.init("image test", width, height, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        ASSERT_TRUE(engine.prepareFrame());
    }

    Image imageOf(const std::vector<std::uint32_t>& pixels, int width, int height)
    {
        return engine.createImageFromPixels(pixels.data(), width, height);
    }

    Image solidImage(int width, int height, std::uint32_t argb)
    {
        return imageOf(std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), argb), width, height);
    }

    // The current render target's pixel (the logical screen inside a frame).
    static std::uint32_t pixelAt(int x, int y) { return readPixel(x, y); }

    // The image's own pixels as ARGB words, read back through the engine.
    std::vector<std::uint32_t> pixelsOf(const Image& image)
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bytes;
        if (!engine.getImageSize(image, width, height) || engine.saveImageToPixels(image, width, height, bytes) < 0)
            return {};
        std::vector<std::uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    GatedImageEngine engine;
};

}  // namespace EngineTest
