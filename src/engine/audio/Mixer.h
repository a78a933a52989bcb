#pragma once

#include "MixerAudio.h"
#include "MixerTrack.h"

#include <SDL3/SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class MixerOutput;

// The engine's sound mixer: raw 16-bit stereo audio played on tracks, each
// track an SDL audio stream on one output. The output is either the default
// playback device (SDL's audio thread mixes the tracks) or memory, rendered
// on demand, which gives tests exact samples.
//
// SDL's audio subsystem must be initialised for a device mixer. Failures
// return null or false with SDL's error text set (SDL_GetError); nothing is
// logged here, the caller logs its own line.
class Mixer {
public:
    // A mixer on the default playback device, in the device's own format.
    static std::unique_ptr<Mixer> openDefaultPlaybackDevice();
    // A mixer without a device; `renderFrames` produces its output.
    static std::unique_ptr<Mixer> createMemoryRenderer(int sampleRate);

    // Stops every track that still exists and closes the device. Tracks and
    // audio may outlive the mixer; such tracks can no longer play.
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Copies raw audio (see MixerAudio::copyFrom for what is accepted).
    std::shared_ptr<const MixerAudio> loadRawAudio(const void* data, std::size_t byteCount,
                                                   const SDL_AudioSpec& spec);

    // A new, silent track on this mixer.
    std::unique_ptr<MixerTrack> createTrack();

    // Memory mixers only: fills `stereoOut` with `frames` frames of the mix
    // (interleaved signed 16-bit at the mixer's rate), advancing every track.
    bool renderFrames(std::int16_t* stereoOut, int frames);

    // The rate the tracks are converted to.
    int outputRate() const;

private:
    explicit Mixer(std::shared_ptr<MixerOutput> output);

    std::shared_ptr<MixerOutput> output_;
};
