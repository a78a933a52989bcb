#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

struct Sound;

// Decoded sounds by key, within a budget of 16 MiB of PCM. Nothing is
// evicted piecemeal: once a sound would pass the budget it is simply not
// cached, and the whole cache is emptied when the collection, the active
// pack or the save namespace changes (its scope key). Not locked: the
// owner serialises every call under its sound mutex.
class SoundCache {
public:
    static constexpr std::int64_t kBudgetBytes = 16777216;

    Sound* find(const std::string& key) const;

    // The sound now cached under the key: the one already there (the offered
    // sound is not taken), or the offered one, which the cache then owns.
    // Null, and the offered sound stays the caller's, for an empty key, a
    // missing or empty sound, or when it does not fit in the budget.
    Sound* insert(const std::string& key, Sound* sound);

    // Empties the cache, handing each sound to `release`.
    void clear(const std::function<void(Sound*)>& release);

    std::int64_t totalBytes() const { return totalBytes_; }
    std::size_t size() const { return sounds_.size(); }
    const std::string& scopeKey() const { return scopeKey_; }
    void setScopeKey(std::string scopeKey) { scopeKey_ = std::move(scopeKey); }

private:
    std::unordered_map<std::string, Sound*> sounds_;
    std::int64_t totalBytes_ = 0;
    std::string scopeKey_;
};
