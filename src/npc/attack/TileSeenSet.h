#pragma once

// The tiles a stand-tile search has looked at. A search offers a few
// hundred tiles and asks about each once or a few times: one open-addressed
// table in a single allocation, instead of a node per tile.
#include "world/geometry/WorldCoords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TileSeenSet {
public:
    // True when the tile was not in the set yet.
    bool insert(TileCoord tile)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        Slot& slot = find(tile);
        if (slot.used)
            return false;
        slot = {tile, true};
        ++count_;
        return true;
    }

private:
    struct Slot {
        TileCoord tile;
        bool used = false;
    };

    Slot& find(TileCoord tile)
    {
        const std::size_t mask = slots_.size() - 1;
        const std::uint64_t key = (std::uint64_t{static_cast<std::uint32_t>(tile.x)} << 32)
                                  | static_cast<std::uint32_t>(tile.y);
        // Fibonacci hashing spreads the neighbouring tiles of one search.
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (slots_[at].used && slots_[at].tile != tile)
            at = (at + 1) & mask;
        return slots_[at];
    }

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 256 : 2 * old.size(), Slot{});
        for (const Slot& slot : old)
            if (slot.used)
                find(slot.tile) = slot;
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};
