#pragma once

#include "engine/sprites/IMPImage.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Fills an IMPImage from bytes in memory: the program's own IMP container,
// a classic ASF, MPC or SHD sprite, or a single PNG, BMP, GIF, JPEG, QOI,
// WEBP or TGA picture. Loading creates no textures and makes no engine
// calls, so it may run on a loading worker; frames keep their encoded
// picture or raw pixels until they are first drawn. Nothing is logged: a
// failed load is reported by false or an empty pointer, and the caller moves
// on to the next candidate file.

// "IMG File Ver1.0" and its zero byte.
inline constexpr std::array<std::uint8_t, 16> kIMPSignature = {'I', 'M', 'G', ' ', 'F', 'i', 'l', 'e',
                                                               ' ', 'V', 'e', 'r', '1', '.', '0', 0};

// True when at least 16 bytes start with the IMP signature.
bool isIMPData(const std::uint8_t* data, std::size_t size);

namespace IMP {

// Empties the image: calibration cache, frames (textures, pixels, bytes),
// header, directions, interval and header words.
void resetIMPImage(IMPImage& image);

// Loads 16 bytes to 128 MiB. Data with the IMP signature is parsed as an IMP
// container only; otherwise a sprite is tried, then a single picture. A
// failed load leaves the image reset.
bool loadIMPImage(const IMPImagePtr& image, const std::uint8_t* data, std::size_t size);

// The second and third attempts of loadIMPImage.
bool loadIMPImageFromSprite(const IMPImagePtr& image, const std::uint8_t* data, std::size_t size);
bool loadIMPImageFromPicture(const IMPImagePtr& image, const std::uint8_t* data, std::size_t size);

// A new image loaded from the bytes, or empty.
IMPImagePtr createIMPImageFromMemory(const std::uint8_t* data, std::size_t size);

}  // namespace IMP
