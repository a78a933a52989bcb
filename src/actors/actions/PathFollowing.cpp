/*
 * Moves a walking or running character from tile to tile, each step in two halves of one
 * stepInterval. startNextStep opens the first half with stepState 1, crossMidpoint puts the
 * character on the new tile and opens the second with stepState 0, and arriveAtTile closes the
 * step. On arrival the player's events come first, then the combat scan, then following, and the
 * next step starts only if none of them took over. keepAlive passes from the following code to
 * startNextStep and decides whether a movement with nowhere to go waits or ends.
 */
#include "actors/actions/PathFollowing.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionWalk.h"
#include "npc/core/CharacterCasts.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <memory>

namespace {

// A follower that is not a partner stops within this many steps of its
// leader and runs beyond the second.
constexpr std::int32_t kWalkFollowRadius = 1;
constexpr std::int32_t kWalkFollowRunRadius = 5;
// Running costs the player this much thew per step.
constexpr std::int32_t kRunStepThew = 2;

LiveWorld* world()
{
    return LiveWorld::current();
}

bool partnerCombatOn()
{
    const LiveWorld* game = world();
    return game && game->global() && game->global()->partnerCombat;
}

// Marks the arrival as in progress for as long as it runs.
class ArrivalScope {
public:
    // Clearing the flag in the destructor covers each early return of arriveAtTile. The scope
    // holds a reference, so the character must outlive it.
    explicit ArrivalScope(NPC& npc) : npc_(npc) { npc_.advancingStep = true; }
    ~ArrivalScope() { npc_.advancingStep = false; }
    ArrivalScope(const ArrivalScope&) = delete;
    ArrivalScope& operator=(const ArrivalScope&) = delete;

private:
    NPC& npc_;
};

void centreOnTile(NPC& npc)
{
    npc.offsetX = 0.0f;
    npc.offsetY = 0.0f;
}

// A player who stops running starts recovering from now.
void restartRecoveryAfterRun(const NPCActionWalk& state, Player* player)
{
    if (state.isRunning() && player)
        player->resetRecoveryTimers(state.npc->time());
}

// The end of the movement at the tile reached, unless the player's queued
// walk or run takes over.
void endMovement(NPCActionWalk& state, Player* player)
{
    NPC& npc = *state.npc;
    if (state.applyQueuedNextAction(player, true, state.isRunning()))
        return;
    restartRecoveryAfterRun(state, player);
    npc.path.clear();
    npc.stand();
}

bool runTrap(NPCActionWalk& state, Player& player, const Map& map)
{
    NPC& npc = *state.npc;
    const std::int32_t index = map.trapIndexAt(npc.tile());
    player.dropNextAction();
    restartRecoveryAfterRun(state, &player);
    npc.path.clear();
    centreOnTile(npc);
    // crossMidpoint has moved stepStartTime to the midpoint, so one more interval gives the time
    // the tile was reached. With a step begun at 1000 and an interval of 200, the midpoint is 1200
    // and this sets 1400.
    npc.actionStartTime = npc.stepStartTime + npc.stepInterval;
    npc.stand();
    if (LiveWorld* game = world())
        game->runTrapScript(index);
    return true;
}

// Hostile leader: attack it when it is in sight, else head for where it
// was last seen, giving up when it is too far or that place is reached.
bool chase(NPCActionWalk& state, const std::shared_ptr<GameElement>& leader, bool& keepAlive)
{
    NPC& npc = *state.npc;
    // With its AI off the character plans nothing new: it walks out the path it has, and keepAlive
    // false lets the movement end there.
    if (!npc.isAIEnabled()) {
        keepAlive = false;
        return false;
    }
    auto giveUp = [&npc] {
        npc.path.clear();
        npc.clearTarget();
        npc.stand();
        return true;
    };
    if (!npc.isTargetAlive(leader))
        return giveUp();
    const bool visible = npc.canSeeTile(leader->tile());
    TileCoord aim = leader->tile();
    if (visible) {
        npc.setAttackTarget(leader);
    } else if (const std::optional<TileCoord> lastSeen = npc.lastSeenTargetTile(leader)) {
        aim = *lastSeen;
    } else {
        return giveUp();
    }
    const std::int32_t distance = tileStepDistance(npc.tile(), aim);
    // With a VisionRadius of 10 the chase ends from 21 steps on. One step or less from the last
    // seen place counts as having reached it.
    if (distance > 2 * npc.VisionRadius || (!visible && distance <= 1))
        return giveUp();
    centreOnTile(npc);
    if (visible && npc.engageTarget(leader) && npc.combatStep())
        return true;
    // Planned again at each tile, as the target may have moved. A path that is empty afterwards
    // leaves nothing to walk, so the movement may end instead of waiting.
    npc.stepTowardClearingPath(aim);
    if (npc.path.empty())
        keepAlive = false;
    return false;
}

bool follow(NPCActionWalk& state, TileCoord leaderTile, bool partner, bool& keepAlive)
{
    NPC& npc = *state.npc;
    npc.path.clear();
    centreOnTile(npc);
    std::int32_t radius = kWalkFollowRadius;
    std::int32_t runRadius = kWalkFollowRunRadius;
    const LiveWorld* game = world();
    if (partner && game && game->global()) {
        radius = game->global()->partnerFollowRadius();
        runRadius = game->global()->partnerFollowRunRadius();
    }
    const std::int32_t distance = tileStepDistance(npc.tile(), leaderTile);
    // With radii of 1 and 5, a distance of 6 runs, 2 to 5 walks and 1 or 0 stands. A character
    // that cannot run walks at 6 and beyond too.
    if (distance > runRadius && npc.canPerformAction(NPCActionKind::Run)) {
        npc.stepTowardRunning(leaderTile);
    } else {
        if (distance <= radius) {
            npc.stand();
            return true;
        }
        npc.stepTowardWalking(leaderTile);
    }
    if (npc.path.empty())
        keepAlive = false;
    return false;
}

// The first running step without thew: an automatic run walks on, any
// other stops with the notice. True when the run ended.
bool runOutOfThew(NPCActionWalk& state, Player* player)
{
    // A Thew of 2 still pays for a step and falls to 0, while 1 is too little, so the cost taken
    // in startNextStep cannot push it below zero. Scripted runs and runs that cost nothing skip
    // both this check and the cost.
    if (!state.isRunning() || !player || player->runCostsNoThew() || state.scripted || player->Thew > 1)
        return false;
    player->resetRecoveryTimers(player->time());
    if (player->fallBackToWalk())
        return true;
    player->path.clear();
    player->stand();
    if (LiveWorld* game = world())
        game->showMessage("体力不足!");
    return true;
}

// A straight step passes the corner between the two tiles beside it.
bool cornerIsOpen(const NPC& npc, std::int32_t dir)
{
    if (dir % 2 != 0 || npc.Kind == NPCKind::TerrainFree)
        return true;
    const LiveWorld* game = world();
    const Map* map = game ? game->map().get() : nullptr;
    if (!map)
        return false;
    const TileCoord here = npc.tile();
    // Direction 0 looks at neighbours 1 and 7, direction 6 at 7 and 5; adding 7 steps back by one
    // without going negative. Both tiles must be passable.
    return map->isPassable(neighborTile(here, (dir + 1) % 8)) && map->isPassable(neighborTile(here, (dir + 7) % 8));
}

}  // namespace

