// How a partner keeps with the player: it drops a fight to run back when
// it has fallen too far behind, and it recovers life, thew and mana once it
// has been out of combat for a while.
#include "npc/ai/AISupport.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Farther than this many steps from the player, a partner regroups.
constexpr std::int32_t kRegroupDistance = 10;
// A regroup that has not got closer for this long gives up ...
constexpr std::uint64_t kRegroupPatienceMs = 2999;
// ... and the next one waits this long.
constexpr std::uint64_t kRegroupRetryMs = 2000;

// Quiet time before recovery starts, and the share of each maximum
// recovered per second: life, thew, mana.
constexpr std::uint64_t kQuietTimeMs = 5000;
constexpr double kLifeRate = 0.02;
constexpr double kThewRate = 0.04;
constexpr double kManaRate = 0.03;

void resetRegroup(NPC& npc)
{
    npc.regrouping = false;
    npc.regroupBestDistance = std::numeric_limits<std::int32_t>::max();
    npc.regroupBestTime = 0;
}

// The regroup may run at all: an AI partner of a world that lets partners
// fight, not told to stay.
bool mayRegroup(NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    return npc.isAIEnabled() && world && NpcAI::loadedMap() && world->player() && npc.Kind == NPCKind::Partner
           && world->global() && world->global()->partnerCombat && !npc.partnerStays;
}

// Actions during which a partner is busy fighting or hurt.
bool isCombatAction(std::int32_t kind)
{
    return NPCActionKind::isAttackKind(kind) || kind == NPCActionKind::Magic || kind == NPCActionKind::Hurt
           || kind == NPCActionKind::Special;
}

bool mayRecover(NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    if (npc.Relation != NPCRelation::Friend || !npc.isActivePartner() || !world || world->isScriptRunning()
        || !npc.isAIEnabled())
        return false;
    if (npc.scriptMoveActive || npc.destinationWalkActive || npc.overlayActive || npc.hasDestination())
        return false;
    if (npc.frozen || npc.poisoned || npc.petrified || isCombatAction(npc.actionKind))
        return false;
    return !npc.isTargetAlive(npc.currentCombatTarget) && !npc.isTargetAlive(npc.lastCombatTarget);
}

// Moves `value` toward `maximum` by rate x seconds of it plus the carried
// fraction; only whole points are added, the rest is carried. The room is
// taken in 64 bits (the value may be negative), and the amount becomes an
// integer only once clamped to it.
void recoverPool(std::int32_t& value, std::int32_t maximum, double rate, double seconds, double& carry)
{
    const std::int64_t top = std::max(0, maximum);
    if (value >= top) {
        carry = 0.0;
        return;
    }
    const double gain = static_cast<double>(top) * rate * seconds + carry;
    const std::int64_t room = top - value;
    const double amount = std::min(static_cast<double>(room), gain);
    const std::int64_t added = amount > 0.0 ? static_cast<std::int64_t>(amount) : 0;  // NaN adds nothing
    value = static_cast<std::int32_t>(value + added);
    carry = value >= top || !(gain > 0.0) ? 0.0 : gain - static_cast<double>(added);
}

}  // namespace

bool NPC::updatePartnerRegroup()
{
    if (!mayRegroup(*this)) {
        resetRegroup(*this);
        regroupRetryTime = 0;
        return false;
    }
    const LiveWorld* world = LiveWorld::current();
    const std::int32_t distance = tileStepDistance(tile(), world->player()->tile());
    const std::int32_t followRadius = world->global()->partnerFollowRadius();
    const std::uint64_t now = time();
    if (regrouping) {
        if (distance <= followRadius) {
            resetRegroup(*this);
            regroupRetryTime = 0;
            return false;
        }
        if (distance < regroupBestDistance) {
            regroupBestDistance = distance;
            regroupBestTime = now;
        } else if (now - regroupBestTime > kRegroupPatienceMs) {
            resetRegroup(*this);
            regroupRetryTime = now + kRegroupRetryMs;
            return false;
        }
        clearTarget();
        nextIdleThinkTime = now;  // the follow step runs at once
        return true;
    }
    if (distance > kRegroupDistance) {
        if (regroupRetryTime != 0 && now < regroupRetryTime)
            return false;
        regrouping = true;
        regroupBestDistance = distance;
        regroupBestTime = now;
        regroupRetryTime = 0;
        clearTarget();
        nextIdleThinkTime = now;
        return true;
    }
    resetRegroup(*this);
    if (distance <= followRadius)
        regroupRetryTime = 0;
    return false;
}

void NPC::regenerateOutOfCombat(std::uint64_t elapsedMs)
{
    if (!mayRecover(*this)) {
        // Written only when set: most characters never recover, and their
        // lines stay clean.
        if (outOfCombatTime != 0)
            outOfCombatTime = 0;
        if (std::any_of(regenCarry.begin(), regenCarry.end(),
                        [](double carry) { return std::bit_cast<std::uint64_t>(carry) != 0; }))
            regenCarry = {};
        return;
    }
    // Written so that no frame length can overflow the sum.
    const std::uint64_t quietLeft = kQuietTimeMs - std::min(outOfCombatTime, kQuietTimeMs);
    if (elapsedMs <= quietLeft) {
        outOfCombatTime += elapsedMs;
        return;
    }
    const double seconds = static_cast<double>(elapsedMs - quietLeft) / 1000.0;
    outOfCombatTime = kQuietTimeMs;
    recoverPool(Life, lifeMax(), kLifeRate, seconds, regenCarry[0]);
    recoverPool(Thew, thewMax(), kThewRate, seconds, regenCarry[1]);
    recoverPool(Mana, manaMax(), kManaRate, seconds, regenCarry[2]);
}
