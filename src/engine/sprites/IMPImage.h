#pragma once

#include "engine/sprites/PixelBuffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The same type as the engine's image handle (`Image` in engine/image/ImageHandle.h):
// a shared texture handle whose deleter destroys the texture on the main
// thread. Only named here, so that loading and decoding need no renderer.
struct SDL_Texture;
struct ImageRotationCalibration;

// One frame of an animated sprite image. It holds one of: an encoded picture
// (encodedBytes, encodedSize >= 1), raw pixels (width, height >= 1), a
// texture (image; the source has been dropped), or nothing (blank).
struct IMPFrame {
    std::int32_t encodedSize = 0;  // byte count of encodedBytes; 0 when there is no picture
    // The anchor's position inside the frame: the frame is drawn with its
    // top-left corner at the anchor's screen position minus this offset.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t reserved = 0;             // carried from an IMP frame record, not interpreted
    std::vector<std::uint8_t> encodedBytes;  // PNG, BMP, GIF, JPEG, QOI, WEBP or TGA bytes
    // width x height ARGB8888 words (alpha in the top byte), straight alpha,
    // rows from the top; empty when the frame holds none.
    PixelBuffer pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::shared_ptr<SDL_Texture> image;  // created on first draw from the source above
};

// An image animated over time and drawn by direction: characters, objects,
// effects, map sprites, cursors and most interface pictures. Always held by
// shared pointer. One thread uses an image at a time.
struct IMPImage {
    std::array<std::uint8_t, 16> header{};  // the first 16 bytes of the loaded data
    std::int32_t directions = 1;            // below 1 counts as 1
    std::int32_t interval = 0;              // milliseconds per frame; below 1 counts as 16
    std::array<std::int32_t, 5> headerWords{};  // carried from an IMP header, not interpreted
    std::vector<IMPFrame> frames;
    // Cache of the rotation calibration, cleared by every load.
    bool rotationCalibrationComputed = false;
    std::shared_ptr<ImageRotationCalibration> rotationCalibration;
};

using IMPImagePtr = std::shared_ptr<IMPImage>;
