/*
 * Checks the operations that reshape images in memory: cropping raw frames to their visible
 * pixels, wrapping one texture as an image, and pulling a single frame out into an image of its
 * own. Frames are built by hand from raw pixels, encoded bytes or a placeholder texture handle, so
 * no renderer is needed. Trimming works in place on the image passed in, while extraction leaves
 * its source as it was and returns a new image.
 */
#include "engine/sprites/IMPImageEditing.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A texture handle for identity checks only; it is never drawn or destroyed.
std::shared_ptr<SDL_Texture> fakeTexture()
{
    static int token = 0;
    // The deleter does nothing because the address belongs to a static int, not to a texture SDL
    // could destroy. Each call returns the same address, so two of these handles compare equal.
    return std::shared_ptr<SDL_Texture>(reinterpret_cast<SDL_Texture*>(&token), [](SDL_Texture*) {});
}

IMPFrame rawFrame(std::int32_t width, std::int32_t height, std::int32_t offsetX, std::int32_t offsetY)
{
    IMPFrame frame;
    frame.width = width;
    frame.height = height;
    frame.offsetX = offsetX;
    frame.offsetY = offsetY;
    // The buffer holds exactly width * height words, all transparent, so a frame has nothing
    // visible until setPixel is used.
    frame.pixels.assign(static_cast<std::size_t>(width * height), 0u);
    return frame;
}

void setPixel(IMPFrame& frame, int x, int y, std::uint32_t value)
{
    // Rows follow one another: in a frame 10 wide, (5, 7) is word 75. The top byte of the value is
    // the alpha.
    frame.pixels[static_cast<std::size_t>(y * frame.width + x)] = value;
}

TEST(IMPImageEditing, TrimCropsToVisiblePixels)
{
    auto image = std::make_shared<IMPImage>();
    // 0: only pixel at (5, 7); 1: fully transparent; 2: a box from (2, 1) to (4, 3)
    // with a colour-only (alpha 0) pixel outside it; 3: visible at every edge.
    image->frames.push_back(rawFrame(10, 10, 20, 30));
    setPixel(image->frames[0], 5, 7, 0xFF123456u);
    image->frames.push_back(rawFrame(4, 4, 3, 3));
    image->frames.push_back(rawFrame(6, 5, 0, 0));
    // Alpha 1 is enough to count as visible, so this pixel sets the left and top edges of the box.
    setPixel(image->frames[2], 2, 1, 0x01000001u);
    setPixel(image->frames[2], 4, 3, 0xFF000002u);
    setPixel(image->frames[2], 0, 4, 0x00FFFFFFu);
    image->frames.push_back(rawFrame(2, 2, 1, 1));
    setPixel(image->frames[3], 0, 0, 0x10000000u);
    setPixel(image->frames[3], 1, 1, 0x10000000u);
    image->frames[0].image = fakeTexture();

    // Cropping moves the offset by the columns and rows cut away on the left and top, so the
    // picture stays in place: frame 0 goes from (20, 30) to (20 - 5, 30 - 7) = (15, 23).
    IMP::trimFrames(image);

    const IMPFrame& single = image->frames[0];
    EXPECT_EQ(single.width, 1);
    EXPECT_EQ(single.height, 1);
    EXPECT_EQ(single.pixels, (PixelBuffer{0xFF123456u}));
    EXPECT_EQ(single.offsetX, 15);
    EXPECT_EQ(single.offsetY, 23);
    EXPECT_FALSE(single.image);  // the texture of the old pixels is dropped

    // A frame with nothing visible shrinks to one transparent pixel instead of an empty buffer,
    // and keeps its offset.
    const IMPFrame& clear = image->frames[1];
    EXPECT_EQ(clear.width, 1);
    EXPECT_EQ(clear.pixels, (PixelBuffer{0u}));
    EXPECT_EQ(clear.offsetX, 3);

    const IMPFrame& box = image->frames[2];
    // Columns 2 to 4 and rows 1 to 3 remain. The alpha 0 pixel at (0, 4) must not widen the box,
    // whatever its colour.
    EXPECT_EQ(box.width, 3);
    EXPECT_EQ(box.height, 3);
    EXPECT_EQ(box.pixels.front(), 0x01000001u);
    EXPECT_EQ(box.pixels.back(), 0xFF000002u);
    EXPECT_EQ(box.offsetX, -2);
    EXPECT_EQ(box.offsetY, -1);

    EXPECT_EQ(image->frames[3].width, 2);  // already tight: unchanged
}

