/*
 * Gathers the tracks onto one output. With a device, SDL pulls from the bound streams itself; with
 * device_ at 0, render pulls from each attached track and sums the samples in memory. mutex_
 * guards the open flag, the track list and the mixing buffers. Closing is final: nothing here sets
 * open_ again.
 */
#include "MixerOutput.h"

#include "MixerAudio.h"
#include "MixerTrack.h"
#include "MixerTrackFeed.h"

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Large enough for any test, small enough that byte counts fit an int.
constexpr int kMaxRenderFrames = 1 << 24;

// Summed tracks can pass full scale, so the value is clamped before the cast, which would be
// undefined out of range. 0.5 gives 16384, -1.0 gives -32768, and 1.0 scales to 32768 and is held
// at 32767.
std::int16_t toSample(float value)
{
    const float scaled = std::nearbyint(value * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

MixerOutput::MixerOutput(SDL_AudioDeviceID device, const SDL_AudioSpec& streamSpec)
    : device_(device)
    , streamSpec_(streamSpec)
{
}

MixerOutput::~MixerOutput()
{
    close();
}

std::shared_ptr<MixerOutput> MixerOutput::openDefaultPlaybackDevice()
{
    // No format is requested, so the device's own is read back below and becomes the one track
    // streams convert to.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr);
    if (device == 0)
        return nullptr;
    SDL_AudioSpec spec{};
    int bufferFrames = 0;
    if (!SDL_GetAudioDeviceFormat(device, &spec, &bufferFrames)) {
        SDL_CloseAudioDevice(device);
        return nullptr;
    }
    try {
        return std::shared_ptr<MixerOutput>(new MixerOutput(device, spec));
    } catch (const std::bad_alloc&) {
        SDL_CloseAudioDevice(device);
        SDL_OutOfMemory();
        return nullptr;
    }
}

std::shared_ptr<MixerOutput> MixerOutput::createInMemory(int sampleRate)
{
    if (sampleRate < MixerAudio::kMinRate || sampleRate > MixerAudio::kMaxRate) {
        SDL_SetError("mixer output rate %d is outside 1 to 192000 Hz", sampleRate);
        return nullptr;
    }
    // Float samples let render add tracks without clipping until the final conversion.
    const SDL_AudioSpec spec{SDL_AUDIO_F32, 2, sampleRate};
    try {
        return std::shared_ptr<MixerOutput>(new MixerOutput(0, spec));
    } catch (const std::bad_alloc&) {
        SDL_OutOfMemory();
        return nullptr;
    }
}

bool MixerOutput::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

void MixerOutput::close()
{
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            return;
        open_ = false;
        // Runs with mutex_ held and must not register or unregister a track, since that would
        // change tracks_ during the loop.
        for (MixerTrack* track : tracks_)
            track->stopBecauseOutputClosed();
    }
    // Just the call that flipped open_ gets this far, so repeated closes, such as the destructor's
    // after the mixer's, do nothing. The lock is already released, so other threads needn't wait
    // for the device.
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
}

// The list holds plain pointers and owns nothing. A track must be unregistered before it is
// destroyed, or close and render would use a dead pointer.
void MixerOutput::registerTrack(MixerTrack* track)
{
    std::lock_guard lock(mutex_);
    tracks_.push_back(track);
}

void MixerOutput::unregisterTrack(MixerTrack* track)
{
    // Taking the lock makes this wait for a running render to finish with the track.
    std::lock_guard lock(mutex_);
    std::erase(tracks_, track);
}

bool MixerOutput::attach(SDL_AudioStream* stream)
{
    if (!isOpen()) {
        SDL_SetError("the mixer is closed");
        return false;
    }
    // A memory output has nothing to bind; render finds its tracks through tracks_.
    return device_ == 0 || SDL_BindAudioStream(device_, stream);
}

void MixerOutput::detach(SDL_AudioStream* stream)
{
    if (device_ != 0)
        SDL_UnbindAudioStream(stream);
}

bool MixerOutput::render(std::int16_t* stereoOut, int frames)
{
    if (device_ != 0) {
        SDL_SetError("a device mixer cannot render to memory");
        return false;
    }
    // A null buffer is accepted with 0 frames, as nothing is then written.
    if (frames < 0 || frames > kMaxRenderFrames || (stereoOut == nullptr && frames > 0)) {
        SDL_SetError("bad render request of %d frames", frames);
        return false;
    }
    std::lock_guard lock(mutex_);
    try {
        // The mix must restart at silence because tracks are added onto it; pulled_ is just sized,
        // as each track overwrites what it uses.
        mix_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        pulled_.resize(mix_.size());
    } catch (const std::bad_alloc&) {
        SDL_OutOfMemory();
        return false;
    }
    // A closed output still succeeds and fills the buffer with silence.
    if (open_) {
        for (MixerTrack* track : tracks_)
            if (track->isAttached())
                addTrackInto(*track, frames);
    }
    for (std::size_t i = 0; i < mix_.size(); ++i)
        stereoOut[i] = toSample(mix_[i]);
    return true;
}

// The caller must hold mutex_ and have sized both buffers for `frames`.
void MixerOutput::addTrackInto(MixerTrack& track, int frames)
{
    // SDL may hand out less than asked when its estimate of the input it
    // needs falls short, so keep asking until the track has nothing more.
    const int wanted = frames * MixerTrackFeed::kStreamFrameBytes;
    auto* bytes = reinterpret_cast<char*>(pulled_.data());
    int got = 0;
    while (got < wanted) {
        const int n = SDL_GetAudioStreamData(track.stream(), bytes + got, wanted - got);
        // Zero means no data for now and a negative value means an error; either way, what was
        // already received is still mixed.
        if (n <= 0)
            break;
        got += n;
    }
    // Stops at the bytes received, since the rest of pulled_ may hold an earlier track's samples.
    // A short track thus adds silence at its end.
    const std::size_t values = static_cast<std::size_t>(got) / sizeof(float);
    for (std::size_t i = 0; i < values; ++i)
        mix_[i] += pulled_[i];
}
