#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Encoded sound for the sound tests, made in memory: WAV and AU files are
// written here; compressed formats come from the ffmpeg command-line tool
// when it is installed.
namespace SoundFixtures {

using Bytes = std::vector<std::uint8_t>;

// A 16-bit PCM WAV file (format tag 1) of interleaved samples.
Bytes makeWav(int rate, int channels, const std::vector<std::int16_t>& samples);
// A 16-bit big-endian AU file, a format the engine does not accept.
Bytes makeAu(int rate, int channels, const std::vector<std::int16_t>& samples);

// `frames` frames of a sine on every channel listed in `activeChannels`
// (others silent), interleaved over `channels` channels.
std::vector<std::int16_t> sine(int rate, int channels, double frequency, int frames, double amplitude,
                               const std::vector<int>& activeChannels);
// `frames` stereo frames of one constant value per side.
std::vector<std::int16_t> constantStereo(int frames, std::int16_t left, std::int16_t right);

// Whether the ffmpeg tool can be run.
bool hasFfmpegTool();
// Encodes a WAV file with ffmpeg into `extension` (for example "ogg") with
// the given codec arguments; nothing when the tool is missing or fails.
std::optional<Bytes> encodeWithFfmpeg(const Bytes& wav, const std::string& extension, const std::string& codecArgs);

// Rising zero crossings per second of one channel of interleaved stereo.
double measuredFrequency(const std::vector<std::int16_t>& stereo, int rate, int channel);

}  // namespace SoundFixtures
