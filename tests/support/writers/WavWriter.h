#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// A 16-bit PCM WAV file (format tag 1) of interleaved samples, for every
// test that needs a sound the engine can decode.
std::vector<std::uint8_t> makeWav(int rate, int channels, const std::vector<std::int16_t>& samples);

// A 22050 Hz 16-bit stereo WAV file of `frames` frames of silence, as bytes
// ready for a file.
inline std::string silentWav(std::uint32_t frames)
{
    const std::vector<std::uint8_t> wav = makeWav(22050, 2, std::vector<std::int16_t>(std::size_t{frames} * 2, 0));
    return {wav.begin(), wav.end()};
}

}  // namespace TestSupport
