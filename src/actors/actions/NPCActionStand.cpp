#include "actors/actions/NPCActionStand.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/CharacterCasts.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

namespace {

// Follow decisions come 200 to 499 ms apart.
constexpr std::uint64_t kFollowDelayMs = 200;
constexpr int kFollowDelaySpreadMs = 299;
// A follower that is not a partner stands within this many steps and runs
// beyond the second.
constexpr std::int32_t kFollowRadius = 1;
constexpr std::int32_t kFollowRunRadius = 5;
// One idle cycle in this many shows the stand1 sprite.
constexpr int kStand1Odds = 6;

LiveWorld* liveWorld()
{
    return LiveWorld::current();
}

}  // namespace

void NPCActionStand::enter()
{
    // Only the player's pending talk, or an interaction it may drop, keeps
    // the element it is about to act on.
    const Player* player = CharacterCasts::asPlayer(static_cast<const NPC*>(npc));
    const std::int32_t mode = player ? player->pendingInteractionMode() : 0;
    if (!(mode != 0 && (mode == 1 || player->isPendingInteractionCancellable())))
        npc->targetRef.reset();
    npc->clearReservedTileInOccupancy();
    npc->clearReservedTile();
    npc->path.clear();
    npc->offsetX = 0.0f;
    npc->offsetY = 0.0f;
    playingStand1_ = false;
    npc->actionStartTime = npc->time();
    const std::int32_t shown =
        useFightVariant(NPCActionKind::Stand, NPCActionKind::FightStand) ? NPCActionKind::FightStand : NPCActionKind::Stand;
    npc->actionKind = shown;
    npc->GameElement::actionDuration = npc->actionDuration(shown);
    playSound();
}

void NPCActionStand::update(std::uint64_t)
{
    // Taken by the target scan for the combat AI, which may take the
    // character out of the world, and held from there to the end. Every
    // other frame takes no reference: the frame's pass over the children
    // holds each child through its update, and every caller of the action's
    // update reads the character after it returns.
    std::shared_ptr<NPC> self;
    // Asked once: the character stays what it is for the whole tick.
    Player* player = CharacterCasts::asPlayer(npc);
    if (player) {
        player->updateRecovery();
        // A script waiting on the player takes the player's moves over.
        if (npc->scriptWaitTop)
            npc->destinationWalkActive = false;
    }
    if (returnToKeptDestination())
        return;
    if (!player && scanForTargets(self))
        return;
    const bool pursuing = npc->updatePursuit();
    if (npc->canRunAI() && npc->isFollowTargetPresent() && !pursuing && followTick() == TickResult::Done)
        return;
    // The frame's fight timer ran before this tick: a fight that ended
    // this frame no longer holds the character back.
    if (!player && !npc->isInCombat() && npc->updateDestinationWalk())
        return;
    animateIdle();
}

bool NPCActionStand::returnToKeptDestination()
{
    if (!npc->destinationWalkActive)
        return false;
    const TileCoord target = npc->destinationWalkTile;
    if (npc->tile() == target) {
        npc->destinationWalkActive = false;
        return false;
    }
    const LiveWorld* world = liveWorld();
    const Map* map = world ? world->map().get() : nullptr;
    if (!map || !map->isWalkable(target))
        return false;
    // Blocked in by walls, the walk's own gate keeps this to one search per 80 ms.
    npc->walkTo(target);
    return true;
}

bool NPCActionStand::scanForTargets(std::shared_ptr<NPC>& self)
{
    if (!npc->isAIEnabled())
        return false;
    const LiveWorld* world = liveWorld();
    const bool partnerFights = world && world->global() && world->global()->partnerCombat;
    if (!(npc->Kind == NPCKind::Fighter || (npc->Kind == NPCKind::Partner && partnerFights)))
        return false;
    if (npc->keepAwayAfterFriendDeath())
        return true;
    const std::uint64_t now = npc->time();
    if (now < npc->lastCombatThinkTime || now - npc->lastCombatThinkTime < kScanIntervalMs)
        return false;
    npc->lastCombatThinkTime = now;
    const std::shared_ptr<NPCManager> manager = world ? world->npcManager() : nullptr;
    if (!manager)
        return false;
    // The element is the character, so the plain cast is enough.
    self = std::static_pointer_cast<NPC>(npc->weak_from_this().lock());
    return self && manager->runCombatAI(self);
}

void NPCActionStand::scheduleNextFollowCheck(std::uint64_t now)
{
    npc->nextIdleThinkTime = now + kFollowDelayMs + static_cast<std::uint64_t>(Engine::getRandomInt(0, kFollowDelaySpreadMs));
}

