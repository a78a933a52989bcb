#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

}  // namespace ini_short_bytes
