// The two walks of MapPassability that follow a straight line across the
// grid: line of sight and jump landing. Each step moves strictly along one
// axis of its sector, so a walk always reaches its end tile or leaves the
// map, where every test fails.
#include "world/passability/MapPassability.h"

#include "world/geometry/MapGeometry.h"
#include "world/map/MapData.h"
#include "world/occupancy/MapOccupancyIndex.h"

bool MapPassability::hasLineOfSight(TileCoord from, TileCoord to) const
{
    if (from == to)
        return true;
    if (!isInside(from) || !isInside(to))
        return false;
    // isSightClear with the ground byte read in place and the objects
    // looked at only on a tile that has an occupancy cell.
    const auto sightClear = [this](TileCoord tile) {
        if (!isInside(tile))
            return false;
        const MapTile& ground = data_->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)];
        if (!TerrainRules::terrainPasses(ground.barrier, TerrainRules::Test::Sight))
            return false;
        return !occupancy_ || occupancy_->cellNumberAt(tile) == 0 || !hasBlockingObject(tile, TerrainRules::Test::Sight);
    };
    const LineHeading heading = lineHeadingBetweenTiles(from, to);
    TileCoord current = from;
    for (;;) {
        const LineCandidates step = lineStepCandidates(current, to, heading);
        if (step.count > 1) {
            // A line along an axis passes between two side tiles: one clear is enough.
            bool sideClear = false;
            for (int i = 0; i + 1 < step.count; ++i)
                sideClear = sideClear || sightClear(step.tiles[static_cast<std::size_t>(i)]);
            if (!sideClear)
                return false;
        }
        const TileCoord next = step.last();
        if (next == to)
            return true;
        if (!sightClear(next))
            return false;
        current = next;
    }
}

TileCoord MapPassability::jumpEndTile(TileCoord from, TileCoord target, std::int32_t steps) const
{
    if (steps < 1)
        return target;
    // A coarse walk toward the target that may take steps + 1 moves; it
    // stops where it would turn back, choosing by the parity of the moves
    // left, or at the first tile outside the map.
    TileCoord current = from;
    TileCoord previous = from;
    std::int64_t remaining = std::int64_t{steps} + 1;
    for (;;) {
        if (current == target)
            return target;
        const int direction =
            directionOfVector(std::int64_t{current.x} - target.x, std::int64_t{target.y} - current.y);
        const TileCoord next = neighborTile(current, direction);
        if (next == previous)
            return remaining % 2 == 1 ? previous : current;
        if (!isInside(next))
            return next;
        --remaining;
        previous = current;
        if (remaining == 0)
            return next;
        current = next;
    }
}

TileCoord MapPassability::findJumpLanding(TileCoord from, TileCoord target, std::int32_t steps) const
{
    if (from == target || !isInside(from))
        return from;
    const TileCoord end = jumpEndTile(from, target, steps);
    if (end == from)
        return from;
    const LineHeading heading = lineHeadingBetweenTiles(from, end);
    TileCoord landing = from;
    TileCoord current = from;
    for (;;) {
        const TileCoord next = lineStepCandidates(current, end, heading).last();
        if (!isJumpable(next))
            return landing;
        // Tiles that can be jumped but not walked are flown over.
        if (isWalkable(next)) {
            if (hasActiveTrapAt(next))
                return next;
            landing = next;
        }
        if (next == end)
            return landing;
        current = next;
    }
}
