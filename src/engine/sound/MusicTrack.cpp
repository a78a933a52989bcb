/*
 * Keeps one piece of music at a time: its sound, the channel it plays on and its volume. Loading
 * releases the old sound, play starts the loaded one at the stored volume, and the other calls act
 * on the remembered channel. State is guarded by the sound system's own mutex, which is recursive
 * so that methods can call each other while holding it.
 */
#include "engine/sound/MusicTrack.h"

#include "engine/sound/SoundSystem.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

MusicTrack::MusicTrack(SoundSystem& sounds, bool loops)
    : sounds_(sounds)
    , loops_(loops)
{
}

void MusicTrack::release()
{
    Lock lock(sounds_.mutex());
    if (sound_) {
        sounds_.releaseSound(sound_);
        sound_ = nullptr;
    }
    channel_ = {};
    backgroundPaused_ = {};
}

Sound* MusicTrack::load(const void* bytes, std::int64_t size)
{
    Lock lock(sounds_.mutex());
    release();
    sound_ = sounds_.loadSoundFromMemory(bytes, size, loops_, false);
    return sound_;
}

Sound* MusicTrack::loadFile(const std::string& path)
{
    Lock lock(sounds_.mutex());
    // Released before loading, so after a failed load the old music is gone too.
    release();
    sound_ = sounds_.loadSound(path, loops_, false);
    return sound_;
}

SoundChannel MusicTrack::play()
{
    Lock lock(sounds_.mutex());
    channel_ = sounds_.playSoundTrack(sound_, "", volume_);
    return channel_;
}

void MusicTrack::stop()
{
    Lock lock(sounds_.mutex());
    sounds_.stopSoundChannel(channel_);
    channel_ = {};
    backgroundPaused_ = {};
}

bool MusicTrack::pause()
{
    Lock lock(sounds_.mutex());
    return sounds_.pauseSoundChannel(channel_);
}

void MusicTrack::resume()
{
    Lock lock(sounds_.mutex());
    sounds_.resumeSoundChannel(channel_);
}

void MusicTrack::setVolume(float volume)
{
    Lock lock(sounds_.mutex());
    // Stored as well as applied, so the next play uses it.
    volume_ = volume;
    sounds_.setSoundChannelVolume(channel_, volume);
}

float MusicTrack::volume() const
{
    Lock lock(sounds_.mutex());
    return volume_;
}

SoundChannel MusicTrack::channel() const
{
    Lock lock(sounds_.mutex());
    return channel_;
}

Sound* MusicTrack::sound() const
{
    Lock lock(sounds_.mutex());
    return sound_;
}

void MusicTrack::pauseForBackground()
{
    Lock lock(sounds_.mutex());
    // Remembered only if this pause succeeded; otherwise resumeAfterBackground gets an empty
    // channel.
    backgroundPaused_ = sounds_.pauseSoundChannel(channel_) ? channel_ : SoundChannel{};
}

void MusicTrack::resumeAfterBackground()
{
    Lock lock(sounds_.mutex());
    sounds_.resumeSoundChannel(backgroundPaused_);
    backgroundPaused_ = {};
}
