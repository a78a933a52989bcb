// What a character sees and how long it keeps after a target it fought:
// the vision test, the remembered sighting that may still be chased, and
// the pursuit check the action states make before they think.
#include "npc/ai/AISupport.h"

#include "npc/ai/SightMemo.h"

#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

#include <cstdint>
#include <optional>

namespace {

// A remembered sighting is worth chasing this long.
constexpr std::uint64_t kSightingMemoryMs = 8000;
// A plan is trusted this long before it must be made again.
constexpr std::uint64_t kPlanTrustMs = 2000;

bool hasSightLine(const Map& map, TileCoord own, TileCoord target)
{
    if (map.hasLineOfSight(own, target))
        return true;
    // Standing beside an obstacle, the character looks past it from the
    // neighbouring tile toward the target.
    const TileCoord beside = neighborTile(own, directionBetweenTiles(own, target));
    return map.isSightClear(beside) && map.hasLineOfSight(beside, target);
}

}  // namespace

bool NPC::canSeeTile(TileCoord target)
{
    if (blindRemaining > 0 && Kind != NPCKind::Player)
        return false;
    const TileCoord own = tile();
    if (tileStepDistance(own, target) > VisionRadius)
        return false;
    const Map* map = NpcAI::loadedMap();
    if (!map)
        return false;
    SightMemo* memo = SightMemo::active();
    if (!memo)
        return hasSightLine(*map, own, target);
    const SightMemo::Key key{map, own, target};
    if (const std::optional<bool> kept = memo->find(key))
        return *kept;
    const bool seen = hasSightLine(*map, own, target);
    memo->keep(key, seen);
    return seen;
}

bool NPC::canChaseLastSeen(const std::shared_ptr<GameElement>& target)
{
    if (!hasLastSeen || lastSeenTime == 0 || !target)
        return false;
    if (lastSeenTarget.lock() != target || !isTargetAlive(target) || !isCombatTarget(target))
        return false;
    const std::uint64_t now = time();
    if (now < lastSeenTime || now - lastSeenTime > kSightingMemoryMs)
        return false;
    return isWithinChaseRange(tile(), lastSeenTile);
}

std::optional<TileCoord> NPC::lastSeenTargetTile(const std::shared_ptr<GameElement>& target)
{
    if (!canChaseLastSeen(target))
        return std::nullopt;
    return lastSeenTile;
}

bool NPC::isWithinChaseRange(TileCoord a, TileCoord b) const
{
    return tileStepDistance(a, b) <= std::int64_t{VisionRadius} * 2;
}

bool NPC::updatePursuit()
{
    if (Kind != NPCKind::Player && !isAIEnabled() && !NpcAI::isControlledByPlayer(*this)) {
        clearTarget();
        // A pending scripted move still needs to know what it aims at.
        if (!scriptMoveActive && !destinationWalkActive && !hasDestination())
            followElement.reset();
        return false;
    }
    if (actionPlan.kind != 0) {
        const std::shared_ptr<GameElement> planned = actionPlan.target.lock();
        const std::uint64_t now = time();
        const bool fresh = now >= actionPlan.createdTime && now - actionPlan.createdTime < kPlanTrustMs;
        if (fresh && isTargetAlive(planned) && (canSeeTile(planned->tile()) || lastSeenTargetTile(planned)))
            return true;
        actionPlan.reset();
    }
    return lastSeenTargetTile(currentCombatTarget.lock()) || lastSeenTargetTile(lastCombatTarget.lock());
}
