/*
 * Plays audio its owner supplies, by borrowing a mixer track and using only its SDL stream.
 * create() gives that stream the caller's rate as source format and leaves it detached; put() then
 * queues samples straight into SDL, past the track's own feed. Pausing and resuming are nothing
 * more than detaching and attaching the track, so the queue survives a pause.
 */
#include "MixerStream.h"

#include "Mixer.h"
#include "MixerOutput.h"
#include "MixerTrack.h"

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int kMaxStreamRate = 384000;

}  // namespace

MixerStream::MixerStream(std::unique_ptr<MixerTrack> track, int rate)
    : track_(std::move(track))
    , rate_(rate)
{
}

MixerStream::~MixerStream() = default;

std::unique_ptr<MixerStream> MixerStream::create(Mixer& mixer, int rate)
{
    if (rate < 1 || rate > kMaxStreamRate) {
        SDL_SetError("stream rate %d is outside 1 to 384000 Hz", rate);
        return nullptr;
    }
    std::unique_ptr<MixerTrack> track = mixer.createTrack();
    if (!track)
        return nullptr;
    // The track's own feed stays idle (it has no audio), so the stream plays
    // exactly what is put into it.
    const SDL_AudioSpec source{SDL_AUDIO_S16, 2, rate};
    if (!SDL_SetAudioStreamFormat(track->stream(), &source, nullptr))
        return nullptr;
    std::unique_ptr<MixerStream> stream(new (std::nothrow) MixerStream(std::move(track), rate));
    if (!stream) {
        SDL_OutOfMemory();
        return nullptr;
    }
    stream->pause();
    return stream;
}

bool MixerStream::put(const void* data, int byteCount)
{
    // Whole frames only: 8 bytes are two frames, while 6 bytes leave a remainder of 2 and are
    // refused.
    if (!data || byteCount <= 0 || byteCount % kFrameBytes != 0) {
        SDL_SetError("bad stream data of %d bytes", byteCount);
        return false;
    }
    return SDL_PutAudioStreamData(track_->stream(), data, byteCount);
}

void MixerStream::flush()
{
    SDL_FlushAudioStream(track_->stream());
}

void MixerStream::clear()
{
    SDL_ClearAudioStream(track_->stream());
}

bool MixerStream::pause()
{
    track_->detach();
    return true;
}

bool MixerStream::resume()
{
    return track_->attach();
}

bool MixerStream::isPaused() const
{
    return !track_->isAttached();
}

bool MixerStream::setGain(float gain)
{
    if (!std::isfinite(gain)) {
        SDL_SetError("stream gain must be a finite number");
        return false;
    }
    // The track's own gain acts only while its feed converts samples, which does not happen here,
    // so SDL's stream gain is used.
    return SDL_SetAudioStreamGain(track_->stream(), std::max(gain, 0.0f));
}

int MixerStream::queuedBytes() const
{
    // SDL reports a failure as -1, which counts as nothing queued.
    return std::max(SDL_GetAudioStreamQueued(track_->stream()), 0);
}
