/*
 * Joins callers to a MixerOutput: the two factories pick a device or memory output, and the mixer
 * forwards rendering and rate queries to it. Tracks are handed the same output object, so its
 * closing, not the mixer's destruction alone, is what ends their playback.
 */
#include "Mixer.h"

#include "MixerOutput.h"

#include <SDL3/SDL_error.h>

#include <new>

Mixer::Mixer(std::shared_ptr<MixerOutput> output)
    : output_(std::move(output))
{
}

Mixer::~Mixer()
{
    // Tracks may still hold the output, so dropping this reference need not destroy it. The
    // explicit close stops them now.
    output_->close();
}

std::unique_ptr<Mixer> Mixer::openDefaultPlaybackDevice()
{
    std::shared_ptr<MixerOutput> output = MixerOutput::openDefaultPlaybackDevice();
    if (!output)
        return nullptr;
    // If the allocation fails the constructor never runs, so `output` still owns the device and
    // releases it on return.
    Mixer* mixer = new (std::nothrow) Mixer(std::move(output));
    if (!mixer)
        SDL_OutOfMemory();  // the output closes the device as it goes
    return std::unique_ptr<Mixer>(mixer);
}

std::unique_ptr<Mixer> Mixer::createMemoryRenderer(int sampleRate)
{
    std::shared_ptr<MixerOutput> output = MixerOutput::createInMemory(sampleRate);
    if (!output)
        return nullptr;
    Mixer* mixer = new (std::nothrow) Mixer(std::move(output));
    if (!mixer)
        SDL_OutOfMemory();
    return std::unique_ptr<Mixer>(mixer);
}

std::shared_ptr<const MixerAudio> Mixer::loadRawAudio(const void* data, std::size_t byteCount,
                                                      const SDL_AudioSpec& spec)
{
    return MixerAudio::copyFrom(data, byteCount, spec);
}

std::unique_ptr<MixerTrack> Mixer::createTrack()
{
    if (!output_->isOpen()) {
        SDL_SetError("the mixer is closed");
        return nullptr;
    }
    // Until audio is set the source side is a placeholder at the output rate.
    const SDL_AudioSpec source{SDL_AUDIO_F32, 2, output_->sampleRate()};
    // The stream converts from the source format to the output's, so tracks with different rates
    // can share one output.
    SDL_AudioStream* stream = SDL_CreateAudioStream(&source, &output_->streamSpec());
    if (!stream)
        return nullptr;
    std::unique_ptr<MixerTrack> track;
    try {
        track.reset(new MixerTrack(output_, stream));
    } catch (const std::bad_alloc&) {
        // No track exists to hold the stream at this point, so it is destroyed here.
        SDL_DestroyAudioStream(stream);
        SDL_OutOfMemory();
        return nullptr;
    }
    if (!track->attach())
        return nullptr;
    return track;
}

bool Mixer::renderFrames(std::int16_t* stereoOut, int frames)
{
    return output_->render(stereoOut, frames);
}

int Mixer::outputRate() const
{
    return output_->sampleRate();
}
