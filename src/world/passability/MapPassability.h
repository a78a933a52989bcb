#pragma once

#include "world/geometry/WorldCoords.h"
#include "world/passability/LineGeometry.h"
#include "world/passability/TerrainRules.h"

#include <cstdint>
#include <optional>

struct MapData;
struct MapTile;
class MapOccupancyIndex;
class NPC;

// The ground questions that characters, effects, scripts and the path
// finders ask of a map: can a tile be walked, flown over or jumped over,
// does it block sight, where is the nearest walkable tile, where does a jump
// land, is there an armed trap. A view over the map's data and its
// occupancy index, which the map hands out; it holds no state of its own
// and copying it is free.
//
// Tiles outside the map, and every tile of a view without map data, are
// blocked, closed to sight and without a trap. The walk test also asks the
// live world's effect manager for solid effects and the trap test the live
// world's traps; without a game manager there are none.
//
// Read-only, no lock, no allocation: the character and object lists of a
// tile are scanned locking one weak registration at a time, so a query never
// keeps anything alive. Main thread only, like the map it reads.
class MapPassability {
public:
    // No map: every tile is outside.
    MapPassability() = default;
    // Either may be null; the index may differ in size from the map.
    MapPassability(const MapData* data, const MapOccupancyIndex* occupancy);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool isInside(TileCoord tile) const
    {
        return tile.x >= 0 && tile.y >= 0 && tile.x < width_ && tile.y < height_;
    }

    // Outside, a barrier of 0x40 or 0x80, or a live object of kind 0, 1 or 5.
    bool hasWalkObstacle(TileCoord tile) const;
    // A character other than `asker` (may be null) standing on the tile or
    // stepping into it that blocks: alive, not withdrawn, present, not
    // invisible by a magic, not of Kind 7 and not carried by a transport.
    bool hasBlockingNpc(TileCoord tile, const NPC* asker) const;
    // Inside, no solid effect, no walk obstacle, no blocking character
    // other than `asker` (may be null).
    bool isWalkableFor(TileCoord tile, const NPC* asker) const;
    bool isWalkable(TileCoord tile) const { return isWalkableFor(tile, nullptr); }
    bool isFlyable(TileCoord tile) const { return passesTerrainAndObjects(tile, TerrainRules::Test::Fly); }
    bool isJumpable(TileCoord tile) const { return passesTerrainAndObjects(tile, TerrainRules::Test::Jump); }
    bool isSightClear(TileCoord tile) const { return passesTerrainAndObjects(tile, TerrainRules::Test::Sight); }
    bool isPassable(TileCoord tile) const { return isWalkable(tile) || isFlyable(tile); }

    // One step from `tile` in `direction` (taken modulo 8): the neighbour
    // must be walkable, and a step between two tiles (even direction) must
    // not cut a corner, so both side neighbours must be passable.
    bool canStep(TileCoord tile, int direction) const;

    // The tile itself when it is inside and walkable, else the first
    // walkable tile on square rings of growing radius around the tile
    // clamped into the map (rows top to bottom, each left to right); the
    // clamped tile when none is walkable, (0, 0) without a map.
    TileCoord findNearestWalkableTile(TileCoord tile) const;

    // The tile's trap byte; 0 outside.
    std::int32_t trapIndexAt(TileCoord tile) const;
    // A trap index whose trap has not gone off and that the current map
    // binds to a script.
    bool hasActiveTrapAt(TileCoord tile) const;

    // Where a jump from `from` toward `target` lands; `steps` below 1 aims
    // at the target itself. Tiles that can be jumped but not walked are
    // flown over; the jump ends early on an armed trap.
    TileCoord findJumpLanding(TileCoord from, TileCoord target, std::int32_t steps) const;
    // Nothing on the straight line between the tiles blocks sight; the
    // target tile itself is never tested.
    bool hasLineOfSight(TileCoord from, TileCoord to) const;

private:
    // Asks the same questions for the path searches, reading the fields in place.
    friend class WalkTester;

    const MapTile* tileAt(TileCoord tile) const;
    bool hasBlockingObject(TileCoord tile, TerrainRules::Test test) const;
    bool passesTerrainAndObjects(TileCoord tile, TerrainRules::Test test) const;
    std::optional<TileCoord> firstWalkableOnRingRow(TileCoord centre, std::int32_t r, std::int32_t row) const;
    TileCoord jumpEndTile(TileCoord from, TileCoord target, std::int32_t steps) const;

    const MapData* data_ = nullptr;
    const MapOccupancyIndex* occupancy_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};
