#pragma once

#include "engine/sprites/DecodedSprite.h"

#include <cstddef>
#include <cstdint>

// Decoders for the classic ASF, MPC and SHD sprite files held in memory.
// They are pure functions over untrusted bytes: every count, offset and
// length is checked against the buffer (and the caps of DecodedSprite.h)
// before it is used, and the header and table checks run before any pixels
// are allocated. A refused file gives false; the record may then be partly
// filled and is to be ignored. Nothing is logged: the caller goes on to try
// the other picture formats. Safe on any thread.

// SpriteFormatMpc, SpriteFormatShd, SpriteFormatAsf100, SpriteFormatAsf101,
// or SpriteFormatNone for a missing buffer, fewer than 16 bytes or no
// known signature.
std::int32_t detectSpriteFormat(const std::uint8_t* data, std::size_t size);

// Decodes by the detected format; false for an unknown one.
bool decodeSprite(const std::uint8_t* data, std::size_t size, DecodedSprite& result);

// One frame size for the whole file, a palette and an alpha value per run.
bool decodeASF(const std::uint8_t* data, std::size_t size, DecodedSprite& result);
// A size per frame, fully opaque pixels.
bool decodeMPC(const std::uint8_t* data, std::size_t size, DecodedSprite& result);
// The MPC container without a palette; frames draw half-transparent shadow.
bool decodeSHD(const std::uint8_t* data, std::size_t size, DecodedSprite& result);
