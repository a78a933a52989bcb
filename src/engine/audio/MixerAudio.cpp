/*
 * Checks raw sound and copies it into a shared, read-only object. Format, rate and length are
 * tested before anything is allocated, and allocation failures become null with SDL's error text
 * set.
 */
#include "MixerAudio.h"

#include <SDL3/SDL_error.h>

#include <cstring>
#include <new>
#include <stdexcept>

// Does no checking itself; copyFrom does that first. It has to be public for std::make_shared to
// call it.
MixerAudio::MixerAudio(std::vector<std::int16_t> samples, int rate)
    : samples_(std::move(samples))
    , rate_(rate)
{
}

std::shared_ptr<const MixerAudio> MixerAudio::copyFrom(const void* data, std::size_t byteCount,
                                                       const SDL_AudioSpec& spec)
{
    if (spec.format != SDL_AUDIO_S16 || spec.channels != kChannels) {
        SDL_SetError("mixer audio must be signed 16-bit stereo");
        return nullptr;
    }
    if (spec.freq < kMinRate || spec.freq > kMaxRate) {
        SDL_SetError("mixer audio rate %d is outside 1 to 192000 Hz", spec.freq);
        return nullptr;
    }
    // A frame is 4 bytes, so 4410 bytes are refused, while 4408 give 1102 frames.
    if (data == nullptr || byteCount == 0 || byteCount % kFrameBytes != 0) {
        SDL_SetError("mixer audio must hold a whole, non-zero number of frames");
        return nullptr;
    }
    try {
        std::vector<std::int16_t> samples(byteCount / sizeof(std::int16_t));
        // Copying bytes, rather than reading `data` as 16-bit values, puts no alignment demand on
        // the caller's buffer.
        std::memcpy(samples.data(), data, byteCount);
        return std::make_shared<const MixerAudio>(std::move(samples), spec.freq);
    } catch (const std::bad_alloc&) {
        SDL_SetError("out of memory for %zu bytes of mixer audio", byteCount);
        return nullptr;
    } catch (const std::length_error&) {
        SDL_SetError("mixer audio of %zu bytes is too large", byteCount);
        return nullptr;
    }
}
