/*
 * Maps keys to sound pointers and keeps a running byte total, which insert raises and clear
 * resets; a refused insert changes neither.
 */
#include "engine/sound/SoundCache.h"

#include "engine/sound/Sound.h"

#include <new>

Sound* SoundCache::find(const std::string& key) const
{
    const auto found = sounds_.find(key);
    return found == sounds_.end() ? nullptr : found->second;
}

Sound* SoundCache::insert(const std::string& key, Sound* sound)
{
    if (key.empty() || !sound || sound->byteSize <= 0)
        return nullptr;
    if (Sound* cached = find(key))
        return cached;
    // Subtracting from the budget instead of adding to the total cannot overflow; a sound that
    // exactly fills the remainder still fits.
    if (totalBytes_ > kBudgetBytes || sound->byteSize > kBudgetBytes - totalBytes_)
        return nullptr;
    try {
        sounds_.emplace(key, sound);
    } catch (const std::exception&) {  // out of memory or length
        return nullptr;
    }
    totalBytes_ += sound->byteSize;
    return sound;
}

void SoundCache::clear(const std::function<void(Sound*)>& release)
{
    // Emptied before the callbacks run, so a release that looks into the cache finds no sound that
    // is being freed.
    std::unordered_map<std::string, Sound*> sounds;
    sounds.swap(sounds_);
    totalBytes_ = 0;
    for (auto& [key, sound] : sounds)
        release(sound);
}
