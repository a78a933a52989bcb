/*
 * Passes the engine's sound and music calls on to the sound system, filling in defaults such as
 * the loop flag, the position or the current sound volume. Effects go to the sound system
 * directly, while music goes through one of its two tracks, each with its own load, play, pause
 * and volume calls. Two operations do more than forward: playSoundFromMemory ties a temporary
 * sound's life to its channel, and setMusicVolume also sets the gain of video audio.
 * connectConfigVolumes lets the settings read and change both master volumes through the same
 * public methods.
 */
#include "engine/Engine.h"

#include "platform/config/Config.h"

// The facade's sound and music operations. None takes the engine lock; the
// sound system serialises them under its own sound mutex.

namespace {

// The settings' view of the two master volumes.
class EngineVolumeControl final : public ConfigVolumeControl {
public:
    // Keeps a reference only, so the engine must outlive this object.
    explicit EngineVolumeControl(Engine& engine)
        : engine_(engine)
    {
    }
    float getMusicVolume() const override { return engine_.getMusicVolume(); }
    // Goes through the engine and not straight to the music track, so a change made in the
    // settings reaches video audio too.
    void setMusicVolume(float volume) override { engine_.setMusicVolume(volume); }
    float getSoundVolume() const override { return engine_.getSoundVolume(); }
    void setSoundVolume(float volume) override { engine_.setSoundVolume(volume); }

private:
    Engine& engine_;
};

}  // namespace

void Engine::connectConfigVolumes()
{
    // The facade lives until the process ends and keeps its volumes after a
    // shutdown, so the connection is made once and never undone (undoing it
    // at exit would reach into the settings' own statics as they go).
    static EngineVolumeControl control(*this);
    // The comma expression makes the call and then yields true, which lets a static initialiser
    // run it exactly once, however often this method is called.
    static const bool connected = (Config::setVolumeControl(&control), true);
    (void)connected;
}

Sound* Engine::loadSound(const std::string& path, bool loop, bool positional)
{
    return soundSystem().loadSound(path, loop, positional);
}

Sound* Engine::loadSoundFromMemory(const void* bytes, std::int64_t length, bool loop, bool positional)
{
    return soundSystem().loadSoundFromMemory(bytes, length, loop, positional);
}

// One-shot means loop false; the sound is still loaded as positional, as in the looping variant.
Sound* Engine::loadOneShotSound(const std::string& path)
{
    return soundSystem().loadSound(path, false, true);
}

Sound* Engine::loadLoopSound(const std::string& path)
{
    return soundSystem().loadSound(path, true, true);
}

Sound* Engine::loadOneShotSoundFromMemory(const void* bytes, std::int64_t length)
{
    return soundSystem().loadSoundFromMemory(bytes, length, false, true);
}

Sound* Engine::loadLoopSoundFromMemory(const void* bytes, std::int64_t length)
{
    return soundSystem().loadSoundFromMemory(bytes, length, true, true);
}

void Engine::releaseSound(Sound* sound)
{
    soundSystem().releaseSound(sound);
}

// Plays at position 0, 0 with the sound volume as it stands at this moment.
SoundChannel Engine::playSound(Sound* sound)
{
    return soundSystem().playSoundAt(sound, "", 0.0f, 0.0f, soundSystem().getSoundVolume());
}

// Uses playSoundTrack, the call that music tracks also play through, which takes a volume but no
// position.
SoundChannel Engine::playSoundWithVolume(Sound* sound, float volume)
{
    return soundSystem().playSoundTrack(sound, "", volume);
}

SoundChannel Engine::playSoundAtPosition(Sound* sound, float x, float y)
{
    return soundSystem().playSoundAt(sound, "", x, y, soundSystem().getSoundVolume());
}

// The caller's volume is passed as given; playSoundAtPosition passes the current sound volume
// instead.
SoundChannel Engine::playSoundPositioned(Sound* sound, float x, float y, float volume)
{
    return soundSystem().playSoundAt(sound, "", x, y, volume);
}

// Loads, plays and disposes of a sound in one call. The caller never receives the Sound pointer,
// so every path after a successful load must either hand the sound over for release or release it
// here.
SoundChannel Engine::playSoundFromMemory(const void* bytes, std::int64_t length, bool positional, float x, float y,
                                         float volume)
{
    SoundSystem& sounds = soundSystem();
    Sound* sound = sounds.loadSoundFromMemory(bytes, length, false, positional);
    if (!sound)
        return {};
    // A negative volume selects the current sound volume; 0 is not negative and is passed on as 0.
    const SoundChannel channel = sounds.playSoundAt(sound, "", x, y, volume < 0.0f ? sounds.getSoundVolume() : volume);
    // The order matters: the release can only be tied to a channel that exists. After a successful
    // hand-over the sound must not be released here as well.
    if (!channel.isNone() && sounds.releaseSoundWhenChannelEnds(sound, channel))
        return channel;
    // Reached when playback gave no channel or the hand-over was refused. The caller then gets an
    // empty channel, as after a failed load.
    sounds.releaseSound(sound);
    return {};
}

