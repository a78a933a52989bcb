/*
 * Carries pictures between the renderer, memory and PNG files so that tests can compare a draw
 * pixel by pixel. A draw is read back into a Picture of 32-bit words, which can be written out or
 * held against one read from a file. Reading converts whatever the file holds to ARGB words, so
 * both sides of a comparison have the same layout. Failures come back as values: a false result
 * from writing, a Picture without pixels from reading, and a message from the colour check.
 */
#pragma once

// Pictures of the world draw for the tests: the draw read back (see
// RenderedPicture.h), white images for tiles and sprites, and PNG files in
// and out.
#include "RenderedPicture.h"

#include "engine/Engine.h"
#include "engine/image/ImageDecoding.h"
#include "engine/image/ImageEncoding.h"
#include "engine/sprites/IMPImage.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace WorldPicture {

using TestSupport::Picture;

inline Picture render(Engine& engine, const std::function<void()>& draw)
{
    return TestSupport::renderPicture(engine, draw);
}

// An image of one white, opaque frame of `side` x `side` pixels whose
// anchor is its top-left corner.
inline IMPImagePtr whiteFrame(int side)
{
    auto image = std::make_shared<IMPImage>();
    IMPFrame& frame = image->frames.emplace_back();
    frame.width = side;
    frame.height = side;
    // The cast comes before the product so that it is computed in size_t and not in int. All four
    // bytes are 0xFF, so the word is white and opaque in whatever order the channels are read.
    frame.pixels.assign(static_cast<std::size_t>(side) * side, 0xFFFFFFFFu);
    return image;
}

inline Image whiteImage(Engine& engine, int side)
{
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side, 0xFFFFFFFFu);
    return engine.createImageFromPixels(pixels.data(), side, side);
}

// Compares the three low bytes one by one and ignores the top one, so an expected colour can be
// written without alpha. With tolerance 2, 0xFF102030 against 0x122033 fails: the lowest byte
// differs by 3, and the loop stops there with the message. Against 0x122030 it passes, as the only
// difference is 2.
inline testing::AssertionResult colourNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X is not near 0x%06X", static_cast<unsigned>(actual),
                          static_cast<unsigned>(expected));
            return testing::AssertionFailure() << text;
        }
    }
    return testing::AssertionSuccess();
}

// The folder has to exist already, since opening the stream does not create it. A failed encoding
// returns before the file is opened, so an older picture at the path stays as it was.
inline bool writePng(const Picture& picture, const std::filesystem::path& path)
{
    std::vector<std::uint8_t> png;
    if (encodePngFromPixels(reinterpret_cast<const std::uint8_t*>(picture.pixels.data()), picture.width,
                            picture.height, png) <= 0)
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

// The PNG as ARGB words; empty when it cannot be read.
inline Picture readPng(const std::filesystem::path& path)
{
    // A file that does not open gives no bytes here and no error of its own.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Picture picture;
    SurfaceHandle surface = decodePicture(bytes.data(), bytes.size());
    if (!surface)
        return picture;
    // A decoded surface can have another pixel format, and the copy below relies on four bytes per
    // pixel.
    SurfaceHandle argb = makeSurfaceHandle(SDL_ConvertSurface(surface.get(), SDL_PIXELFORMAT_ARGB8888));
    if (!argb)
        return picture;
    picture.width = argb->w;
    picture.height = argb->h;
    picture.pixels.resize(static_cast<std::size_t>(argb->w) * argb->h);
    // Copied row by row because a surface row may be padded: pitch counts the bytes from one row
    // to the next and can exceed width times 4. One copy of the whole block would then shift the
    // rows after the first.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * argb->w,
                    static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::size_t>(y) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * 4);
    return picture;
}

}  // namespace WorldPicture
