#pragma once

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;

inline constexpr int kMaxVideoAudioRate = 384000;
inline constexpr int kMaxVideoAudioInputSamples = 1536000;
inline constexpr int kMaxVideoAudioBytes = 16777216;  // 16 MiB per decoded frame

// Converts one decoded audio frame to interleaved samples of `outputFormat`
// (an AVSampleFormat value) at `outputRate` with one (mono) or two (stereo)
// output channels, into `out` (emptied first). Sources with more channels are
// mixed down by their real layout. Returns the byte count, or -1 (with a log
// line for every failure except a refused argument).
int resampleAudio(const AVCodecContext* decoder, const AVFrame* frame, int outputFormat, int outputRate,
                  int outputChannels, std::vector<std::uint8_t>& out);