void Engine::stopSoundChannel(SoundChannel channel)
{
    soundSystem().stopSoundChannel(channel);
}

bool Engine::pauseSoundChannel(SoundChannel channel)
{
    return soundSystem().pauseSoundChannel(channel);
}

void Engine::resumeSoundChannel(SoundChannel channel)
{
    soundSystem().resumeSoundChannel(channel);
}

bool Engine::isSoundChannelPlaying(SoundChannel channel)
{
    return soundSystem().isSoundChannelPlaying(channel);
}

void Engine::setSoundChannelPosition(SoundChannel channel, float x, float y)
{
    soundSystem().setSoundChannelPosition(channel, x, y);
}

void Engine::setSoundChannelVolume(SoundChannel channel, float volume)
{
    soundSystem().setSoundChannelVolume(channel, volume);
}

bool Engine::getSoundChannelPlacement(SoundChannel channel, float& x, float& y, float& volume)
{
    return soundSystem().channelPlacement(channel, x, y, volume);
}

// The same hand-over that playSoundFromMemory uses, for sounds the caller loaded. After true, the
// caller must not release the sound itself.
bool Engine::releaseSoundWhenFinished(Sound* sound, SoundChannel channel)
{
    return soundSystem().releaseSoundWhenChannelEnds(sound, channel);
}

void Engine::stopAllSoundsExceptMusic()
{
    soundSystem().stopAllSoundsExceptMusic();
}

void Engine::setSoundVolume(float volume)
{
    soundSystem().setSoundVolume(volume);
}

float Engine::getSoundVolume()
{
    return soundSystem().getSoundVolume();
}

// Ownership of the mixer moves into this call, so the caller does not get it back even when the
// result is false.
bool Engine::useSoundMixer(std::unique_ptr<Mixer> mixer)
{
    return soundSystem().useMixer(std::move(mixer));
}

Sound* Engine::getCachedSound(const std::string& name, bool& fromCache)
{
    return soundSystem().getCachedSound(name, fromCache);
}

bool Engine::preloadSound(const std::string& name)
{
    return soundSystem().preloadSound(name);
}

SoundChannel Engine::playSoundNamed(const std::string& name, const std::string& channelName, float x, float y,
                                    float volume)
{
    return soundSystem().playSoundNamed(name, channelName, x, y, volume);
}

// Plays by name, like playSoundNamed, but without letting the caller choose a channel name.
SoundChannel Engine::playSoundAt(const std::string& name, float x, float y, float volume)
{
    return soundSystem().playSoundNamed(name, "", x, y, volume);
}

SoundChannel Engine::playSoundLimited(const std::string& name, float x, float y)
{
    return soundSystem().playSoundLimited(name, x, y);
}

// Loading replaces the track's previous sound, which is released first, so a pointer from an
// earlier load must no longer be used.
Sound* Engine::loadMusic(const void* bytes, std::int64_t length)
{
    return soundSystem().music().load(bytes, length);
}

Sound* Engine::loadMusicFile(const std::string& path)
{
    return soundSystem().music().loadFile(path);
}

SoundChannel Engine::playLoadedMusic()
{
    return soundSystem().music().play();
}

void Engine::stopMusic()
{
    soundSystem().music().stop();
}

bool Engine::pauseMusic()
{
    return soundSystem().music().pause();
}

void Engine::resumeMusic()
{
    soundSystem().music().resume();
}

// Video audio follows the music volume, so both are set together; setSecondMusicVolume leaves the
// video gain alone.
void Engine::setMusicVolume(float volume)
{
    soundSystem().music().setVolume(volume);
    setVideoAudioGain(volume);
}

float Engine::getMusicVolume()
{
    return soundSystem().music().volume();
}

Sound* Engine::loadSecondMusic(const void* bytes, std::int64_t length)
{
    return soundSystem().secondMusic().load(bytes, length);
}

Sound* Engine::loadSecondMusicFile(const std::string& path)
{
    return soundSystem().secondMusic().loadFile(path);
}

SoundChannel Engine::playLoadedSecondMusic()
{
    return soundSystem().secondMusic().play();
}

void Engine::stopSecondMusic()
{
    soundSystem().secondMusic().stop();
}

bool Engine::pauseSecondMusic()
{
    return soundSystem().secondMusic().pause();
}

void Engine::resumeSecondMusic()
{
    soundSystem().secondMusic().resume();
}

void Engine::setSecondMusicVolume(float volume)
{
    soundSystem().secondMusic().setVolume(volume);
}

float Engine::getSecondMusicVolume()
{
    return soundSystem().secondMusic().volume();
}
