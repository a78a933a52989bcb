#pragma once

// Text for the component tests: the sample collection's CJK font (the file
// the sample generator copies to "engine/font/font.ttf"), and read-back of
// the pixels of a text or canvas image.
#include "ComponentFixture.h"

#include "engine/Engine.h"
#include "engine/image/ImageHandle.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ComponentTest {

inline const char* const kSampleFont = VESKARA_SAMPLE_FONT;
// Three CJK characters of the sample font.
inline const std::string kZhong = "\xE4\xB8\xAD";
inline const std::string kWen = "\xE6\x96\x87";
inline const std::string kZi = "\xE5\xAD\x97";

// The pixels of an image, 0xAARRGGBB, rows from the top.
struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> words;

    std::uint32_t at(int x, int y) const
    {
        return words[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // Whether any pixel inside the rectangle has a non-zero alpha.
    bool anyOpaqueIn(int left, int top, int areaWidth, int areaHeight) const
    {
        for (int row = std::max(0, top); row < std::min(height, top + areaHeight); ++row)
            for (int column = std::max(0, left); column < std::min(width, left + areaWidth); ++column)
                if ((at(column, row) >> 24) != 0)
                    return true;
        return false;
    }
};

inline ImagePixels readImage(Engine& engine, const Image& image)
{
    ImagePixels pixels;
    std::vector<std::uint8_t> bytes;
    if (!image || !engine.getImageSize(image, pixels.width, pixels.height) ||
        engine.saveImageToPixels(image, pixels.width, pixels.height, bytes) < 0)
        return {};
    pixels.words.resize(bytes.size() / 4);
    std::memcpy(pixels.words.data(), bytes.data(), pixels.words.size() * 4);
    return pixels;
}

// The pixels of an area of the render target (the logical screen inside a frame).
inline ImagePixels readScreen(int left, int top, int width, int height)
{
    ImagePixels pixels;
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
    SDL_free(windows);
    const SDL_Rect area{left, top, width, height};
    SDL_Surface* read = renderer ? SDL_RenderReadPixels(renderer, &area) : nullptr;
    SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_DestroySurface(read);
    if (!argb)
        return pixels;
    pixels.width = argb->w;
    pixels.height = argb->h;
    pixels.words.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    for (int row = 0; row < argb->h; ++row)
        std::memcpy(pixels.words.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(argb->w),
                    static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::size_t>(row) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * 4);
    SDL_DestroySurface(argb);
    return pixels;
}

// The component fixture with the sample font as the engine's font.
class TextComponentTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        engine.setFontFile(kSampleFont);
    }

    // The width of a text at a size, as the engine measures it.
    int textWidth(const std::string& text, int size)
    {
        int width = 0;
        int height = 0;
        EXPECT_TRUE(engine.getTextSize(text, size, width, height)) << text;
        return width;
    }
};

}  // namespace ComponentTest
