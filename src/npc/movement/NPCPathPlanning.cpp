// How a character finds its way: the search it uses, the directions its
// sprites allow, which tiles it may enter, and the gate that keeps a
// character asked every frame toward an unreachable tile from searching
// every frame.
#include "npc/core/NPC.h"

#include "npc/movement/MoveDirections.h"
#include "npc/movement/MovementSupport.h"
#include "npc/records/NPCActionResource.h"
#include "world/pathfinding/PathFinders.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

using MovementSupport::liveMap;

namespace {

// The A* limits of the path types; character movement's own search limit
// for scripted moves, destination walks and types past the table.
constexpr std::int32_t kShortSearchLimit = 100;
constexpr std::int32_t kPursuitSearchLimit = 500;
constexpr std::int32_t kGreedyLimit = 100;
constexpr std::int32_t kStraightTiles = 100;
constexpr std::int32_t kStepPathSteps = 10;

// The smallest direction count among the records' loaded sprites; -1 when
// none of them has one.
std::int32_t smallestDirectionCount(const NPCActionResourceSet& records, std::initializer_list<std::size_t> which)
{
    std::int32_t smallest = -1;
    for (const std::size_t index : which) {
        const IMPImagePtr& image = records[index].image;
        if (!image)
            continue;
        const std::int32_t count = std::max(1, image->directions);
        smallest = smallest < 0 ? count : std::min(smallest, count);
    }
    return smallest;
}

}  // namespace

std::int32_t NPC::pathFinderMode() const
{
    // The order matters: PathFinder 1 wins over a fighting enemy, for
    // instance.
    if (Kind == 7)
        return 4;
    if (PathFinder == 1 || Kind == 3 || Kind == 6)
        return 2;
    if (Kind == 0 || Kind == 5)
        return 3;
    if (Kind == 1 && Relation == 1)
        return 0;
    if (PathFinder == 0)
        return 0;
    return fixedPosPoints.size() >= 2 ? 0 : 2;
}

bool NPC::plansStraightLine(std::int32_t type) const
{
    // planPath's choice: a committed walk takes the full search only for
    // modes 0 and 2, and a staying partner never goes straight.
    const std::int32_t mode = type == 5 ? pathFinderMode() : type;
    return mode == 4 && !(Kind == 3 && partnerStays);
}

std::deque<TileCoord> NPC::planPath(TileCoord from, TileCoord to, std::int32_t type, bool unlimited)
{
    const Map* map = liveMap();
    if (!map)
        return {};
    std::int32_t mode = type == 5 ? pathFinderMode() : type;
    const std::int32_t count = MovementSupport::searchDirectionCount(*this);
    // A walk a script or the destination asked for must not give up early.
    const bool committedWalk = scriptMoveActive || (destinationWalkActive && destinationWalkTile == to);
    if (committedWalk && (mode == 0 || mode == 2))
        return map->findPath(from, to, count, PathFinding::kSearchLimit);
    if (Kind == 3 && partnerStays)
        mode = 3;
    if (mode == 1)
        return map->findGreedyPath(from, to, count, kGreedyLimit);
    if (mode == 4)
        return map->findStraightPath(from, to, kStraightTiles);
    if (mode <= 0)
        return map->findStepPath(from, to, kStepPathSteps, count);
    std::int32_t limit = PathFinding::kSearchLimit;
    if (mode == 3)
        limit = unlimited ? -1 : kPursuitSearchLimit;
    else if (mode == 2)
        limit = kShortSearchLimit;
    return map->findPath(from, to, count, limit);
}

std::deque<TileCoord> NPC::planPathFromHere(TileCoord to, std::int32_t type, bool unlimited)
{
    return planPath(tile(), to, type, unlimited);
}

std::int32_t NPC::moveDirectionCount() const
{
    return smallestDirectionCount(actionResources, {ActionResourceIndex::Walk, ActionResourceIndex::FightWalk,
                                                    ActionResourceIndex::Run, ActionResourceIndex::FightRun});
}

std::int32_t NPC::jumpDirectionCount() const
{
    return smallestDirectionCount(actionResources, {ActionResourceIndex::Jump, ActionResourceIndex::FightJump});
}

bool NPC::canEnterTile(TileCoord target) const
{
    const Map* map = liveMap();
    if (!map)
        return false;
    // Terrain-free characters go anywhere on the map.
    return Kind == 7 ? map->isInside(target) : map->isWalkable(target);
}

bool NPC::isDestinationHeld() const
{
    const Map* map = liveMap();
    if (!map || (DestinationMapPosX == 0 && DestinationMapPosY == 0))
        return false;
    return map->hasBlockingNpc({DestinationMapPosX, DestinationMapPosY}, this);
}

std::int32_t NPC::directionTo(TileCoord target) const
{
    return directionBetweenTiles(tile(), target);
}

bool NPC::isPathWithinChaseRange(TileCoord target) const
{
    const std::int64_t range = std::int64_t{VisionRadius} * 2;
    auto within = [&](TileCoord t) { return tileStepDistance(t, target) <= range; };
    return within(tile()) && std::all_of(path.begin(), path.end(), within);
}

bool NPC::isPathFailureGated()
{
    return hasPathFailure && time() - lastPathFailureTime < MoveDirections::kFailureGateMs;
}

void NPC::notePathFailure()
{
    lastPathFailureTime = time();
    hasPathFailure = true;
}
