#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Copies and comparisons of the short names and values a save file is made
// of, a hundred thousand of them: in one or two moves of up to eight bytes
// each rather than by a library call per piece.

namespace ini_short_bytes {

// `count` bytes from `bytes` to `out`; the end of the copy.
inline char* copy(char* out, const char* bytes, std::size_t count)
{
    if (count > 16) {
        std::memcpy(out, bytes, count);
    } else if (count >= 8) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + count - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + count - 8, &tail, 8);
    } else if (count >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + count - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + count - 4, &tail, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = bytes[i];
    }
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
    if (count >= 8) {
        std::uint64_t x[2] = {};
        std::uint64_t y[2] = {};
        std::memcpy(&x[0], a.data(), 8);
        std::memcpy(&x[1], a.data() + count - 8, 8);
        std::memcpy(&y[0], b.data(), 8);
        std::memcpy(&y[1], b.data() + count - 8, 8);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    if (count >= 4) {
        std::uint32_t x[2] = {};
        std::uint32_t y[2] = {};
        std::memcpy(&x[0], a.data(), 4);
        std::memcpy(&x[1], a.data() + count - 4, 4);
        std::memcpy(&y[0], b.data(), 4);
        std::memcpy(&y[1], b.data() + count - 4, 4);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace ini_short_bytes
