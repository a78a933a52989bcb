/*
 * Builds the input for the sound tests and measures what comes out of decoding. Sample generators
 * feed the WAV and AU writers, and a finished WAV can be passed through the ffmpeg command line to
 * get a compressed version. The frequency counter at the end works on decoded stereo, to compare
 * its pitch with the sine that went in.
 */
#include "SoundFixtures.h"

#include "TempDir.h"
#include "WavWriter.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>

namespace SoundFixtures {

namespace {

void putBig(Bytes& out, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putText(Bytes& out, const char* text)
{
    while (*text)
        out.push_back(static_cast<std::uint8_t>(*text++));
}

}  // namespace

Bytes makeWav(int rate, int channels, const std::vector<std::int16_t>& samples)
{
    return TestSupport::makeWav(rate, channels, samples);
}

Bytes makeAu(int rate, int channels, const std::vector<std::int16_t>& samples)
{
    Bytes out;
    putText(out, ".snd");
    // The offset of the sample data: six header fields of 4 bytes each, counting the ".snd" mark.
    putBig(out, 24);
    putBig(out, static_cast<std::uint32_t>(samples.size() * 2));
    putBig(out, 3);  // 16-bit linear PCM
    putBig(out, static_cast<std::uint32_t>(rate));
    putBig(out, static_cast<std::uint32_t>(channels));
    for (std::int16_t sample : samples) {
        // Going through the unsigned type keeps the bit pattern, so -2 becomes 0xfffe and is
        // written as 0xff, 0xfe.
        const auto value = static_cast<std::uint16_t>(sample);
        out.push_back(static_cast<std::uint8_t>(value >> 8));
        out.push_back(static_cast<std::uint8_t>(value));
    }
    return out;
}

std::vector<std::int16_t> sine(int rate, int channels, double frequency, int frames, double amplitude,
                               const std::vector<int>& activeChannels)
{
    // Everything starts silent and only the listed channels are filled in. Each listed index must
    // be below `channels`, or it would write into a later frame or past the end.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0);
    for (int frame = 0; frame < frames; ++frame) {
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * frame / rate);
        for (int channel : activeChannels)
            samples[static_cast<std::size_t>(frame * channels + channel)] = static_cast<std::int16_t>(std::lround(value));
    }
    return samples;
}

std::vector<std::int16_t> constantStereo(int frames, std::int16_t left, std::int16_t right)
{
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

bool hasFfmpegTool()
{
    return std::system("ffmpeg -hide_banner -version >/dev/null 2>&1") == 0;
}

std::optional<Bytes> encodeWithFfmpeg(const Bytes& wav, const std::string& extension, const std::string& codecArgs)
{
    if (!hasFfmpegTool())
        return std::nullopt;
    TestSupport::TempDir dir;
    const auto input = dir.writeFile("in.wav", std::string(wav.begin(), wav.end()));
    const auto output = dir / ("out." + extension);
    // The paths are quoted for the shell, while `codecArgs` is left bare so that it splits into
    // separate arguments.
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + input.string() + "' " +
                                codecArgs + " '" + output.string() + "'";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::ifstream in(output, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An exit code of 0 with no output still counts as a failure, so callers never get an empty
    // file.
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

double measuredFrequency(const std::vector<std::int16_t>& stereo, int rate, int channel)
{
    const std::size_t frames = stereo.size() / 2;
    int crossings = 0;
    for (std::size_t i = 1; i < frames; ++i) {
        // Needs a negative sample followed by one at or above zero, so a wave passing exactly
        // through 0, such as -5, 0, 5, is counted once.
        if (stereo[(i - 1) * 2 + static_cast<std::size_t>(channel)] < 0 &&
            stereo[i * 2 + static_cast<std::size_t>(channel)] >= 0)
            ++crossings;
    }
    // 44 crossings in 2205 frames at 22050 Hz give 440. A partial cycle is not counted, so short
    // inputs read a little low.
    return frames == 0 ? 0.0 : crossings * static_cast<double>(rate) / static_cast<double>(frames);
}

}  // namespace SoundFixtures
