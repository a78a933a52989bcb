// The map's ground queries and path finders: each hands the question to a
// view over the loaded map data and the occupancy index, so the rules live
// with the views and are tested without a map element.
#include "world/map/Map.h"

#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/pathfinding/PathFinders.h"

// Builds a fresh view for each query from a raw pointer, which is null without map data, and the
// address of this map's index. The view shares ownership of neither, so don't keep one past this
// Map or a change of its data.
MapPassability Map::passability() const
{
    return MapPassability(mapData_.get(), &occupancy_);
}

bool Map::isInside(TileCoord tile) const
{
    return passability().isInside(tile);
}

bool Map::hasWalkObstacle(TileCoord tile) const
{
    return passability().hasWalkObstacle(tile);
}

bool Map::hasBlockingNpc(TileCoord tile, const NPC* asker) const
{
    return passability().hasBlockingNpc(tile, asker);
}

// The asker is only borrowed for the call: the view gets the raw pointer, null when there is no
// asker.
bool Map::isWalkableFor(TileCoord tile, const std::shared_ptr<NPC>& asker) const
{
    return passability().isWalkableFor(tile, asker.get());
}

bool Map::isWalkable(TileCoord tile) const
{
    return passability().isWalkable(tile);
}

bool Map::isFlyable(TileCoord tile) const
{
    return passability().isFlyable(tile);
}

bool Map::isJumpable(TileCoord tile) const
{
    return passability().isJumpable(tile);
}

bool Map::isSightClear(TileCoord tile) const
{
    return passability().isSightClear(tile);
}

bool Map::isPassable(TileCoord tile) const
{
    return passability().isPassable(tile);
}

bool Map::canStep(TileCoord tile, int direction) const
{
    return passability().canStep(tile, direction);
}

TileCoord Map::findNearestWalkableTile(TileCoord tile) const
{
    return passability().findNearestWalkableTile(tile);
}

std::int32_t Map::trapIndexAt(TileCoord tile) const
{
    return passability().trapIndexAt(tile);
}

bool Map::hasActiveTrapAt(TileCoord tile) const
{
    return passability().hasActiveTrapAt(tile);
}

TileCoord Map::findJumpLanding(TileCoord from, TileCoord target, std::int32_t steps) const
{
    return passability().findJumpLanding(from, target, steps);
}

bool Map::hasLineOfSight(TileCoord from, TileCoord to) const
{
    return passability().hasLineOfSight(from, to);
}

LineCandidates Map::lineStepCandidates(TileCoord current, TileCoord target, float angle) const
{
    // The leading `::` is needed: the bare name would find this member and call itself without
    // end. The free function gets no map, so its answer cannot depend on this map's size or
    // obstacles.
    return ::lineStepCandidates(current, target, angle);
}

std::deque<TileCoord> Map::tilesAlongLine(TileCoord from, TileCoord to, PointF vector, PointF offset) const
{
    return ::tilesAlongLine(from, to, vector, offset);
}

// The temporary view lives until the search returns. `searchStats_` is shared with findPathLimited
// and findGreedyPath.
std::deque<TileCoord> Map::findPath(TileCoord from, TileCoord to, std::int32_t k, std::int32_t limit) const
{
    return PathFinding::findPath(passability(), from, to, k, limit, searchStats_);
}

// Here `k` comes last, while findPath takes it before its limit; both are 32-bit integers, so
// swapped arguments compile silently.
std::deque<TileCoord> Map::findPathLimited(TileCoord from, TileCoord to, std::int32_t stopShort,
                                           std::int32_t k) const
{
    return PathFinding::findPathLimited(passability(), from, to, stopShort, k, searchStats_);
}

std::deque<TileCoord> Map::findGreedyPath(TileCoord from, TileCoord to, std::int32_t k, std::int32_t limit) const
{
    return PathFinding::findGreedyPath(passability(), from, to, k, limit, searchStats_);
}

// Searches the live world's current map, not this object, so calling it on another Map still gives
// paths over the live one.
std::deque<TileCoord> Map::findStepPath(TileCoord from, TileCoord to, std::int32_t maxSteps, std::int32_t k) const
{
    const LiveWorld* world = LiveWorld::current();
    const Map* live = world ? world->map().get() : nullptr;
    // Without a live world, or with one that has no map, the search runs on a default-built view
    // instead of dereferencing null.
    return PathFinding::findStepPath(live ? live->passability() : MapPassability(), from, to, maxSteps, k);
}

// Unlike findStepPath, this searches this map's own data.
std::deque<TileCoord> Map::findStraightPath(TileCoord from, TileCoord to, std::int32_t maxTiles) const
{
    return PathFinding::findStraightPath(passability(), from, to, maxTiles);
}
