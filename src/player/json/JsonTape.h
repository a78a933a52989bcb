#pragma once

#include "JsonValue.h"

#include <bit>
#include <cstdint>
#include <string_view>

// The node layout of a JsonDocument, shared by the reader that writes it and
// the values that read it. A node is one or two 32-bit words:
//   bits 0-2   the JsonKind;
//   bit 3      Boolean: true; String or Number: its bytes are inside the word;
//   String or Number of at most 3 bytes: bits 4-5 the length and the three
//              bytes of the word above its lowest one hold the text (1 word);
//   longer String or Number: bits 4-31 the length, then its offset in the
//              document's string bytes (2 words);
//   Array or Object: bits 4-31 the count of elements or members, then the
//              index of the node past its last descendant (2 words). An
//              object's children are its members' key and value nodes in turn.
// Null and Boolean are 1 word. A flat array of small numbers thus costs 4
// bytes an element.

namespace JsonTape {

constexpr std::uint32_t kKindMask = 7;
constexpr std::uint32_t kFlag = 8;
constexpr unsigned kSizeShift = 4;
constexpr std::size_t kMaxInlineBytes = 3;
// Where the inline bytes start in the word's memory.
constexpr std::size_t kInlineOffset = std::endian::native == std::endian::little ? 1 : 0;

inline JsonKind kindOf(std::uint32_t word)
{
    return static_cast<JsonKind>(word & kKindMask);
}

inline bool isInline(std::uint32_t word)
{
    return (word & kFlag) != 0;
}

inline std::uint32_t sizeOf(std::uint32_t word)
{
    return word >> kSizeShift;
}

inline std::uint32_t headWord(JsonKind kind, std::uint32_t size)
{
    return static_cast<std::uint32_t>(kind) | (size << kSizeShift);
}

inline std::uint32_t inlineWord(JsonKind kind, const char* bytes, std::size_t length)
{
    std::uint32_t word = static_cast<std::uint32_t>(kind) | kFlag | static_cast<std::uint32_t>(length << kSizeShift);
    // Byte i lands at memory offset kInlineOffset + i (shifts, not a copy of
    // variable length, which would cost a library call per small node).
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned shift = std::endian::native == std::endian::little ? 8 * (i + 1) : 8 * (3 - i);
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << shift;
    }
    return word;
}

// The index of the node after the one at `node`, descendants skipped.
inline std::uint32_t nextNode(const std::uint32_t* words, std::uint32_t node)
{
    const std::uint32_t word = words[node];
    switch (kindOf(word)) {
    case JsonKind::Array:
    case JsonKind::Object:
        return words[node + 1];
    case JsonKind::String:
    case JsonKind::Number:
        return isInline(word) ? node + 1 : node + 2;
    default:
        return node + 1;
    }
}

// The bytes of a String or Number node.
inline std::string_view textOf(const std::uint32_t* words, const char* strings, std::uint32_t node)
{
    const std::uint32_t& word = words[node];
    if (isInline(word))
        return {reinterpret_cast<const char*>(&word) + kInlineOffset, (word >> kSizeShift) & 3};
    return {strings + words[node + 1], sizeOf(word)};
}

}  // namespace JsonTape
