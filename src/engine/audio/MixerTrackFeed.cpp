#include "MixerTrackFeed.h"

#include <algorithm>

void SDLCALL MixerTrackFeed::onMoreData(void* feed, SDL_AudioStream* stream, int additionalBytes, int)
{
    if (additionalBytes <= 0)
        return;
    const std::int64_t frames = (static_cast<std::int64_t>(additionalBytes) + kStreamFrameBytes - 1) / kStreamFrameBytes;
    static_cast<MixerTrackFeed*>(feed)->feed(stream, frames);
}

void MixerTrackFeed::feed(SDL_AudioStream* stream, std::int64_t frames)
{
    while (frames > 0 && state == State::Playing) {
        const std::int64_t count = std::min({frames, static_cast<std::int64_t>(kChunkFrames), frameCount - position});
        convertChunk(count);
        if (!SDL_PutAudioStreamData(stream, chunk, static_cast<int>(count) * kStreamFrameBytes)) {
            // The stream cannot take more; end the track rather than stall it.
            state = State::Draining;
            SDL_FlushAudioStream(stream);
            return;
        }
        frames -= count;
        advanceAfterChunk(stream, count);
    }
}

void MixerTrackFeed::convertChunk(std::int64_t frames)
{
    // Scaling by a power of two is exact, so gain 1 reproduces the source.
    const float left = gain * leftGain / 32768.0f;
    const float right = gain * rightGain / 32768.0f;
    const std::int16_t* source = samples + position * 2;
    for (std::int64_t i = 0; i < frames; ++i) {
        chunk[2 * i] = static_cast<float>(source[2 * i]) * left;
        chunk[2 * i + 1] = static_cast<float>(source[2 * i + 1]) * right;
    }
}

void MixerTrackFeed::advanceAfterChunk(SDL_AudioStream* stream, std::int64_t frames)
{
    position += frames;
    if (position < frameCount)
        return;
    if (loopsLeft != 0) {
        position = 0;
        if (loopsLeft > 0)
            --loopsLeft;
        return;
    }
    // Flushing lets the resampler hand out the last few frames it holds back.
    state = State::Draining;
    SDL_FlushAudioStream(stream);
}

void MixerTrackFeed::noteDrained(SDL_AudioStream* stream)
{
    if (state == State::Draining && SDL_GetAudioStreamAvailable(stream) <= 0)
        state = State::Idle;
}
