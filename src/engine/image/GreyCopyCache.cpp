#include "engine/image/GreyCopyCache.h"

Image GreyCopyCache::getOrCreate(const Image& source, const MakeGreyCopy& make)
{
    if (!source)
        return {};
    const SDL_Texture* key = source.get();
    if (auto found = entries_.find(key); found != entries_.end()) {
        // A texture address may be reused by a new image once the old one
        // died; only an entry whose source is this very image may answer.
        const Image cachedSource = found->second.source.lock();
        if (cachedSource == source && found->second.greyCopy)
            return found->second.greyCopy;
        entries_.erase(found);
    }
    if (entries_.size() > kMaxEntries)
        entries_.clear();
    Image greyCopy = make(source);
    if (greyCopy)
        entries_.insert_or_assign(key, Entry{source, greyCopy});
    return greyCopy;
}

void GreyCopyCache::expire()
{
    std::erase_if(entries_, [](const auto& entry) { return entry.second.source.expired(); });
}
