#pragma once

// Small helpers shared by the harnesses: readers over one fuzz input and the
// check of a reader's promises. They work the same under libFuzzer and under
// the replay main, so a harness needs nothing from the fuzzer's own headers.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

// A reader broke what its header promises: a finding like a crash, so the
// fuzzer keeps the input and the replay fails.
#define FUZZ_REQUIRE(condition)                                                                   \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: promise broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

namespace Fuzz {

// The input as text (any bytes, NUL included).
inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Splits `text` at every `separator` into at most `maxPieces` pieces; the
// last piece keeps the rest, separators included. Several files of a
// collection travel in one input this way, with the separator in the
// harness's dictionary so that the fuzzer can add and remove files.
inline std::vector<std::string_view> splitPieces(std::string_view text, std::string_view separator,
                                                 std::size_t maxPieces)
{
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < maxPieces) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos)
            break;
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    pieces.push_back(text);
    return pieces;
}

// Takes fixed-size values off the front of an input; past the end it gives
// zeros, so every input is usable.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

    std::uint32_t takeWord()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t{takeByte()} << (8 * i);
        return value;
    }

    std::uint8_t takeByte()
    {
        if (left_ == 0)
            return 0;
        --left_;
        return *data_++;
    }

    const std::uint8_t* rest() const { return data_; }
    std::size_t restSize() const { return left_; }

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

}  // namespace Fuzz
