#pragma once

#include <SDL3/SDL_audio.h>

#include <cstdint>

// The part of a track that the audio thread touches. SDL calls `onMoreData`
// with the track's stream lock held whenever the stream runs short; every
// control-side change to these fields is made under that same lock, so the
// audio thread never waits on anything but SDL's own stream lock and never
// allocates (the conversion buffer is part of the object).
//
// Samples go into the stream as 32-bit float stereo at the audio's own rate;
// SDL resamples them to the output and clamps when it converts to the
// output's sample format, so gains above 1 saturate instead of wrapping.
struct MixerTrackFeed {
    enum class State {
        Idle,      // never played, stopped, or played to the end
        Playing,   // feeding samples
        Draining,  // every sample fed; the stream still holds some to play
        Paused,
    };

    static constexpr int kStreamFrameBytes = 2 * static_cast<int>(sizeof(float));
    static constexpr int kChunkFrames = 1024;

    // Source: interleaved stereo, frameCount frames; null when no audio is set.
    const std::int16_t* samples = nullptr;
    std::int64_t frameCount = 0;
    std::int64_t position = 0;
    // Repetitions still to come after the current pass; negative = forever.
    int loopsLeft = 0;
    State state = State::Idle;
    State stateBeforePause = State::Idle;
    float gain = 1.0f;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    float chunk[kChunkFrames * 2] = {};

    static void SDLCALL onMoreData(void* feed, SDL_AudioStream* stream, int additionalBytes, int totalBytes);

    // Puts at least `frames` more frames into the stream unless the audio ends
    // first. Call with the stream locked.
    void feed(SDL_AudioStream* stream, std::int64_t frames);

    // Turns Draining into Idle once the stream has nothing left to play.
    // Call with the stream locked.
    void noteDrained(SDL_AudioStream* stream);

    bool isAudible() const { return state == State::Playing || state == State::Draining; }

private:
    void convertChunk(std::int64_t frames);
    void advanceAfterChunk(SDL_AudioStream* stream, std::int64_t frames);
};
