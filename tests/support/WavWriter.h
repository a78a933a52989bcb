#pragma once

#include <cstdint>
#include <vector>

namespace TestSupport {

// A 16-bit PCM WAV file (format tag 1) of interleaved samples, for every
// test that needs a sound the engine can decode.
std::vector<std::uint8_t> makeWav(int rate, int channels, const std::vector<std::int16_t>& samples);

}  // namespace TestSupport
