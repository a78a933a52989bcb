// The idle pass: characters with nothing to fight wander, walk their fixed
// route, or (Kind 6) keep away from the player who comes into view.
#include "actors/NPCManager.h"

#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/core/NPCPrefetch.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

namespace {

constexpr std::uint64_t kIdleRecheckMs = 5000;
constexpr std::int32_t kIdleWaitMaxMs = 10000;

bool roamsByAIType(const NPC& npc)
{
    return npc.AI_TYPE == 1 || npc.AI_TYPE == 2;
}

// Whether the idle pass can give the character anything to do at all: only
// the shy ones, the wanderers and the route walkers are ever chosen.
bool mayIdle(const NPC& npc)
{
    return npc.Kind == NPCKind::IdleReaction || roamsByAIType(npc) || npc.Action == 1 || npc.Action == 2;
}

// What isFreeForIdle changes of a character that is not chosen anyway: the
// follow check forgets a name nobody bears any more. Only a named follow
// target of a present character with its AI on can be forgotten, so the
// rest are spared those reads.
void forgetAbsentFollowTarget(NPC& npc)
{
    if (!npc.followTargetName.empty() && npc.Kind != NPCKind::Partner && npc.isPresent && npc.isAIEnabled())
        npc.isFollowTargetPresent();
}

// Nothing else has a claim on the character this frame.
bool isFreeForIdle(NPC& npc)
{
    if (!npc.isPresent)
        return false;
    // A character on its way or busy is not free whatever the AI says; of
    // the tests only the follow check would change anything.
    if (npc.fighting || npc.hasDestination() || !npc.isIdleOrForcedMoving()) {
        forgetAbsentFollowTarget(npc);
        return false;
    }
    if (!npc.isAIEnabled() || npc.isFollowTargetPresent())
        return false;
    if ((npc.actionPlan.kind != 0 && npc.isTargetAlive(npc.actionPlan.target)) ||
        npc.isTargetAlive(npc.currentCombatTarget) || npc.isTargetAlive(npc.lastCombatTarget))
        return false;
    return true;
}

bool seesPlayerNear(NPC& npc, const Player* player)
{
    return player && npc.VisionRadius > 0 && tileStepDistance(npc.tile(), player->tile()) < npc.VisionRadius &&
           npc.canSeeTile(player->tile());
}

bool joinsWanderers(const NPC& npc)
{
    const bool wanders = npc.Action == 1 || (npc.Action == 2 && npc.hasFixedPath());
    if (roamsByAIType(npc))
        return true;
    return wanders && npc.aiTimerBase + kIdleRecheckMs < npc.elementTime;
}

void renewIdleTime(NPC& npc)
{
    npc.aiTimerBase = npc.elementTime + static_cast<std::uint64_t>(Engine::getRandomInt(0, kIdleWaitMaxMs));
}

void keepAwayFromPlayer(NPC& npc, const std::shared_ptr<Player>& player)
{
    const std::int64_t room = std::int64_t{npc.VisionRadius} - tileStepDistance(npc.tile(), player->tile());
    if (room < 1)
        return;
    const auto distance = static_cast<std::int32_t>(room);
    if (npc.usesPathFinder())
        npc.approachElement(player->tile(), player, distance);
    else
        npc.walkToElement(player->tile(), player, distance);
    renewIdleTime(npc);
}

void wanderOnce(NPC& npc)
{
    bool moved = false;
    if (roamsByAIType(npc)) {
        moved = npc.wander(false, 2, 10, false);
    } else if (!npc.hasFixedPath()) {
        moved = npc.wander(npc.Kind == NPCKind::TerrainFree, 8, -1, true);
    } else {
        npc.patrolStep();
        moved = true;
    }
    if (moved)
        renewIdleTime(npc);
}

}  // namespace

void NPCManager::updateIdleBehaviour()
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->global() || !world->global()->npcAIEnabled)
        return;
    const std::shared_ptr<Player> player = world->player();
    NpcList evaders;
    NpcList wanderers;
    for (std::size_t i = 0; i < npcs_.size(); ++i) {
        if (const NPC* far = NPCPrefetch::ahead(npcs_, i, 8))
            NPCPrefetch::idleRoleLines(*far);
        // Of one that may idle the timer its turn waits on; of a shy one
        // also what the free test reads.
        if (const NPC* later = NPCPrefetch::ahead(npcs_, i, 4); later && mayIdle(*later)) {
            NPCPrefetch::line(&later->elementTime);
            NPCPrefetch::line(&later->aiTimerBase);
            if (later->Kind == NPCKind::IdleReaction)
                NPCPrefetch::idleLines(*later);
        }
        const std::shared_ptr<NPC>& npc = npcs_[i];
        if (!npc)
            continue;
        // Most characters (fighters, most townsfolk) never idle, and most
        // wanderers wait for their next turn: the free test, which reads
        // much of the character, only decides for the others.
        const bool shy = npc->Kind == NPCKind::IdleReaction;
        if (!mayIdle(*npc) || (!shy && !joinsWanderers(*npc))) {
            forgetAbsentFollowTarget(*npc);
            continue;
        }
        if (!isFreeForIdle(*npc))
            continue;
        if (shy && seesPlayerNear(*npc, player.get()))
            evaders.push_back(npc);
        else if (joinsWanderers(*npc))
            wanderers.push_back(npc);
    }
    for (const std::shared_ptr<NPC>& npc : evaders)
        if (!isOwnScriptRunning(npc))
            keepAwayFromPlayer(*npc, player);
    for (const std::shared_ptr<NPC>& npc : wanderers)
        if (!isOwnScriptRunning(npc))
            wanderOnce(*npc);
}
