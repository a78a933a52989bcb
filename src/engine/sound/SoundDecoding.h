#pragma once

#include <cstdint>
#include <vector>

// Decoding of encoded sound (WAV, MP3, Ogg, WMA) into what the mixer plays:
// signed 16-bit interleaved stereo at the rate of the source. Sources with
// more channels are properly down-mixed to stereo. Runs without any engine
// lock; nothing is logged, a failure is just `false`.

inline constexpr std::int64_t kMaxEncodedSoundBytes = 134217728;  // 128 MiB
inline constexpr std::int64_t kMaxDecodedSoundBytes = 134217728;  // 128 MiB of PCM
inline constexpr int kMaxSoundRate = 192000;
inline constexpr int kMaxSamplesPerDecodedFrame = 768000;

struct DecodedPcm {
    std::vector<std::int16_t> samples;  // left, right, left, right ...
    int rate = 0;

    std::int64_t byteSize() const { return static_cast<std::int64_t>(samples.size() * sizeof(std::int16_t)); }
};

// Decodes the best audio stream of 1 byte to 128 MiB of encoded sound. Fails
// for a rate outside 1 .. 192000 Hz, a stream that cannot be decoded, a
// decoded frame of more than 768000 samples, more than 128 MiB of PCM, or
// no audio at all. The buffer stays the caller's.
bool decodeSoundToPcm(const void* bytes, std::int64_t size, DecodedPcm& out);

// Milliseconds of PCM: bytes / (4 x rate / 1000), whole milliseconds, with
// a divisor of at least 1.
std::int32_t pcmDurationMs(std::int64_t byteSize, int rate);
