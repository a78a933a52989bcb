/*
 * Keeps rendered texts in a list ordered by use, with a map from key to list node. Both must
 * change together, as the map holds iterators into the list.
 */
#include "resourceselect/scene/FittedTextCache.h"

std::optional<FittedTextImage> FittedTextCache::find(const std::string& key)
{
    const auto found = index_.find(key);
    if (found == index_.end())
        return std::nullopt;
    // Splicing moves the node without copying, so the iterator in the map stays valid.
    order_.splice(order_.begin(), order_, found->second);
    return found->second->second;
}

void FittedTextCache::insert(const std::string& key, FittedTextImage entry)
{
    if (const auto found = index_.find(key); found != index_.end()) {
        found->second->second = std::move(entry);
        order_.splice(order_.begin(), order_, found->second);
        return;
    }
    order_.emplace_front(key, std::move(entry));
    index_.emplace(key, order_.begin());
    while (index_.size() > kCapacity) {
        // The map entry goes first because its key is read from the node about to be removed.
        index_.erase(order_.back().first);
        order_.pop_back();
    }
}

void FittedTextCache::clear()
{
    index_.clear();
    order_.clear();
}
