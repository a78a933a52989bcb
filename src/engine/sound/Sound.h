#pragma once

#include "engine/audio/MixerAudio.h"

#include <SDL3/SDL_audio.h>

#include <cstdint>
#include <memory>

// One decoded sound: signed 16-bit stereo at the rate of its source, held by
// the mixer. Made only by the engine's loaders and handed out as a plain
// pointer; whoever loaded it owns it and frees it with Engine::releaseSound,
// unless the sound cache or the one-shot release list took it over.
struct Sound {
    SDL_AudioSpec spec{SDL_AUDIO_S16, MixerAudio::kChannels, 0};
    std::shared_ptr<const MixerAudio> audio;  // what the tracks play
    std::int64_t byteSize = 0;                // of the decoded audio
    bool loop = false;                        // its tracks repeat until stopped
    bool positional = false;                  // its tracks fade with distance and pan
    std::int32_t durationMs = 0;
};