TEST(IMPImageEditing, TrimLeavesOtherFramesAlone)
{
    auto image = std::make_shared<IMPImage>();
    IMPFrame picture;
    picture.encodedBytes = {1, 2, 3};
    picture.encodedSize = 3;
    image->frames.push_back(picture);
    IMPFrame textured;
    textured.image = fakeTexture();
    image->frames.push_back(textured);
    IMPFrame mismatched = rawFrame(4, 4, 0, 0);
    // Now 15 words stand for 4 x 4 pixels, a buffer that does not match its size, so the frame
    // must be skipped.
    mismatched.pixels.pop_back();
    image->frames.push_back(mismatched);
    // The only visible pixel lies in column 2, so a crop would compute INT_MIN - 2. The offset has
    // to stay at INT_MIN instead of wrapping round.
    IMPFrame saturating = rawFrame(3, 1, INT_MIN, 0);
    setPixel(saturating, 2, 0, 0xFF000000u);
    image->frames.push_back(saturating);

    IMP::trimFrames(image);
    EXPECT_EQ(image->frames[0].encodedSize, 3);
    EXPECT_TRUE(image->frames[1].image);
    EXPECT_EQ(image->frames[2].pixels.size(), 15u);
    EXPECT_EQ(image->frames[3].offsetX, INT_MIN);
    IMP::trimFrames(nullptr);
}

TEST(IMPImageEditing, SingleFrameImage)
{
    const auto texture = fakeTexture();
    const IMPImagePtr image = IMP::createSingleFrameImage(texture);
    ASSERT_EQ(image->frames.size(), 1u);
    EXPECT_EQ(image->frames[0].image, texture);
    EXPECT_EQ(image->directions, 1);
    // A null texture gives an image without frames rather than a null pointer, so the result can
    // be dereferenced here.
    EXPECT_TRUE(IMP::createSingleFrameImage(nullptr)->frames.empty());
}

TEST(IMPImageEditing, ExtractFrameCopiesOneFrame)
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 70;
    image->directions = 4;
    // These fields get values other than their defaults so that anything carried over into the
    // extracted image shows up below. Only the interval is meant to carry over.
    image->header.fill(7);
    image->headerWords = {1, 2, 3, 4, 5};
    image->rotationCalibrationComputed = true;
    IMPFrame raw = rawFrame(2, 1, 5, 6);
    raw.reserved = 9;
    raw.pixels = {1, 2};
    image->frames.push_back(raw);
    IMPFrame picture;
    picture.encodedBytes = {9, 8, 7};
    picture.encodedSize = 3;
    image->frames.push_back(picture);
    IMPFrame textured;
    textured.image = fakeTexture();
    image->frames.push_back(textured);

    // Three frames make 0 to 2 the valid indexes; both neighbours of that range and a null image
    // give a null pointer.
    EXPECT_EQ(IMP::extractFrame(image, -1), nullptr);
    EXPECT_EQ(IMP::extractFrame(image, 3), nullptr);
    EXPECT_EQ(IMP::extractFrame(nullptr, 0), nullptr);

    const IMPImagePtr first = IMP::extractFrame(image, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->directions, 1);
    EXPECT_EQ(first->interval, 70);
    EXPECT_EQ(first->header, (std::array<std::uint8_t, 16>{}));
    EXPECT_EQ(first->headerWords, (std::array<std::int32_t, 5>{}));
    EXPECT_FALSE(first->rotationCalibrationComputed);
    ASSERT_EQ(first->frames.size(), 1u);
    EXPECT_EQ(first->frames[0].pixels, raw.pixels);
    EXPECT_EQ(first->frames[0].offsetX, 5);
    EXPECT_EQ(first->frames[0].reserved, 0);
    image->frames[0].pixels[0] = 99;  // a copy, not shared
    EXPECT_EQ(first->frames[0].pixels[0], 1u);

    EXPECT_EQ(IMP::extractFrame(image, 1)->frames[0].encodedBytes, picture.encodedBytes);
    // Pixels are copied, but a texture is shared: the extracted frame holds the same handle as its
    // source.
    EXPECT_EQ(IMP::extractFrame(image, 2)->frames[0].image, textured.image);
}

}  // namespace
