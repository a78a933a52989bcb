#pragma once

// A running engine (offscreen video, software renderer, 1280 x 720 logical
// screen) with a temporary collection whose active pack the tests write
// pictures and INI files into, and a read-back of the drawn screen.
#include "SavedRouting.h"
#include "TempDir.h"
#include "../../engine/RectPrinter.h"

#include "engine/Engine.h"
#include "engine/core/Rect.h"
#include "engine/image/ImageEncoding.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/core/ComponentImageCache.h"
#include "ui/element/Element.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>


namespace ComponentTest {

inline constexpr std::uint32_t kRed = 0xFFFF0000u;
inline constexpr std::uint32_t kGreen = 0xFF00FF00u;
inline constexpr std::uint32_t kBlue = 0xFF0000FFu;
inline constexpr std::uint32_t kYellow = 0xFFFFFF00u;
inline constexpr std::uint32_t kCyan = 0xFF00FFFFu;
inline constexpr std::uint32_t kMagenta = 0xFFFF00FFu;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kBlack = 0xFF000000u;
inline constexpr std::uint32_t kClear = 0x00000000u;

// A picture in ARGB8888 words, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Picture(int pictureWidth, int pictureHeight, std::uint32_t fill)
        : width(pictureWidth), height(pictureHeight),
          pixels(static_cast<std::size_t>(pictureWidth) * static_cast<std::size_t>(pictureHeight), fill)
    {
    }
    // Fills the rectangle (clipped to the picture).
    Picture& fill(int left, int top, int fillWidth, int fillHeight, std::uint32_t argb)
    {
        for (int row = std::max(0, top); row < std::min(height, top + fillHeight); ++row)
            for (int column = std::max(0, left); column < std::min(width, left + fillWidth); ++column)
                pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(column)] = argb;
        return *this;
    }
    std::vector<std::uint8_t> png() const
    {
        std::vector<std::uint8_t> bytes;
        encodePngFromPixels(reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height, bytes);
        return bytes;
    }
};

inline testing::AssertionResult colourNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFFu);
        const int e = int((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", unsigned(actual), unsigned(expected));
            return testing::AssertionFailure() << text;
        }
    }
    return testing::AssertionSuccess();
}

inline INIReader iniOf(const std::string& text)
{
    return INIReader::fromText(text.c_str());
}

class ComponentTest : public testing::Test {
protected:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;

    void SetUp() override
    {
        ASSERT_EQ(engine.init("component test", kScreenWidth, kScreenHeight, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        Element::resetGlobals();
        useCollection("collection", "collection/pack");
    }

    void TearDown() override
    {
        // Cached pictures hold textures of this engine's renderer.
        BaseComponent::purgeImageCache();
        EXPECT_EQ(ComponentImageCache::instance().size(), 0u) << "a picture outlived its components";
        saved_.restore();
        Element::resetGlobals();
        engine.shutdown();
    }

    // Makes the folders below the temporary folder the collection and the active pack.
    void useCollection(std::string_view collection, std::string_view pack)
    {
        std::filesystem::create_directories(folder / pack);
        File::setCollectionRoot((folder / collection).string());
        File::setActivePackRoot((folder / pack).string());
        packFolder = std::string(pack);
    }

    void writePackFile(std::string_view relative, const std::vector<std::uint8_t>& bytes)
    {
        writeTempFile(packFolder + "/" + std::string(relative), bytes);
    }
    // Relative to the temporary folder that holds the collection.
    void writeTempFile(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        folder.writeFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void writePackFile(std::string_view relative, std::string_view text)
    {
        folder.writeFile(packFolder + "/" + std::string(relative), text);
    }

    // Starts a frame: the logical screen is the render target and cleared.
    void beginFrame()
    {
        ASSERT_TRUE(engine.prepareFrame());
        backgroundColour_ = pixelAt(kScreenWidth - 1, kScreenHeight - 1);
    }

    // The pixel of the render target (the logical screen inside a frame).
    static std::uint32_t pixelAt(int x, int y)
    {
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
        SDL_free(windows);
        if (!renderer)
            return 0;
        const SDL_Rect area{x, y, 1, 1};
        SDL_Surface* read = SDL_RenderReadPixels(renderer, &area);
        SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        SDL_DestroySurface(read);
        if (!argb)
            return 0;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, argb->pixels, sizeof pixel);
        SDL_DestroySurface(argb);
        return pixel;
    }

    // What the cleared screen reads as where nothing was drawn.
    std::uint32_t background() const { return backgroundColour_; }

    Engine& engine = Engine::getInstance();
    TestSupport::TempDir folder;
    std::string packFolder;

private:
    SavedRouting saved_;
    std::uint32_t backgroundColour_ = 0;
};

}  // namespace ComponentTest
