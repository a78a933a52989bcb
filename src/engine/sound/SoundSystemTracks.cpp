/*
 * Starts, adjusts and ends mixer tracks, each tied to a SoundChannelState in a slot of channels_
 * and addressed from outside by a SoundChannel handle. Playing builds the state, starts its track
 * and only then inserts it. Ended tracks leave their slots through sweepFinishedTracks or a query
 * by isSoundChannelPlaying. Sounds that no cache owns wait in releaseList_ until
 * releaseFinishedOneShotSounds finds their channel ended. The public operations take the recursive
 * mutex, so they can be nested.
 */
#include "engine/sound/SoundPanning.h"
#include "engine/sound/SoundSystem.h"
#include "platform/log/Log.h"

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <new>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

// Takes no lock itself; the callers here hold the mutex. Volume and position are stored in the
// state, so a change to one recomputes the gains from both.
void SoundSystem::updateTrackGainAndPan(SoundChannelState& state)
{
    if (!state.track)
        return;
    const bool positional = state.sound && state.sound->positional;
    const TrackGains gains = computeTrackGains(state.volume, positional, state.x, state.y);
    state.track->setGain(gains.gain);
    if (gains.stereo && !state.track->setStereoGains(gains.left, gains.right))
        logMessage("Set positional sound stereo Error: %s\n", SDL_GetError());
}

SoundChannel SoundSystem::playSoundTrack(Sound* sound, const std::string& name, float volume)
{
    Lock lock(mutex_);
    if (!sound)
        return {};
    // Running out of memory for the state or its name leaves state null, which ends in the same
    // logged failure as a track that won't start.
    std::unique_ptr<SoundChannelState> state(new (std::nothrow) SoundChannelState());
    bool started = false;
    if (state) {
        state->sound = sound;
        state->looping = sound->loop;
        state->volume = volume;
        try {
            state->name = name;
        } catch (const std::bad_alloc&) {
            state.reset();
        }
    }
    if (state && sound->audio && mixer_) {
        state->track = mixer_->createTrack();
        if (state->track && state->track->setAudio(sound->audio)) {
            // Gains are set before play, so the track does not start at some other volume. This
            // needs state->sound and state->volume to be filled in already.
            updateTrackGainAndPan(*state);
            started = state->track->play(state->looping ? MixerTrack::kLoopForever : 0);
        }
    }
    if (started) {
        state->started = true;
        const SoundChannel channel = channels_.insert(std::move(state));
        if (!channel.isNone())
            return channel;
    }
    if (state && state->track)
        state->track->stop();
    logMessage("Play Sound Error!\n");
    return {};
}

SoundChannel SoundSystem::playSoundAt(Sound* sound, const std::string& name, float x, float y, float volume)
{
    Lock lock(mutex_);
    if (!sound)
        return {};
    const SoundChannel channel = playSoundTrack(sound, name, volume);
    // The position is applied once the channel exists, because it is stored in the channel's
    // state. If playing failed, no state is found and the empty handle is returned.
    setSoundChannelPosition(channel, x, y);
    return channel;
}

void SoundSystem::stopSoundChannel(SoundChannel channel)
{
    Lock lock(mutex_);
    // release takes a bare slot number, so the handle must be checked first: an outdated one could
    // otherwise stop a newer sound in the same slot.
    if (channels_.isCurrent(channel))
        channels_.release(static_cast<std::size_t>(channel.slot));
}

// True only if this call did the pausing. A channel that was already paused gives false, so a
// caller can tell which channels it should resume itself.
bool SoundSystem::pauseSoundChannel(SoundChannel channel)
{
    Lock lock(mutex_);
    SoundChannelState* state = channels_.find(channel);
    if (!state || !state->started || state->paused || !state->track)
        return false;
    if (!state->track->pause())
        return false;
    state->paused = true;
    return true;
}

