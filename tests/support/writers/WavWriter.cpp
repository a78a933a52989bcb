/*
 * Builds a WAV file in memory: a fixed 44-byte header whose size fields are worked out from the
 * sample count, then the samples, low byte first.
 */
#include "WavWriter.h"

#include <string_view>

namespace TestSupport {

namespace {

void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    // Lowest byte first: 0x1234 written in 2 bytes gives 0x34, 0x12.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putText(std::vector<std::uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<std::uint8_t> makeWav(int rate, int channels, const std::vector<std::int16_t>& samples)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<std::uint32_t>(channels * 2);
    std::vector<std::uint8_t> out;
    putText(out, "RIFF");
    // This size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header make 36. Four samples add 8 bytes, giving 44.
    putLittle(out, 36 + dataBytes, 4);
    putText(out, "WAVEfmt ");
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);  // PCM
    putLittle(out, static_cast<std::uint32_t>(channels), 2);
    putLittle(out, static_cast<std::uint32_t>(rate), 4);
    putLittle(out, static_cast<std::uint32_t>(rate) * blockAlign, 4);
    putLittle(out, blockAlign, 2);
    putLittle(out, 16, 2);
    putText(out, "data");
    putLittle(out, dataBytes, 4);
    for (std::int16_t sample : samples)
        putLittle(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

}  // namespace TestSupport
