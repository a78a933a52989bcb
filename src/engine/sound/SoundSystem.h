#pragma once

#include "engine/audio/Mixer.h"
#include "engine/audio/MixerStream.h"
#include "engine/sound/MusicTrack.h"
#include "engine/sound/SilentOutput.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundCache.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundChannels.h"
#include "engine/sound/SoundFileAccess.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The engine's audio: the mixer, decoded sounds, the table of playing
// tracks, positional gain and panning, the one-shot release list, the sound
// cache with its budget, sounds by name, the two music tracks and the
// sound-effect volume. The engine owns one; the facade forwards to it.
//
// Every operation takes the sound mutex, a recursive one because the
// operations call each other while holding it, and may come from any
// thread. The mixer's audio thread never takes it. Decoding runs outside it
// unless the caller already holds it.
//
// The implementation is split by concern:
//   SoundSystem.cpp          start, teardown, loading, releasing, volumes
//   SoundSystemTracks.cpp    starting tracks and the channel operations
//   SoundSystemCache.cpp     the cache, its scope and sounds by name
class SoundSystem {
public:
    static constexpr float kDefaultVolume = 1.0f;
    // At most this many tracks of one effect started by playSoundLimited.
    static constexpr int kSameNameLimit = 3;

    explicit SoundSystem(SoundFileAccess files = SoundFileAccess::fileLayer());
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    std::recursive_mutex& mutex() { return mutex_; }

    // ---- Start and teardown (SoundSystem.cpp) ----

    // Opens the mixer on the default playback device once. When the device
    // cannot open, one line is logged and the mixer writes to no device
    // (SilentOutput), so sounds and music keep working, unheard. 0, or 2
    // when SDL's audio is not running or not even that mixer can be made.
    int initSound();
    // Uses the given mixer (a memory renderer in tests) when none is open.
    bool useMixer(std::unique_ptr<Mixer> mixer);
    bool hasMixer();
    // True while the mixer writes to no device.
    bool isSilent();
    // Frees the release list, the cache and every track, then closes the
    // mixer. Safe to run twice.
    void destroySoundSystem();

    // A paused voice fed piece by piece at `rate` (a video's sound); null,
    // with SDL's error text set, when there is no mixer or it fails.
    std::unique_ptr<MixerStream> createStreamVoice(int rate);

    // ---- Sounds (SoundSystem.cpp) ----

    // Decodes 1 byte to 128 MiB of encoded sound into a new Sound owned by
    // the caller; null when decoding fails or there is no mixer.
    Sound* loadSoundFromMemory(const void* bytes, std::int64_t size, bool loop, bool positional);
    // The same from a resource file of at most 128 MiB.
    Sound* loadSound(const std::string& path, bool loop, bool positional);
    // Stops every track of the sound and frees it.
    void releaseSound(Sound* sound);

    void setSoundVolume(float volume);
    float getSoundVolume();

    // ---- Tracks (SoundSystemTracks.cpp) ----

    // Starts the sound on a new track under the channel name (empty for
    // unnamed tracks); {-1, 0} for a null sound or when it cannot play.
    SoundChannel playSoundTrack(Sound* sound, const std::string& name, float volume);
    // The same, placed at (x, y) relative to the listener.
    SoundChannel playSoundAt(Sound* sound, const std::string& name, float x, float y, float volume);

    // Stale or foreign handles are ignored by all of these.
    void stopSoundChannel(SoundChannel channel);
    bool pauseSoundChannel(SoundChannel channel);
    void resumeSoundChannel(SoundChannel channel);
    // True while the track plays or is paused; an ended track is released.
    bool isSoundChannelPlaying(SoundChannel channel);
    void setSoundChannelPosition(SoundChannel channel, float x, float y);
    void setSoundChannelVolume(SoundChannel channel, float volume);

    // Hands the sound over to be freed once the channel has ended. False,
    // and the sound stays the caller's, for a null sound, a channel that is
    // not current or already listed, or a sound already listed.
    bool releaseSoundWhenChannelEnds(Sound* sound, SoundChannel channel);
    // Stops every track but those of the music channels.
    void stopAllSoundsExceptMusic();

    // Each presented frame: pulls a silent mixer on by the time passed,
    // releases ended tracks, then frees the listed one-shot sounds whose
    // channel has ended.
    void sweepFinishedTracks();
    void releaseFinishedOneShotSounds();

    // ---- Cache and sounds by name (SoundSystemCache.cpp) ----

    Sound* findCachedSound(const std::string& key);
    // See SoundCache::insert.
    Sound* cacheSound(const std::string& key, Sound* sound);
    void clearSoundCache();
    // Empties the cache when the collection root, the active pack root or
    // the save namespace changed since it was filled; returns the scope key.
    std::string applySoundCacheScope();

    // The sound effect of that name, from the cache or loaded and offered to
    // it. fromCache tells whether the cache holds it; otherwise the caller
    // owns it. Null for an empty or invalid name or an unreadable file.
    Sound* getCachedSound(std::string_view name, bool& fromCache);
    // Loads the sound into the cache; true when it is cached.
    bool preloadSound(std::string_view name);
    // Plays the named effect at (x, y); a negative volume means the sound
    // volume. An uncached sound is freed when its channel ends.
    SoundChannel playSoundNamed(std::string_view name, const std::string& channelName, float x, float y,
                                float volume);
    // playSoundNamed, unless kSameNameLimit tracks of this sound (names
    // compared ignoring ASCII case) started here still play.
    SoundChannel playSoundLimited(std::string_view name, float x, float y);

    // ---- Music ----

    MusicTrack& music() { return music_; }
    MusicTrack& secondMusic() { return secondMusic_; }
    // The application's switch to the background and back.
    void pauseMusicForBackground();
    void resumeMusicAfterBackground();

    // ---- Inspection (tests and diagnostics) ----

    std::int64_t cachedBytes();
    std::size_t releaseListSize();
    // Where a current track sits and its gain before distance attenuation;
    // false for a stale or foreign handle.
    bool channelPlacement(SoundChannel channel, float& x, float& y, float& volume);

private:
    struct PendingRelease {
        SoundChannel channel;
        Sound* sound = nullptr;
    };

    // Under the sound mutex.
    void updateTrackGainAndPan(SoundChannelState& state);
    void releaseSlotsPlaying(const Sound* sound);
    std::string currentScopeKey() const;

    std::recursive_mutex mutex_;
    SoundFileAccess files_;
    std::unique_ptr<Mixer> mixer_;
    // Set while mixer_ writes to no device.
    std::optional<SilentOutput> silentOutput_;
    SoundChannelTable channels_;
    std::vector<PendingRelease> releaseList_;
    SoundCache cache_;
    float soundVolume_ = kDefaultVolume;
    MusicTrack music_{*this, true};
    MusicTrack secondMusic_{*this, false};
};
