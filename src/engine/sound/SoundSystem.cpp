/*
 * Starts and tears down the audio, turns encoded bytes into sounds and passes the sound volume on
 * to named tracks. A load goes from file to bytes to PCM to audio held by the mixer, and ownership
 * leaves with the returned pointer. Releasing runs the other way: tracks first, then the audio,
 * then the sound. A load needs an open mixer, and teardown closes the mixer only after the tracks
 * and listed sounds are gone.
 */
#include "engine/sound/SoundSystem.h"

#include "engine/sound/SoundDecoding.h"
#include "platform/log/Log.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_init.h>

#include <new>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

SoundSystem::SoundSystem(SoundFileAccess files)
    : files_(std::move(files))
{
}

SoundSystem::~SoundSystem()
{
    // The music tracks hold their own sounds, which are in neither the release list nor the cache;
    // teardown alone would stop them without freeing them.
    music_.release();
    secondMusic_.release();
    destroySoundSystem();
}

int SoundSystem::initSound()
{
    Lock lock(mutex_);
    // SDL's audio must already be running; this is checked before the mixer, so the result is 2
    // without it even when a mixer is open.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
        return 2;
    if (mixer_)
        return 0;
    mixer_ = Mixer::openDefaultPlaybackDevice();
    if (mixer_)
        return 0;
    // No sound card or sound server: the game runs on, silent.
    logMessage("Cannot open the sound output, playing silent: %s\n", SDL_GetError());
    mixer_ = silentOutput_.emplace().open();
    if (!mixer_) {
        // Cleared again so that a later call starts from a clean state with no silent output left
        // behind.
        silentOutput_.reset();
        logMessage("Create SDL3_mixer Device Error: %s\n", SDL_GetError());
        return 2;
    }
    return 0;
}

bool SoundSystem::useMixer(std::unique_ptr<Mixer> mixer)
{
    Lock lock(mutex_);
    if (mixer_ || !mixer)
        return false;
    mixer_ = std::move(mixer);
    silentOutput_.reset();
    return true;
}

std::unique_ptr<MixerStream> SoundSystem::createStreamVoice(int rate)
{
    Lock lock(mutex_);
    if (!mixer_) {
        SDL_SetError("no mixer is open");
        return nullptr;
    }
    return MixerStream::create(*mixer_, rate);
}

bool SoundSystem::hasMixer()
{
    Lock lock(mutex_);
    return mixer_ != nullptr;
}

bool SoundSystem::isSilent()
{
    Lock lock(mutex_);
    return mixer_ && silentOutput_;
}

void SoundSystem::destroySoundSystem()
{
    Lock lock(mutex_);
    logMessage("Begin destroy sound system\n");
    std::vector<PendingRelease> pending;
    // Swapped out so that the member list is already empty while its sounds are being freed.
    pending.swap(releaseList_);
    for (const PendingRelease& entry : pending)
        releaseSound(entry.sound);
    clearSoundCache();
    // Slots are emptied but stay in the table with advanced generations, so handles from before a
    // teardown remain stale after a restart.
    for (std::size_t slot = 0; slot < channels_.slotCount(); ++slot)
        channels_.release(slot);
    // Closing the device ends the audio thread's use of every track.
    mixer_.reset();
    silentOutput_.reset();
    logMessage("Destroy sound system done!\n");
}

Sound* SoundSystem::loadSoundFromMemory(const void* bytes, std::int64_t size, bool loop, bool positional)
{
    if (!bytes || size < 1 || size > kMaxEncodedSoundBytes)
        return nullptr;
    DecodedPcm pcm;
    if (!decodeSoundToPcm(bytes, size, pcm))
        return nullptr;
    std::unique_ptr<Sound> sound(new (std::nothrow) Sound());
    if (!sound)
        return nullptr;
    sound->spec = SDL_AudioSpec{SDL_AUDIO_S16, MixerAudio::kChannels, pcm.rate};
    sound->loop = loop;
    sound->positional = positional;
    sound->byteSize = pcm.byteSize();
    // The divisor is cut to whole bytes: at 44100 Hz it is 176 per millisecond, so one second
    // (176400 bytes) is reported as 1002 ms.
    sound->durationMs = pcmDurationMs(sound->byteSize, pcm.rate);

    // Taken only after decoding, so a long decode does not hold up other sound calls; the mixer is
    // checked here because it may have been closed meanwhile.
    Lock lock(mutex_);
    if (!mixer_)
        return nullptr;
    sound->audio = mixer_->loadRawAudio(pcm.samples.data(), static_cast<std::size_t>(sound->byteSize), sound->spec);
    if (!sound->audio)
        return nullptr;
    // Until this point the unique_ptr frees the sound on every failure.
    return sound.release();
}

Sound* SoundSystem::loadSound(const std::string& path, bool loop, bool positional)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    // The function is tested first because calling an empty std::function throws.
    const bool read = files_.readWholeFile &&
                      files_.readWholeFile(path, buffer, size, static_cast<std::int32_t>(kMaxEncodedSoundBytes));
    if (!read || !buffer || size <= 0) {
        logMessage("Music File %s Readed Error\n", path.c_str());
        return nullptr;
    }
    return loadSoundFromMemory(buffer.get(), size, loop, positional);
}

void SoundSystem::releaseSound(Sound* sound)
{
    Lock lock(mutex_);
    if (!sound) {
        logMessage("music to release is nullptr \n");
        return;
    }
    // Playing states keep a plain pointer to the sound, so their slots must go before the delete.
    // The cache and release list are not searched here; a sound must have left them before it is
    // freed.
    releaseSlotsPlaying(sound);
    sound->audio.reset();
    delete sound;
}

void SoundSystem::releaseSlotsPlaying(const Sound* sound)
{
    for (std::size_t slot = 0; slot < channels_.slotCount(); ++slot) {
        const SoundChannelState* state = channels_.at(slot);
        if (state && state->sound == sound)
            channels_.release(slot);
    }
}

void SoundSystem::setSoundVolume(float volume)
{
    Lock lock(mutex_);
    soundVolume_ = volume;
    // Unnamed tracks (music among them) keep the volume they were given.
    for (std::size_t slot = 0; slot < channels_.slotCount(); ++slot) {
        SoundChannelState* state = channels_.at(slot);
        if (state && !state->name.empty()) {
            // The state keeps the volume before attenuation, so the gain is worked out again from
            // it and the track's position.
            state->volume = volume;
            updateTrackGainAndPan(*state);
        }
    }
}

float SoundSystem::getSoundVolume()
{
    Lock lock(mutex_);
    return soundVolume_;
}

void SoundSystem::pauseMusicForBackground()
{
    Lock lock(mutex_);
    music_.pauseForBackground();
    secondMusic_.pauseForBackground();
}

void SoundSystem::resumeMusicAfterBackground()
{
    Lock lock(mutex_);
    music_.resumeAfterBackground();
    secondMusic_.resumeAfterBackground();
}

std::int64_t SoundSystem::cachedBytes()
{
    Lock lock(mutex_);
    return cache_.totalBytes();
}

std::size_t SoundSystem::releaseListSize()
{
    Lock lock(mutex_);
    return releaseList_.size();
}

bool SoundSystem::channelPlacement(SoundChannel channel, float& x, float& y, float& volume)
{
    Lock lock(mutex_);
    const SoundChannelState* state = channels_.find(channel);
    // On failure the three outputs keep whatever the caller had in them.
    if (!state)
        return false;
    x = state->x;
    y = state->y;
    volume = state->volume;
    return true;
}
