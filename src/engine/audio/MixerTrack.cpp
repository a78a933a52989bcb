/*
 * Drives one voice by changing the state of its feed, which SDL's audio thread reads through the
 * stream callback. Both sides meet only under the stream lock, so each change to the feed is made
 * while a StreamLock is held. Attaching and detaching go through the output and must happen with
 * that lock released, which is why play(), pause() and resume() work in separate locked and
 * unlocked steps. The attached flag and the feed's state are separate: a stopped or finished track
 * can stay attached and simply feeds nothing.
 */
#include "MixerTrack.h"

#include "MixerAudio.h"
#include "MixerOutput.h"
#include "MixerTrackFeed.h"

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using State = MixerTrackFeed::State;

// Holds SDL's lock of one stream, the only lock the audio thread shares
// with the control side.
class StreamLock {
public:
    explicit StreamLock(SDL_AudioStream* stream)
        : stream_(stream)
    {
        SDL_LockAudioStream(stream_);
    }
    ~StreamLock() { SDL_UnlockAudioStream(stream_); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

private:
    SDL_AudioStream* stream_;
};

}  // namespace

MixerTrack::MixerTrack(std::shared_ptr<MixerOutput> output, SDL_AudioStream* stream)
    : output_(std::move(output))
    , stream_(stream)
    , feed_(std::make_unique<MixerTrackFeed>())
{
    // SDL keeps this raw feed pointer, so the feed must live until the stream is destroyed; as a
    // member it is freed only after the destructor's body.
    SDL_SetAudioStreamGetCallback(stream_, &MixerTrackFeed::onMoreData, feed_.get());
    output_->registerTrack(this);
}

MixerTrack::~MixerTrack()
{
    output_->unregisterTrack(this);
    // Unbinds first, so the audio thread is done with the feed afterwards.
    SDL_DestroyAudioStream(stream_);
}

bool MixerTrack::attach()
{
    if (attached_)
        return true;
    if (!output_->attach(stream_))
        return false;
    attached_ = true;
    return true;
}

bool MixerTrack::setAudio(std::shared_ptr<const MixerAudio> audio)
{
    StreamLock lock(stream_);
    MixerTrackFeed& feed = *feed_;
    // The feed lets go of the old samples before audio_ drops its share below, all under one lock,
    // so the audio thread cannot read freed memory. If the new format is refused, the track is
    // left without audio.
    feed.state = State::Idle;
    feed.samples = nullptr;
    feed.frameCount = 0;
    feed.position = 0;
    SDL_ClearAudioStream(stream_);
    audio_.reset();
    if (!audio)
        return true;
    const SDL_AudioSpec source{SDL_AUDIO_F32, 2, audio->rate()};
    if (!SDL_SetAudioStreamFormat(stream_, &source, nullptr))
        return false;
    feed.samples = audio->samples();
    feed.frameCount = audio->frameCount();
    audio_ = std::move(audio);
    return true;
}

bool MixerTrack::play(int loops)
{
    if (loops < kLoopForever) {
        SDL_SetError("bad loop count %d", loops);
        return false;
    }
    if (!feed_->samples) {
        SDL_SetError("the track has no audio");
        return false;
    }
    // Attached before the state changes: a failed bind leaves the track idle.
    if (!attach())
        return false;
    // Locked only after attach() has returned. Clearing the stream drops what an earlier play had
    // already converted, so a restart is heard from the first frame. With loops = 2 the feed makes
    // three passes.
    StreamLock lock(stream_);
    SDL_ClearAudioStream(stream_);
    feed_->position = 0;
    feed_->loopsLeft = loops;
    feed_->state = State::Playing;
    return true;
}

void MixerTrack::stop()
{
    StreamLock lock(stream_);
    feed_->state = State::Idle;
    SDL_ClearAudioStream(stream_);
}

void MixerTrack::stopBecauseOutputClosed()
{
    stop();
    // Were the flag left set, a later play() would return early from attach() and report success
    // without asking the closed output.
    attached_ = false;
}

bool MixerTrack::pause()
{
    {
        StreamLock lock(stream_);
        MixerTrackFeed& feed = *feed_;
        // A one-shot whose last samples have been pulled still says Draining until someone checks;
        // this turns it into Idle, so pausing it fails.
        feed.noteDrained(stream_);
        if (feed.state == State::Paused)
            return true;
        if (!feed.isAudible()) {
            SDL_SetError("the track is not playing");
            return false;
        }
        // Remembered because a track paused while Draining has no samples left to feed and must
        // come back as Draining, not Playing.
        feed.stateBeforePause = feed.state;
        feed.state = State::Paused;
    }
    // Detaching keeps what the stream already converted for the resume.
    detach();
    return true;
}

void MixerTrack::detach()
{
    if (attached_) {
        output_->detach(stream_);
        attached_ = false;
    }
}

bool MixerTrack::resume()
{
    {
        StreamLock lock(stream_);
        feed_->noteDrained(stream_);
        if (feed_->isAudible())
            return true;
        if (feed_->state != State::Paused) {
            SDL_SetError("the track is not paused");
            return false;
        }
    }
    if (!attach())
        return false;
    StreamLock lock(stream_);
    // The lock was released for attach(), so the state is tested again: a track stopped in between
    // must not be revived.
    if (feed_->state == State::Paused)
        feed_->state = feed_->stateBeforePause;
    return true;
}

bool MixerTrack::isPlaying() const
{
    StreamLock lock(stream_);
    // Changes the feed although the method is const: a drained track becomes Idle here.
    feed_->noteDrained(stream_);
    return feed_->isAudible();
}

bool MixerTrack::isPaused() const
{
    StreamLock lock(stream_);
    return feed_->state == State::Paused;
}

bool MixerTrack::setGain(float gain)
{
    if (!std::isfinite(gain)) {
        SDL_SetError("track gain must be a finite number");
        return false;
    }
    StreamLock lock(stream_);
    // Applied as chunks are converted, so samples already in the stream keep the old gain.
    feed_->gain = std::max(gain, 0.0f);
    return true;
}

bool MixerTrack::setStereoGains(float left, float right)
{
    // Infinity is accepted, since clamping turns it into kMaxSideGain; NaN would pass through the
    // clamp unchanged.
    if (std::isnan(left) || std::isnan(right)) {
        SDL_SetError("stereo gains must be numbers");
        return false;
    }
    StreamLock lock(stream_);
    feed_->leftGain = std::clamp(left, 0.0f, kMaxSideGain);
    feed_->rightGain = std::clamp(right, 0.0f, kMaxSideGain);
    return true;
}
