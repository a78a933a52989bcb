// Where a character goes by itself: idle wandering among random nearby
// tiles, the walk to its scripted destination, and the tile it backs away
// to from an enemy.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "npc/movement/MoveDirections.h"
#include "npc/movement/MovementSupport.h"
#include "player/core/Player.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

using MovementSupport::liveMap;

namespace {

// The default wander radius: straight wanderers roam farther.
constexpr std::int32_t kStraightWanderRadius = 15;
constexpr std::int32_t kPathWanderRadius = 10;

// A random offset in -radius..radius; no draw for radius 0.
std::int32_t drawOffset(std::int32_t radius)
{
    if (radius == 0)
        return 0;
    return SaturatingConversions::clampToInt32(std::int64_t{Engine::getRandomInt(SaturatingConversions::clampToInt32(std::int64_t{radius} * 2), 0)} - radius);
}

// Without `straight`, a candidate must be reachable along a straight line of
// walkable tiles.
bool isWanderCandidate(const Map& map, TileCoord from, TileCoord candidate, bool straight, std::int32_t radius)
{
    if (!map.isInside(candidate) || candidate == from)
        return false;
    if (straight)
        return true;
    const std::deque<TileCoord> line = map.findStraightPath(from, candidate, SaturatingConversions::clampToInt32(std::int64_t{radius} * 2));
    return !line.empty() && std::all_of(line.begin(), line.end(), [&](TileCoord t) { return map.isWalkable(t); });
}

}  // namespace

bool NPC::buildWanderTargets(bool straight, std::int32_t count, std::int32_t radius)
{
    // The same candidates serve until the movement stops.
    if (!wanderTargets.empty())
        return wanderTargets.size() >= 2;
    const Map* map = liveMap();
    if (!map || count <= 0)
        return false;
    const TileCoord own = tile();
    wanderTargets.push_back(own);
    if (radius < 0)
        radius = straight ? kStraightWanderRadius : kPathWanderRadius;
    const std::int64_t attempts = std::int64_t{count} * 3 + 1;
    for (std::int64_t attempt = 0; attempt < attempts && wanderTargets.size() < static_cast<std::size_t>(count);
         ++attempt) {
        const std::int32_t dx = drawOffset(radius);
        const std::int32_t dy = drawOffset(radius);
        const TileCoord candidate{SaturatingConversions::clampToInt32(std::int64_t{own.x} + dx), SaturatingConversions::clampToInt32(std::int64_t{own.y} + dy)};
        if (isWanderCandidate(*map, own, candidate, straight, radius))
            wanderTargets.push_back(candidate);
    }
    return wanderTargets.size() > 1;
}

bool NPC::wander(bool straight, std::int32_t count, std::int32_t radius, bool keepTargets)
{
    if (!liveMap() || isMovementLocked())
        return false;
    std::vector<TileCoord> candidates;
    if (keepTargets) {
        if (!buildWanderTargets(straight, count, radius))
            return false;
        candidates = wanderTargets;
    } else {
        // A one-off draw leaves the kept list as it was.
        std::vector<TileCoord> saved = std::move(wanderTargets);
        wanderTargets.clear();
        const bool built = buildWanderTargets(straight, count, radius);
        candidates = std::move(wanderTargets);
        wanderTargets = std::move(saved);
        if (!built)
            return false;
    }
    const std::size_t n = candidates.size();
    if (n <= 1)
        return false;
    const auto first = static_cast<std::size_t>(Engine::getRandomInt(static_cast<int>(n - 1), 0));
    // Without a walk or run sprite the searches may take no direction and
    // find nothing, but for the straight line: every candidate would fail.
    // An idle pass asks such a character again every frame.
    const std::int32_t type = straight ? 4 : 5;
    if (MovementSupport::searchDirectionCount(*this) == 0 && !plansStraightLine(type))
        return false;
    for (std::size_t i = first; i < first + n; ++i) {
        const TileCoord candidate = candidates[i % n];
        if (candidate == tile())
            continue;
        std::deque<TileCoord> planned = planPathFromHere(candidate, type, false);
        if (planned.empty() || !canEnterTile(planned.front()))
            continue;
        MovementSupport::startPath(*this, std::move(planned), NPCActionKind::Walk, false);
        return NPCActionKind::isWalkKind(actionKind);
    }
    return false;
}

std::optional<TileCoord> NPC::retreatTile(TileCoord target, std::int32_t distance)
{
    if (distance < 1)
        distance = AttackRadius;
    const TileCoord own = tile();
    const std::int32_t baseDistance = tileStepDistance(own, target);
    const std::int64_t need = std::int64_t{distance} - baseDistance;
    const Map* map = liveMap();
    if (need <= 0 || !map)
        return std::nullopt;
    const std::int32_t toward = directionTo(target);
    const std::int32_t away = toward < 4 ? toward + 4 : toward - 4;
    const std::int64_t sightRange = std::int64_t{VisionRadius} * 2;
    const std::int32_t count = moveDirectionCount();
    TileCoord best = own;
    std::int32_t bestDistance = baseDistance;
    std::vector<TileCoord> kept;  // one allocation for every direction
    for (const std::int32_t turn : {0, 1, 7, 2, 6}) {
        const std::int32_t candidateDirection = (away + turn) % 8;
        if (!MoveDirections::isDirectionAllowed(candidateDirection, count))
            continue;
        kept.clear();
        TileCoord step = own;
        for (std::int64_t i = 0; i < need; ++i) {
            step = neighborTile(step, candidateDirection);
            if (!map->isWalkable(step))
                break;
            kept.push_back(step);
        }
        // The farthest tile that still sees the target decides the
        // direction; a later direction must gain strictly more.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            const std::int32_t stepDistance = tileStepDistance(*it, target);
            if (!map->hasLineOfSight(*it, target) || stepDistance > sightRange)
                continue;
            if (stepDistance > bestDistance) {
                best = *it;
                bestDistance = stepDistance;
            }
            break;
        }
    }
    if (best == own)
        return std::nullopt;
    return best;
}

bool NPC::updateDestinationWalk()
{
    if ((DestinationMapPosX == 0 && DestinationMapPosY == 0) || isMovementLocked())
        return false;
    const LiveWorld* world = LiveWorld::current();
    if (world && world->player() && world->player()->controlledNpc().get() == this)
        return false;
    const TileCoord destination{DestinationMapPosX, DestinationMapPosY};
    auto clearDestination = [this] {
        DestinationMapPosX = 0;
        DestinationMapPosY = 0;
    };
    const Map* map = liveMap();
    if (tile() == destination || !map || !map->isInside(destination)) {
        clearDestination();
        return false;
    }
    if (isPathFailureGated())
        return false;
    std::deque<TileCoord> planned = planPathFromHere(destination, destinationPathType(), true);
    if (planned.empty()) {
        notePathFailure();
    } else if (!canEnterTile(planned.front())) {
        notePathFailure();
        clearDestination();
        stand();
        return false;
    } else {
        MovementSupport::startPath(*this, std::move(planned), NPCActionKind::Walk, false);
    }
    if (!NPCActionKind::isWalkKind(actionKind)) {
        clearDestination();
        return false;
    }
    // Someone else stands on the last tile: the walk ends a tile short.
    if (path.size() == 1 && isDestinationHeld()) {
        clearDestination();
        stand();
        return false;
    }
    return true;
}
