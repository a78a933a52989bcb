#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "IniSections.h"

// Copies and comparisons of the short names and values a save file is made
// of, a hundred thousand of them: in one or two moves of up to eight bytes
// each rather than by a library call per piece.

namespace ini_short_bytes {

// The first and the last `Word` of `count` bytes (from one to two words
// long), which together cover them all.
template <typename Word>
struct Ends {
    Word head = 0;
    Word tail = 0;

    Ends(const char* bytes, std::size_t count)
    {
        std::memcpy(&head, bytes, sizeof(Word));
        std::memcpy(&tail, bytes + count - sizeof(Word), sizeof(Word));
    }
    void store(char* out, std::size_t count) const
    {
        std::memcpy(out, &head, sizeof(Word));
        std::memcpy(out + count - sizeof(Word), &tail, sizeof(Word));
    }
    bool operator==(const Ends& other) const { return ((head ^ other.head) | (tail ^ other.tail)) == 0; }
};

// `count` bytes from `bytes` to `out`; the end of the copy.
inline char* copy(char* out, const char* bytes, std::size_t count)
{
    if (count > 16)
        std::memcpy(out, bytes, count);
    else if (count >= 8)
        Ends<std::uint64_t>(bytes, count).store(out, count);
    else if (count >= 4)
        Ends<std::uint32_t>(bytes, count).store(out, count);
    else
        for (std::size_t i = 0; i < count; ++i)
            out[i] = bytes[i];
    return out + count;
}

// Whether `a` and `b` hold the same bytes.
inline bool same(std::string_view a, std::string_view b)
{
    const std::size_t count = a.size();
    if (count != b.size())
        return false;
    if (count > 16)
        return std::memcmp(a.data(), b.data(), count) == 0;
    if (count >= 8)
        return Ends<std::uint64_t>(a.data(), count) == Ends<std::uint64_t>(b.data(), count);
    if (count >= 4)
        return Ends<std::uint32_t>(a.data(), count) == Ends<std::uint32_t>(b.data(), count);
    for (std::size_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Eight bytes as one word, in memory order.
inline std::uint64_t loadEight(const char* at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

// Eight bytes at a time with the bytes 'A'..'Z' among them lower-cased:
// a byte's high bit marks whether its low seven bits lie at or above 'A'
// and above 'Z', and only plain ASCII bytes between the two gain 0x20.
inline std::uint64_t lowerEightAscii(std::uint64_t bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low = bytes & ~kHigh;
    const std::uint64_t atLeastA = low + kOnes * (0x80 - 'A');
    const std::uint64_t aboveZ = low + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t upper = (atLeastA ^ aboveZ) & ~bytes & kHigh;
    return bytes | (upper >> 2);
}

// `count` bytes from `bytes` to `out` with their ASCII capitals
// lower-cased, eight at a time (the last eight overlapping the ones
// before); `out` may be `bytes` itself. The end of the copy.
inline char* copyLowered(char* out, const char* bytes, std::size_t count)
{
    if (count < 8) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = iniLowerAscii(bytes[i]);
        return out + count;
    }
    const std::uint64_t last = lowerEightAscii(loadEight(bytes + count - 8));
    for (std::size_t i = 0; i + 8 < count; i += 8) {
        const std::uint64_t word = lowerEightAscii(loadEight(bytes + i));
        std::memcpy(out + i, &word, 8);
    }
    std::memcpy(out + count - 8, &last, 8);
    return out + count;
}

// Whether `asked`, its ASCII capitals lower-cased, is `stored`: eight bytes
// at a time, the last eight overlapping the ones before.
inline bool sameLowered(std::string_view asked, std::string_view stored)
{
    const std::size_t size = asked.size();
    if (size != stored.size())
        return false;
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i)
            if (iniLowerAscii(asked[i]) != stored[i])
                return false;
        return true;
    }
    for (std::size_t i = 0;; i += 8) {
        const std::size_t at = i + 8 <= size ? i : size - 8;
        if (lowerEightAscii(loadEight(asked.data() + at)) != loadEight(stored.data() + at))
            return false;
        if (at + 8 == size)
            return true;
    }
}

}  // namespace ini_short_bytes
