/*
 * Synthesises the sample pack's sounds from lists of note frequencies, entirely in memory. The
 * notes are first rendered as 16-bit mono samples, then each sample is written twice behind a WAV
 * header to give two equal channels. The fixed set of pack sounds and the single-sound entry point
 * both take this path. One sample rate serves the rendering and the header, which keeps pitch and
 * duration true on playback.
 */
#include "SampleAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace SampleGen {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Low byte first, as RIFF stores its numbers: 22050 (0x5622) in 4 bytes becomes 22 56 00 00.
// `bytes` may be at most 4, the width of the value.
void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putText(std::vector<std::uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// A PCM WAV file of the same mono samples on both sides.
std::vector<std::uint8_t> stereoWav(const std::vector<std::int16_t>& mono)
{
    const auto dataBytes = static_cast<std::uint32_t>(mono.size() * 4);
    std::vector<std::uint8_t> out;
    putText(out, "RIFF");
    // The RIFF size excludes its own 8-byte chunk header: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36.
    putLittle(out, 36 + dataBytes, 4);
    putText(out, "WAVEfmt ");
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);  // PCM
    putLittle(out, 2, 2);
    putLittle(out, kRate, 4);
    putLittle(out, kRate * 4, 4);
    putLittle(out, 4, 2);
    putLittle(out, 16, 2);
    putText(out, "data");
    putLittle(out, dataBytes, 4);
    for (std::int16_t sample : mono) {
        putLittle(out, static_cast<std::uint16_t>(sample), 2);
        putLittle(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

// Notes of `noteMs` each, with a short fade at both ends so that they do
// not click.
std::vector<std::int16_t> tune(const std::vector<double>& frequencies, int noteMs, double amplitude)
{
    // Integer division drops part frames: 250 ms gives 5512 frames, and the fade takes 220.
    const int noteFrames = kRate * noteMs / 1000;
    const int fadeFrames = kRate / 100;
    std::vector<std::int16_t> samples;
    samples.reserve(frequencies.size() * static_cast<std::size_t>(noteFrames));
    for (double frequency : frequencies) {
        for (int i = 0; i < noteFrames; ++i) {
            // Distance to the nearer end of the note, 0 on its first and last frame, so the phase
            // restart between notes falls in silence.
            const int edge = std::min(i, noteFrames - 1 - i);
            const double envelope = edge < fadeFrames ? static_cast<double>(edge) / fadeFrames : 1.0;
            const double value = amplitude * envelope * std::sin(2.0 * kPi * frequency * i / kRate);
            samples.push_back(static_cast<std::int16_t>(std::lround(value)));
        }
    }
    return samples;
}

}  // namespace

std::vector<std::uint8_t> sampleToneWav(const std::vector<double>& frequencies, int noteMs, double amplitude)
{
    return stereoWav(tune(frequencies, noteMs, amplitude));
}

std::vector<SampleFile> sampleAudioFiles()
{
    // C, E, G, E, F, A, G, C: two seconds that loop back to their start.
    const std::vector<double> theme = {261.63, 329.63, 392.00, 329.63, 349.23, 440.00, 392.00, 261.63};
    return {
        {kSampleThemeMusic, stereoWav(tune(theme, 250, 6000.0))},
        {kSampleUseSound, stereoWav(tune({880.0, 1318.5}, 60, 8000.0))},
        {kSampleGambleClickSound, stereoWav(tune({1046.5}, 40, 7000.0))},
        {kSampleTitleMusic, stereoWav(tune({220.0, 277.18, 329.63, 277.18}, 1000, 2500.0))},
    };
}

}  // namespace SampleGen