NPCActionStand::TickResult NPCActionStand::followTick()
{
    const std::uint64_t now = npc->time();
    if (npc->nextIdleThinkTime == 0)
        scheduleNextFollowCheck(now);
    if (now < npc->nextIdleThinkTime)
        return TickResult::Continue;

    const bool partner = npc->Kind == NPCKind::Partner;
    const LiveWorld* world = liveWorld();
    std::shared_ptr<NPC> leader;
    if (partner) {
        leader = world ? world->player() : nullptr;
    } else if (world && world->npcManager()) {
        const NPCManager::NpcList found = world->npcManager()->findNpcsByName(npc->followTargetName);
        if (!found.empty())
            leader = found.front();
    }
    if (!leader) {
        npc->followTargetName.clear();
        npc->lastMoveOrderTime = now;
        scheduleNextFollowCheck(now);
        return TickResult::Continue;
    }
    if (!partner && npc->isHostileTo(leader))
        chaseLeader(leader);
    else
        followLeader(leader->tile(), partner);
    npc->lastMoveOrderTime = now;
    scheduleNextFollowCheck(now);
    return TickResult::Done;
}

void NPCActionStand::chaseLeader(const std::shared_ptr<GameElement>& leader)
{
    if (!npc->isTargetAlive(leader)) {
        npc->clearTarget();
        npc->stand();
        return;
    }
    const bool visible = npc->canSeeTile(leader->tile());
    TileCoord aim = leader->tile();
    if (visible) {
        npc->setAttackTarget(leader);
    } else if (const std::optional<TileCoord> lastSeen = npc->lastSeenTargetTile(leader)) {
        aim = *lastSeen;
    } else {
        npc->clearTarget();
        npc->stand();
        return;
    }
    const std::int32_t distance = tileStepDistance(npc->tile(), aim);
    if (distance > 2 * npc->VisionRadius || (!visible && distance <= 1)) {
        npc->clearTarget();
        npc->stand();
        return;
    }
    if (visible && npc->engageTarget(leader) && npc->combatStep())
        return;
    npc->goToTileDirect(aim);
}

void NPCActionStand::followLeader(TileCoord leaderTile, bool partner)
{
    std::int32_t radius = kFollowRadius;
    std::int32_t runRadius = kFollowRunRadius;
    const LiveWorld* world = liveWorld();
    if (partner && world && world->global()) {
        radius = world->global()->partnerFollowRadius();
        runRadius = world->global()->partnerFollowRunRadius();
    }
    const std::int32_t distance = tileStepDistance(npc->tile(), leaderTile);
    if (distance > runRadius && npc->canPerformAction(NPCActionKind::Run))
        npc->runToTile(leaderTile);
    else if (distance > radius)
        npc->goToTile(leaderTile);
}

void NPCActionStand::animateIdle()
{
    const std::uint64_t now = npc->time();
    if (now < npc->actionStartTime || now - npc->actionStartTime < npc->GameElement::actionDuration)
        return;
    npc->actionStartTime += npc->GameElement::actionDuration;
    std::int32_t next = NPCActionKind::Stand;
    // Nothing below changes what the stance depends on: the sound asks no
    // second time.
    const bool fight = useFightVariant(NPCActionKind::Stand, NPCActionKind::FightStand);
    if (fight) {
        next = NPCActionKind::FightStand;
    } else if (!playingStand1_ && npc->canPerformAction(NPCActionKind::Stand1)
               && Engine::getRandomInt(0, kStand1Odds - 1) == 0) {
        next = NPCActionKind::Stand1;
        playingStand1_ = true;
    } else {
        playingStand1_ = false;
    }
    npc->actionKind = next;
    npc->GameElement::actionDuration = npc->actionDuration(next);
    playStanceSound(fight);
}

void NPCActionStand::exit(std::int32_t, bool) {}

std::int32_t NPCActionStand::kind() const
{
    return NPCActionKind::Stand;
}

bool NPCActionStand::canSwitchTo(std::int32_t requested) const
{
    return requested != NPCActionKind::Stand && requested != NPCActionKind::Stand1
           && requested != NPCActionKind::FightStand;
}

std::size_t NPCActionStand::shownRecord(bool fight) const
{
    if (fight)
        return ActionResourceIndex::FightStand;
    if (playingStand1_ && npc->canPerformAction(NPCActionKind::Stand1))
        return ActionResourceIndex::Stand1;
    return ActionResourceIndex::Stand;
}

ActionFrame NPCActionStand::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    const std::size_t record = shownRecord(useFightVariantForDraw(NPCActionKind::Stand, NPCActionKind::FightStand));
    const std::uint64_t elapsed = elapsedInAction();
    return ActionFrame::atTime(npc->actionResources[record].image, npc->direction, elapsed, offsetX, offsetY, false);
}

ActionFrame NPCActionStand::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    const std::size_t record = shownRecord(useFightVariantForDraw(NPCActionKind::Stand, NPCActionKind::FightStand));
    const std::uint64_t elapsed = elapsedInAction();
    return ActionFrame::atTime(npc->actionResources[record].shadow, npc->direction, elapsed, offsetX, offsetY, false);
}

std::uint32_t NPCActionStand::animationLength()
{
    const std::size_t record = shownRecord(useFightVariant(NPCActionKind::Stand, NPCActionKind::FightStand));
    return IMP::getAnimationLength(npc->actionResources[record].image);
}

void NPCActionStand::playSound()
{
    playStanceSound(useFightVariant(NPCActionKind::Stand, NPCActionKind::FightStand));
}

void NPCActionStand::playStanceSound(bool fight)
{
    npc->playActionSound(fight ? NPCActionKind::FightStand : NPCActionKind::Stand);
}
