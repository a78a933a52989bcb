#pragma once

#include <SDL3/SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One piece of decoded sound held by the mixer: signed 16-bit interleaved
// stereo at the rate it was recorded at. The mixer keeps its own copy, so the
// caller may free its buffer as soon as the audio exists. Immutable once made;
// tracks share it, so it lives as long as the last track that plays it.
class MixerAudio {
public:
    static constexpr int kChannels = 2;
    static constexpr int kFrameBytes = kChannels * static_cast<int>(sizeof(std::int16_t));
    static constexpr int kMinRate = 1;
    static constexpr int kMaxRate = 192000;

    // Copies `byteCount` bytes of raw audio described by `spec`. Accepts only
    // SDL_AUDIO_S16 (native byte order), 2 channels, a rate of 1 to 192000 Hz
    // and a non-empty whole number of frames. Null (with SDL's error text set)
    // for anything else or when the copy cannot be allocated.
    static std::shared_ptr<const MixerAudio> copyFrom(const void* data, std::size_t byteCount,
                                                      const SDL_AudioSpec& spec);

    int rate() const { return rate_; }
    std::int64_t frameCount() const { return static_cast<std::int64_t>(samples_.size() / kChannels); }
    std::size_t byteSize() const { return samples_.size() * sizeof(std::int16_t); }
    // Interleaved left/right samples, frameCount() frames.
    const std::int16_t* samples() const { return samples_.data(); }

    MixerAudio(std::vector<std::int16_t> samples, int rate);

private:
    std::vector<std::int16_t> samples_;
    int rate_;
};
