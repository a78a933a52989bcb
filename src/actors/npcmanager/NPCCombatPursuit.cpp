// A fighter with a chosen target: engage it, chase it, attack it from
// reach, or give it up when it slips too far away.
#include "actors/NPCManager.h"

#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::int32_t kMoveArrived = 1;
constexpr std::int32_t kMoveUnderWay = 0;
constexpr std::uint64_t kEngagedMs = 10000;

std::int64_t chaseLimit(const NPC& seeker)
{
    return std::int64_t{seeker.VisionRadius} * 2;
}

void giveUp(NPC& seeker)
{
    seeker.clearTarget();
    seeker.stopIfMoving();
}

// One move toward `goal` within `distance`; the chase is dropped when the
// move is impossible or its path strays out of the chase range.
bool moveToward(NPC& seeker, TileCoord goal, std::int32_t distance)
{
    const std::int32_t result =
        seeker.usesPathFinder() ? seeker.walkAlongPath(goal, distance) : seeker.walkToWithin(goal, distance, true);
    if (result == kMoveArrived) {
        seeker.stand();
    } else if (result != kMoveUnderWay || !seeker.isPathWithinChaseRange(goal)) {
        seeker.actionPlan.reset();
        seeker.stopIfMoving();
    }
    return true;
}

// Out of sight: the last place the target was seen.
bool chaseLastSeen(NPC& seeker, const std::shared_ptr<NPC>& target)
{
    const std::optional<TileCoord> seen = seeker.lastSeenTargetTile(target);
    if (!seen || tileStepDistance(seeker.tile(), *seen) > chaseLimit(seeker)) {
        giveUp(seeker);
        return true;
    }
    if (tileStepDistance(seeker.tile(), *seen) <= 1) {
        seeker.clearTarget();
        seeker.stand();
        return true;
    }
    return moveToward(seeker, *seen, 1);
}

// In reach and attackable: the attack, unless the pause between attacks
// still runs.
bool attackFromReach(NPC& seeker, const std::shared_ptr<NPC>& target, TileCoord at, std::int32_t reach)
{
    if (const std::optional<AttackOption> option = seeker.chooseAttackMagic(at))
        seeker.setActionPlan(target, *option, at);
    else
        seeker.actionPlan.reset();
    if (!seeker.consumeIdleWait()) {
        seeker.stand();
        return true;
    }
    seeker.attackTile(at, target, false);
    if (seeker.isAttacking())
        return true;
    seeker.actionPlan.reset();
    return moveToward(seeker, at, reach);
}

// In reach but the tile cannot be attacked from here: a support magic, or
// a better place to stand.
bool repositionInReach(NPC& seeker, TileCoord at)
{
    if (seeker.castSupportMagic())
        return true;
    const auto stand = seeker.bestStandTile(at);
    if (!stand || tileStepDistance(stand->first, at) > chaseLimit(seeker))
        return moveToward(seeker, at, 1);
    const TileCoord place = stand->first;
    if (seeker.tile() == place) {
        seeker.stand();
        return seeker.isIdleOrForcedMoving();
    }
    return place == at ? moveToward(seeker, at, std::max(stand->second, 1)) : moveToward(seeker, place, 0);
}

}  // namespace

bool NPCManager::pursueTarget(const std::shared_ptr<NPC>& seeker, const std::shared_ptr<NPC>& target)
{
    if (!seeker || !target)
        return false;
    NPC& self = *seeker;
    const TileCoord at = target->tile();
    if (!self.canSeeTile(at))
        return chaseLastSeen(self, target);
    self.setAttackTarget(target);
    const std::int64_t distance = tileStepDistance(self.tile(), at);
    if (distance > chaseLimit(self)) {
        giveUp(self);
        return true;
    }
    const auto reach = static_cast<std::int32_t>(
        std::max<std::int64_t>(std::min<std::int64_t>(self.effectiveAttackReach(), chaseLimit(self)), 1));
    if (distance > reach)
        return moveToward(self, at, reach);
    if (self.canAttackTile(at))
        return attackFromReach(self, target, at, reach);
    return repositionInReach(self, at);
}

bool NPCManager::engageChoice(const std::shared_ptr<NPC>& seeker, const std::shared_ptr<NPC>& choice)
{
    NPC& self = *seeker;
    self.fighting = true;
    self.fightingTimeLeft = kEngagedMs;
    if (!self.canSeeTile(choice->tile())) {
        if (self.canChaseLastSeen(choice))
            return pursueTarget(seeker, choice);
        giveUp(self);
        return true;
    }
    self.setAttackTarget(choice);
    if (self.keepAwayAfterFriendDeath() || self.keepAwayWhenLifeLow(choice) || self.castLifeLowMagic())
        return true;
    if (!self.engageTarget(choice))
        return pursueTarget(seeker, choice);
    return self.combatStep() || pursueTarget(seeker, choice);
}