void SoundSystem::resumeSoundChannel(SoundChannel channel)
{
    Lock lock(mutex_);
    SoundChannelState* state = channels_.find(channel);
    if (!state || !state->started || !state->paused || !state->track)
        return;
    if (state->track->resume())
        state->paused = false;
}

// A paused channel counts as playing. The call also changes state: it copies the track's pause
// status into paused and releases a current channel whose track has ended.
bool SoundSystem::isSoundChannelPlaying(SoundChannel channel)
{
    Lock lock(mutex_);
    SoundChannelState* state = channels_.find(channel);
    if (state && state->started && !state->stopped && state->track) {
        if (state->track->isPaused()) {
            state->paused = true;
            return true;
        }
        if (state->track->isPlaying()) {
            state->paused = false;
            return true;
        }
    }
    if (channels_.isCurrent(channel))
        channels_.release(static_cast<std::size_t>(channel.slot));
    return false;
}

void SoundSystem::setSoundChannelPosition(SoundChannel channel, float x, float y)
{
    Lock lock(mutex_);
    if (SoundChannelState* state = channels_.find(channel)) {
        state->x = x;
        state->y = y;
        updateTrackGainAndPan(*state);
    }
}

void SoundSystem::setSoundChannelVolume(SoundChannel channel, float volume)
{
    Lock lock(mutex_);
    if (SoundChannelState* state = channels_.find(channel)) {
        state->volume = volume;
        updateTrackGainAndPan(*state);
    }
}

// On true the list takes over the sound and releases it later; on false it stays with the caller.
bool SoundSystem::releaseSoundWhenChannelEnds(Sound* sound, SoundChannel channel)
{
    Lock lock(mutex_);
    if (!sound || !channels_.isCurrent(channel))
        return false;
    // Each sound and each channel may be listed once. A second entry for the same sound would
    // release it twice.
    const bool listed = std::any_of(releaseList_.begin(), releaseList_.end(), [&](const PendingRelease& entry) {
        return entry.channel == channel || entry.sound == sound;
    });
    if (listed)
        return false;
    try {
        releaseList_.push_back({channel, sound});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void SoundSystem::stopAllSoundsExceptMusic()
{
    Lock lock(mutex_);
    // The handles of both music players are read under the lock and spared in the loop below.
    const SoundChannel kept[] = {music_.channel(), secondMusic_.channel()};
    for (std::size_t slot = 0; slot < channels_.slotCount(); ++slot) {
        const SoundChannel channel = channels_.handleOf(slot);
        if (!channel.isNone() && std::find(std::begin(kept), std::end(kept), channel) == std::end(kept))
            channels_.release(slot);
    }
}

// Frees the slots of channels that have ended or have no started track, while paused ones stay and
// get their flag updated. Silent output is advanced first, so tracks that it brings to their end
// are released in the same pass.
void SoundSystem::sweepFinishedTracks()
{
    Lock lock(mutex_);
    // Without a device nothing else plays the tracks on.
    if (silentOutput_ && mixer_)
        silentOutput_->advance(*mixer_);
    for (std::size_t slot = 0; slot < channels_.slotCount(); ++slot) {
        SoundChannelState* state = channels_.at(slot);
        if (!state)
            continue;
        if (!state->track || !state->started || state->stopped)
            channels_.release(slot);
        else if (state->track->isPaused())
            state->paused = true;
        else if (!state->track->isPlaying())
            channels_.release(slot);
    }
}

void SoundSystem::releaseFinishedOneShotSounds()
{
    Lock lock(mutex_);
    for (auto entry = releaseList_.begin(); entry != releaseList_.end();) {
        // A paused sound stays listed, since its track can still resume and needs the audio.
        if (isSoundChannelPlaying(entry->channel)) {
            ++entry;
            continue;
        }
        Sound* sound = entry->sound;
        // The entry goes before the sound does, so the list holds no pointer to a released sound.
        // erase also yields the next valid iterator.
        entry = releaseList_.erase(entry);
        releaseSound(sound);
    }
}