namespace PathFollowing {

// The path must not be empty here. Its front tile stays in the list until arriveAtTile removes it.
// The start time advances by one interval rather than to the present, so a late update does not
// lengthen the step.
void crossMidpoint(NPCActionWalk& state)
{
    NPC& npc = *state.npc;
    const TileCoord left = npc.tile();
    state.previousTile = left;
    npc.stepStartTime += npc.stepInterval;
    npc.stepState = 0;
    npc.placeOnTile({npc.path.front(), npc.offset(), left, true}, 0);
}

void updateOffset(NPCActionWalk& state)
{
    NPC& npc = *state.npc;
    const std::uint64_t now = npc.time();
    // The times are unsigned, so a clock still short of the start must give 0: a start of 1000 and
    // a time of 990 would otherwise wrap to a huge value.
    npc.applyStepOffset(now > npc.stepStartTime ? now - npc.stepStartTime : 0, npc.stepInterval);
}

void arriveAtTile(NPCActionWalk& state)
{
    NPC& npc = *state.npc;
    const NPCActionController& controller = *npc.actionController;
    // Counting changes also catches an action replaced by another of the same kind, which
    // comparing kinds alone would miss.
    const std::uint64_t changes = controller.changeCounter();
    const ArrivalScope arriving(npc);
    npc.clearReservedTileInOccupancy();
    if (!npc.path.empty())
        npc.path.pop_front();
    Player* player = CharacterCasts::asPlayer(&npc);
    if (player && playerTileEvents(state, *player))
        return;
    if (controller.changeCounter() != changes)
        return;
    if (npc.finishScriptMoveBesideTarget())
        return;
    if (scanForTargets(state))
        return;
    if (controller.changeCounter() != changes)
        return;
    bool keepAlive = false;
    if (followAtTile(state, keepAlive))
        return;
    if (controller.changeCounter() == changes && state.isOwnKind(controller.currentKind()))
        startNextStep(state, player, keepAlive);
}

// A trap comes before a pending interaction, and the interaction is tried only while nothing is
// queued, so a queued action wins over it. A queued path move that was not applied returns false
// and lets the present path go on.
bool playerTileEvents(NPCActionWalk& state, Player& player)
{
    const LiveWorld* game = world();
    const Map* map = game ? game->map().get() : nullptr;
    if (map && map->hasActiveTrapAt(player.tile()))
        return runTrap(state, player, *map);
    if (!player.hasQueuedNextAction() && player.pendingInteractionMode() != 0 && player.tryInteractWithTarget())
        return true;
    if (state.applyQueuedNextAction(&player, false, state.isRunning()))
        return true;
    if (!player.hasQueuedNextAction())
        return false;
    if (NPCActionKind::isPathMoveKind(player.queuedNextActionKind()))
        return false;
    // Anything else queued waits for the player to stop here.
    player.path.clear();
    centreOnTile(player);
    restartRecoveryAfterRun(state, &player);
    player.stand();
    return true;
}

bool scanForTargets(NPCActionWalk& state)
{
    NPC& npc = *state.npc;
    if (CharacterCasts::asPlayer(&npc) || !npc.isAIEnabled())
        return false;
    if (!(npc.Kind == NPCKind::Fighter || (npc.Kind == NPCKind::Partner && partnerCombatOn())))
        return false;
    const LiveWorld* game = world();
    const std::shared_ptr<NPCManager> manager = game ? game->npcManager() : nullptr;
    const std::shared_ptr<NPC> self = std::static_pointer_cast<NPC>(npc.weak_from_this().lock());
    if (!manager || !self || !manager->runCombatAI(self))
        return false;
    return !state.isOwnKind(npc.actionController->currentKind());
}

bool followAtTile(NPCActionWalk& state, bool& keepAlive)
{
    NPC& npc = *state.npc;
    if (state.isRunning() && CharacterCasts::asPlayer(&npc))
        return false;
    if (!npc.canRunAI() || !npc.isFollowTargetPresent())
        return false;
    // Called for each follower that gets this far, but only a partner with combat on uses the
    // answer: while it pursues, it does not turn back to the player.
    const bool pursuing = npc.updatePursuit();
    const bool partner = npc.Kind == NPCKind::Partner;
    const LiveWorld* game = world();
    std::shared_ptr<NPC> leader;
    if (partner && partnerCombatOn()) {
        if (pursuing)
            return false;
        keepAlive = true;
        leader = game ? game->player() : nullptr;
    } else {
        keepAlive = true;
        if (partner) {
            leader = game ? game->player() : nullptr;
        } else if (game && game->npcManager()) {
            const NPCManager::NpcList found = game->npcManager()->findNpcsByName(npc.followTargetName);
            if (!found.empty())
                leader = found.front();
        }
        if (!leader) {
            npc.followTargetName.clear();
            return false;
        }
    }
    if (!leader)
        return false;
    if (!partner && npc.isHostileTo(leader))
        return chase(state, leader, keepAlive);
    return follow(state, leader->tile(), partner, keepAlive);
}

void startNextStep(NPCActionWalk& state, Player* player, bool keepAlive)
{
    NPC& npc = *state.npc;
    if (npc.path.empty() || !npc.canEnterTile(npc.path.front())) {
        if (!keepAlive)
            endMovement(state, player);
        return;
    }
    if (runOutOfThew(state, player))
        return;
    const TileCoord next = npc.path.front();
    npc.direction = npc.directionTo(next);
    if (!cornerIsOpen(npc, npc.direction)) {
        endMovement(state, player);
        return;
    }
    // Paid only after the tile, the thew and the corner have passed, so a refused step costs
    // nothing.
    if (state.isRunning() && player && !state.scripted && !player->runCostsNoThew())
        player->Thew -= kRunStepThew;
    npc.stepState = 1;
    npc.refreshOccupancy();
    npc.direction = npc.directionTo(next);
    // The finished half is added before the interval is restarted, so the new step begins when the
    // last one ended: 1200 plus 200 gives 1400.
    npc.stepStartTime += npc.stepInterval;
    state.restartStepInterval();
}

}  // namespace PathFollowing
