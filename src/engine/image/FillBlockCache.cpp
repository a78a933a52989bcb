/*
 * Finds a colour's block by a linear scan and stamps it with a counter raised on each call; a miss
 * makes a block and, at capacity, overwrites the entry with the lowest stamp.
 */
#include "engine/image/FillBlockCache.h"

#include <algorithm>

SDL_Texture* FillBlockCache::getOrCreate(std::uint32_t argb, const MakeBlock& make)
{
    ++useClock_;
    for (Entry& entry : entries_) {
        if (entry.argb == argb) {
            entry.lastUse = useClock_;
            return entry.block.get();
        }
    }
    // Made before an entry is given up, so a failure evicts nothing.
    Image block = make(argb);
    if (!block)
        return nullptr;
    if (entries_.size() < kMaxBlocks) {
        entries_.push_back(Entry{argb, useClock_, std::move(block)});
        return entries_.back().block.get();
    }
    Entry& oldest = *std::min_element(entries_.begin(), entries_.end(),
                                      [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    oldest = Entry{argb, useClock_, std::move(block)};
    return oldest.block.get();
}
