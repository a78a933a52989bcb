// How a character comes back and keeps up: revival after its revive wait,
// life regeneration from equipment, and an allied partner's catch-up with
// a player who has gone far ahead. With the tests they rest on: whether
// the character is an active partner and whether its AI may run.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint64_t kRegenerationPeriodMs = 1000;
// Farther than this many steps from the player, a partner catches up.
constexpr std::int32_t kCatchUpDistance = 20;
constexpr std::int32_t kCatchUpRings = 3;
// The teleport mode that places a partner beside the player.
constexpr std::int32_t kCatchUpTeleportMode = 2;

// A gain in whole life points; out-of-range products saturate, NaN gives none.
std::int64_t wholeGain(float gain)
{
    if (!(gain > 0.0f))
        return 0;
    if (static_cast<double>(gain) >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(gain);
}

bool regeneratesInAction(std::int32_t kind)
{
    switch (kind) {
    case NPCActionKind::Stand:
    case NPCActionKind::Stand1:
    case NPCActionKind::FightStand:
    case NPCActionKind::Bounce:
    case NPCActionKind::MagicForcedMove:
    case NPCActionKind::Walk:
    case NPCActionKind::FightWalk:
        return true;
    default:
        return false;
    }
}

bool isControlledByPlayer(const NPC& npc, const LiveWorld& world)
{
    const std::shared_ptr<Player>& player = world.player();
    return player && player->controlledNpc().get() == &npc;
}

// Nothing moves the character by other means, and it is free to be moved.
bool isFreeToCatchUp(const NPC& npc)
{
    return npc.followTargetName.empty() && !npc.partnerStays && !npc.scriptMoveActive && !npc.overlayActive
           && !npc.destinationWalkActive && npc.DestinationMapPosX == 0 && npc.DestinationMapPosY == 0
           && npc.fixedPosPoints.size() < 2 && !npc.immobilized && !npc.petrified && !npc.frozen
           && npc.disableMoveRemaining == 0 && !npc.isBouncing() && !npc.forcedMove.forcedMoveActive
           && !npc.hasLiveAttachedEffect()
           && (npc.isIdleOrForcedMoving() || NPCActionKind::isPathMoveKind(npc.actionKind));
}

}  // namespace

void NPC::revive()
{
    flags &= ~NPCFlags::DeathFinished;
    LeftMillisecondsToRevive = 0;
    IsBodyIniAdded = 0;
    Life = lifeMax();
    lifeRatio = Life > 0 ? 1.0f : 0.0f;
    UseSpecialDeath = false;
    SpecialDeathAction.clear();
    IsNodAddBody = false;
    isHovered = false;
    fearedCharacter.reset();
    clearTarget();
    actionPlan.reset();
    actionController->setAction(NPCActionKind::Stand);
    if (isPresent && !isWithdrawn)
        checkMovementBlocked();
}

void NPC::regenerateLife(std::uint64_t elapsedMs)
{
    const bool stateAllows = !frozen && !poisoned && !petrified && !immobilized;
    if (!(lifeRegenRate > 0.0f) || elapsedMs == 0 || !regeneratesInAction(actionController->currentKind())
        || !stateAllows) {
        if (lifeRegenElapsed != 0)
            lifeRegenElapsed = 0;
        return;
    }
    lifeRegenElapsed += elapsedMs;
    const std::uint64_t seconds = lifeRegenElapsed / kRegenerationPeriodMs;
    lifeRegenElapsed %= kRegenerationPeriodMs;
    if (seconds == 0)
        return;
    const std::int32_t maximum = lifeMax();
    // The rate is a float and so is its product, as the rate was meant.
    const std::int64_t gain = wholeGain(static_cast<float>(maximum) * lifeRegenRate);
    if (maximum <= 0 || gain <= 0)
        return;
    // Every second gains the same, capped at the maximum each time, so the
    // seconds of a long frame add up at once.
    const std::int64_t room = std::int64_t{maximum} - std::min<std::int64_t>(Life, maximum);
    const std::uint64_t secondsToFill = static_cast<std::uint64_t>(room / gain) + 1;
    const std::int64_t total = seconds >= secondsToFill ? room : gain * static_cast<std::int64_t>(seconds);
    Life = static_cast<std::int32_t>(std::min<std::int64_t>(maximum, std::min<std::int64_t>(Life, maximum) + total));
}

bool NPC::catchUpWithPlayer()
{
    const LiveWorld* world = LiveWorld::current();
    if (Relation != NPCRelation::Friend || !isActivePartner() || !canRunAI() || !world || world->isScriptRunning())
        return false;
    const std::shared_ptr<Player>& player = world->player();
    const std::shared_ptr<Map>& map = world->map();
    if (!player || !map || !map->hasMap() || !isFreeToCatchUp(*this))
        return false;
    const TileCoord centre = player->tile();
    if (tileStepDistance(tile(), centre) <= kCatchUpDistance)
        return false;
    for (std::int32_t ring = 1; ring <= kCatchUpRings; ++ring) {
        for (int way = 0; way < 8; ++way) {
            TileCoord candidate = centre;
            for (std::int32_t step = 0; step < ring; ++step)
                candidate = neighborTile(candidate, way);
            if (!map->isWalkable(candidate) || map->occupancy().countNpcsAt(candidate, false) != 0
                || map->occupancy().countNpcsAt(candidate, true) != 0)
                continue;
            clearTarget();
            teleportToTile(candidate, kCatchUpTeleportMode);
            return true;
        }
    }
    return false;
}

bool NPC::isActivePartner() const
{
    return Kind == NPCKind::Partner && (Relation == NPCRelation::Friend || Relation == NPCRelation::Neutral)
           && Life >= 1 && actionKind != NPCActionKind::Death && actionKind != NPCActionKind::Hide && !isWithdrawn
           && isPresent && !isInTransport() && specialStateRemaining == 0;
}

bool NPC::isAIEnabled() const
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || IsAIDisabled || (world->global() && !world->global()->npcAIEnabled))
        return false;
    return !isControlledByPlayer(*this, *world);
}

bool NPC::canRunAI() const
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || IsAIDisabled)
        return false;
    // A partner follows the player even with the characters' AI switched off.
    if (Kind != NPCKind::Partner && world->global() && !world->global()->npcAIEnabled)
        return false;
    if (scriptMoveActive || destinationWalkActive || overlayActive)
        return false;
    return !isControlledByPlayer(*this, *world);
}
