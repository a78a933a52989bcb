#pragma once

#include "world/geometry/WorldCoords.h"
#include "world/map/MapData.h"
#include "world/occupancy/MapOccupancyIndex.h"
#include "world/passability/MapPassability.h"
#include "world/passability/TerrainRules.h"

#include <cstddef>
#include <cstdint>

class EffectManager;

// MapPassability's walk and pass tests (for no asking character) for a
// search that asks them of tiles by the thousand: the barrier byte is read
// in place, the occupancy cell looked up inline and its lists scanned only
// when the tile has one, and the live world's effect manager found once.
// The answers are the map's own; they hold while the map, its index and the
// live world stay as they were when the tester was made, which is so for
// the length of one search on the main thread.
class WalkTester {
public:
    explicit WalkTester(const MapPassability& map);

    bool isInside(TileCoord tile) const { return map_.isInside(tile); }

    // MapPassability::isWalkable.
    bool isWalkable(TileCoord tile) const
    {
        return isInside(tile) && TerrainRules::terrainLetsWalk(barrierAt(tile)) && nothingStopsWalking(tile);
    }

    // MapPassability::isPassable: walkable, or the ground and the objects
    // let flying pass. Whatever object blocks flying blocks walking too, so
    // where the ground lets flying pass the objects alone decide.
    bool isPassable(TileCoord tile) const
    {
        if (!isInside(tile))
            return false;
        const std::uint8_t barrier = barrierAt(tile);
        if (TerrainRules::terrainLetsFly(barrier))
            return !hasCell(tile) || !map_.hasBlockingObject(tile, TerrainRules::Test::Fly);
        return TerrainRules::terrainLetsWalk(barrier) && nothingStopsWalking(tile);
    }

    // Both answers at once, the ground byte and the occupancy cell read
    // once: a search that needs either for a tile mostly needs the other
    // for it soon.
    struct Answers {
        bool walkable = false;
        bool passable = false;
    };
    Answers walkAndPass(TileCoord tile) const
    {
        if (!isInside(tile))
            return {};
        const std::uint8_t barrier = barrierAt(tile);
        const bool cell = hasCell(tile);
        const bool walkable = TerrainRules::terrainLetsWalk(barrier) && (!effects_ || !hasSolidEffect(tile)) &&
                              (!cell || !occupiedAgainstWalking(tile));
        // As isPassable: where flying passes the ground, the objects alone
        // decide, and whatever lets walking pass lets them pass.
        const bool passable = walkable || (TerrainRules::terrainLetsFly(barrier) &&
                                           (!cell || !map_.hasBlockingObject(tile, TerrainRules::Test::Fly)));
        return {walkable, passable};
    }

    // Where the tile's ground byte and its occupancy cell number lie (null
    // when it has none), for a caller that fetches them ahead.
    const void* groundAddress(TileCoord tile) const
    {
        return &tiles_[static_cast<std::size_t>(tile.y) * static_cast<std::size_t>(map_.width()) +
                       static_cast<std::size_t>(tile.x)];
    }
    const void* occupancyAddress(TileCoord tile) const
    {
        return occupancy_ ? occupancy_->cellNumberAddress(tile) : nullptr;
    }

private:
    std::uint8_t barrierAt(TileCoord tile) const
    {
        return tiles_[static_cast<std::size_t>(tile.y) * static_cast<std::size_t>(map_.width()) +
                      static_cast<std::size_t>(tile.x)]
            .barrier;
    }
    bool hasCell(TileCoord tile) const { return occupancy_ && occupancy_->cellNumberAt(tile) != 0; }
    // No solid effect, no blocking object and no blocking character.
    bool nothingStopsWalking(TileCoord tile) const
    {
        return (!effects_ || !hasSolidEffect(tile)) && (!hasCell(tile) || !occupiedAgainstWalking(tile));
    }
    bool hasSolidEffect(TileCoord tile) const;
    bool occupiedAgainstWalking(TileCoord tile) const;

    MapPassability map_;
    const MapTile* tiles_ = nullptr;
    const MapOccupancyIndex* occupancy_ = nullptr;
    EffectManager* effects_ = nullptr;
};
