/*
 * Looks sounds up by name, loads them on a miss and decides who must free each one. A name becomes
 * a resource path, then a cache key prefixed with the current scope; a change of scope empties the
 * cache first. The fromCache flag from getCachedSound carries ownership: true means the cache
 * keeps the sound, false means the caller must release it or hand it to
 * releaseSoundWhenChannelEnds. The mutex is recursive because these methods call each other while
 * holding it.
 */
#include "engine/sound/SoundSystem.h"
#include "platform/routing/MediaFileCandidates.h"
#include "platform/routing/RoutingState.h"
#include "platform/text/StringUtils.h"

#include <algorithm>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string withForwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

}  // namespace

Sound* SoundSystem::findCachedSound(const std::string& key)
{
    Lock lock(mutex_);
    return cache_.find(key);
}

Sound* SoundSystem::cacheSound(const std::string& key, Sound* sound)
{
    Lock lock(mutex_);
    return cache_.insert(key, sound);
}

void SoundSystem::clearSoundCache()
{
    Lock lock(mutex_);
    cache_.clear([this](Sound* sound) { releaseSound(sound); });
}

// Cached sounds belong to the collection, pack and save namespace they were
// loaded under: another pack may have a different file under the same name.
std::string SoundSystem::currentScopeKey() const
{
    const RoutingState routing = File::snapshotRoutingState();
    return withForwardSlashes(routing.collectionRoot) + "\n" + withForwardSlashes(routing.activePackRoot) + "\n" +
           routing.saveNamespace;
}

std::string SoundSystem::applySoundCacheScope()
{
    Lock lock(mutex_);
    std::string scopeKey = currentScopeKey();
    // A new scope drops the old sounds before the key is stored, so a lookup under the new key
    // starts from an empty cache.
    if (cache_.scopeKey() != scopeKey) {
        clearSoundCache();
        cache_.setScopeKey(scopeKey);
    }
    return scopeKey;
}

// Returns null for an empty name, an unresolved path or a failed load, with fromCache false in
// each case.
Sound* SoundSystem::getCachedSound(std::string_view name, bool& fromCache)
{
    fromCache = false;
    if (name.empty())
        return nullptr;
    const std::string path = soundResourcePath(name);
    if (path.empty())
        return nullptr;

    Lock lock(mutex_);
    const std::string key = applySoundCacheScope() + "\n" + withForwardSlashes(path);
    if (Sound* cached = cache_.find(key)) {
        fromCache = true;
        return cached;
    }
    Sound* loaded = loadSound(findWavSoundFile(path, files_.firstExisting), false, true);
    if (!loaded)
        return nullptr;
    Sound* cached = cache_.insert(key, loaded);
    if (!cached)
        return loaded;  // over the budget: the caller's to free
    // The cache may hand back a different sound than the one just loaded; the spare copy is
    // released here.
    if (cached != loaded)
        releaseSound(loaded);
    // Also true for a sound loaded just now: the flag says that the cache owns it, not that it was
    // there before.
    fromCache = true;
    return cached;
}

// True means the sound is in the cache on return. One that loaded but did not fit is released at
// once.
bool SoundSystem::preloadSound(std::string_view name)
{
    Lock lock(mutex_);
    bool fromCache = false;
    Sound* sound = getCachedSound(name, fromCache);
    if (sound && !fromCache)
        releaseSound(sound);
    return fromCache;
}

// A negative volume selects soundVolume_; zero is kept as silence.
SoundChannel SoundSystem::playSoundNamed(std::string_view name, const std::string& channelName, float x, float y,
                                         float volume)
{
    Lock lock(mutex_);
    bool fromCache = false;
    Sound* sound = getCachedSound(name, fromCache);
    if (!sound)
        return {};
    const SoundChannel channel = playSoundAt(sound, channelName, x, y, volume < 0.0f ? soundVolume_ : volume);
    const bool playing = !channel.isNone();
    // An uncached sound needs an entry in the release list. If nothing plays or the entry is
    // refused, no one else would free it.
    if (!fromCache && (!playing || !releaseSoundWhenChannelEnds(sound, channel))) {
        releaseSound(sound);  // stops the track too
        return {};
    }
    return channel;
}

SoundChannel SoundSystem::playSoundLimited(std::string_view name, float x, float y)
{
    const std::string path = soundResourcePath(name);
    if (path.empty())
        return {};
    Lock lock(mutex_);
    // The lower-cased path serves as channel name, so requests that differ only in case or slash
    // direction count towards the same limit.
    const std::string channelName = applySoundCacheScope() + "\n" + toLowerCopy(withForwardSlashes(path));
    int playing = 0;
    for (std::size_t slot = 0; slot < channels_.slotCount(); ++slot) {
        const SoundChannelState* state = channels_.at(slot);
        // The check also frees the slot of a channel that has ended, and counts a paused one as
        // playing.
        if (state && state->name == channelName && isSoundChannelPlaying(channels_.handleOf(slot)))
            ++playing;
    }
    if (playing >= kSameNameLimit)
        return {};
    return playSoundNamed(name, channelName, x, y, soundVolume_);
}
