#pragma once

#include <SDL3/SDL_audio.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class MixerTrack;

// Where a mixer's tracks end up: an opened playback device, whose audio
// thread pulls and sums the bound track streams itself, or memory, where
// `render` pulls them on the caller's thread so that tests get exact,
// repeatable samples. Shared by the mixer and its tracks, so a track may
// outlive the mixer (it is stopped when the mixer closes).
class MixerOutput {
public:
    static std::shared_ptr<MixerOutput> openDefaultPlaybackDevice();
    static std::shared_ptr<MixerOutput> createInMemory(int sampleRate);
    ~MixerOutput();

    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    bool isOpen() const;
    int sampleRate() const { return streamSpec_.freq; }
    // The output side of every track stream.
    const SDL_AudioSpec& streamSpec() const { return streamSpec_; }

    // Stops every track and closes the device; later plays fail.
    void close();

    void registerTrack(MixerTrack* track);
    void unregisterTrack(MixerTrack* track);

    // Lets the output pull the stream (binds it to the device) or stops it
    // pulling. Never call these with the stream locked: SDL's audio thread
    // takes the device lock before the stream lock.
    bool attach(SDL_AudioStream* stream);
    void detach(SDL_AudioStream* stream);

    // Memory outputs only: mixes `frames` frames of every attached track into
    // `stereoOut` (interleaved signed 16-bit), saturating at full scale.
    bool render(std::int16_t* stereoOut, int frames);

private:
    MixerOutput(SDL_AudioDeviceID device, const SDL_AudioSpec& streamSpec);
    void addTrackInto(MixerTrack& track, int frames);

    const SDL_AudioDeviceID device_;  // 0 for a memory output
    const SDL_AudioSpec streamSpec_;

    mutable std::mutex mutex_;  // never taken by SDL's audio thread
    bool open_ = true;
    std::vector<MixerTrack*> tracks_;
    std::vector<float> mix_;
    std::vector<float> pulled_;
};
