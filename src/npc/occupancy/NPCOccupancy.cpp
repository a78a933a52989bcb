// The character's side of the map's occupancy index: which tiles it claims,
// when the claim is refreshed, changed or dropped, and the operations that
// put it on a tile or stop its movement. A character outside the world
// (no game manager, not listed, a detached caster) never reaches the index,
// but placing it still sets its tile and offset.
#include "npc/core/NPC.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionJump.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

using namespace NPCActionKind;

namespace {

// The live map's index, when there is a game manager with a map.
MapOccupancyIndex* liveOccupancy()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->map() ? &world->map()->occupancy() : nullptr;
}

}  // namespace

bool NPC::isInTransport() const
{
    const std::shared_ptr<Effect> holder = holderEffect.lock();
    return holder && holder->moveKind() == Effect::kTransportMoveKind;
}

bool NPC::isHiddenByCarrier() const
{
    const std::shared_ptr<Effect> carrier = carrierEffect.lock();
    return carrier && carrier->magic.HideUserWhenCarry > 0 && carrier->CarryUserActive && carrier->Doing != 2
           && !carrier->Vanishing && !carrier->isFinished();
}

NpcFootprint NPC::occupancyFootprint() const
{
    if (!isPresent || isWithdrawn || actionKind == Hide)
        return {};
    NpcFootprint footprint;
    footprint.current = tile();
    footprint.occupies = true;
    if (interruptedMoveActive) {
        footprint.next = interruptedReservedTile;
        footprint.hasNext = interruptedHasReservedTile;
    } else if (const std::optional<TileCoord> destination = actionController->destination()) {
        footprint.next = *destination;
        footprint.hasNext = true;
    }
    return footprint;
}

void NPC::refreshOccupancy()
{
    if (MapOccupancyIndex* index = liveOccupancy(); index && isInWorld())
        index->moveNpc(this, occupancyFootprint());
}

void NPC::clearReservedTileInOccupancy()
{
    if (MapOccupancyIndex* index = liveOccupancy(); index && isInWorld()) {
        NpcFootprint footprint = occupancyFootprint();
        footprint.hasNext = false;
        index->moveNpc(this, footprint);
    }
}

void NPC::clearReservedTile()
{
    interruptedMoveActive = false;
    interruptedMoveKind = 0;
    interruptedMoveDir = 0;
    interruptedMoveTime = 0;
    interruptedStepState = 1;
    interruptedHasReservedTile = false;
    refreshOccupancy();
}

void NPC::removeFromOccupancy()
{
    if (MapOccupancyIndex* index = liveOccupancy())
        index->moveNpc(this, NpcFootprint{});
}

void NPC::placeOnTile(const TilePlacement& placement, std::int32_t snapshotFlag)
{
    if (snapshotFlag == 1)
        collisionSnapshot.valid = false;
    if (MapOccupancyIndex* index = liveOccupancy(); index && isInWorld()) {
        NpcFootprint footprint;
        if (isPresent && !isWithdrawn && actionKind != Hide)
            footprint = {placement.tile, true, placement.reservedTile, placement.hasReservedTile};
        index->moveNpc(this, footprint);
    }
    const bool moved = tileX != placement.tile.x || tileY != placement.tile.y;
    tileX = placement.tile.x;
    tileY = placement.tile.y;
    offsetX = placement.offset.x;
    offsetY = placement.offset.y;
    if (moved)
        tellManagerOfMove();
}

// The manager's target scan keeps an index of where its characters stand.
// The world's manager hears it too: a character taken out of the world may
// stay listed until its caller erases it.
void NPC::tellManagerOfMove()
{
    if (const std::shared_ptr<NPCManager> owner = ownerManager.lock())
        owner->noteTileMoved(this);
    else if (const LiveWorld* world = LiveWorld::current(); world && world->npcManager())
        world->npcManager()->noteTileMoved(this);
}

void NPC::setOffset(PointF newOffset, bool keepSnapshot)
{
    offsetX = newOffset.x;
    offsetY = newOffset.y;
    if (!keepSnapshot)
        collisionSnapshot.valid = false;
}

void NPC::moveToTile(TileCoord target, bool teleport, bool keepSnapshot)
{
    if (teleport) {
        teleportToTile(target, 1);
        return;
    }
    const NpcFootprint footprint = occupancyFootprint();
    placeOnTile({target, offset(), footprint.next, footprint.hasNext}, keepSnapshot ? 0 : 1);
}

void NPC::teleportToTile(TileCoord target, std::int32_t mode)
{
    cancelScriptWaits();
    stopMovement();
    detachAllEffects();
    if (const LiveWorld* world = LiveWorld::current(); world && world->player()) {
        Player& player = *world->player();
        player.releaseReferencesTo(*this);
        if (&player == this && (mode == 0 || mode == 3))
            player.stopAndClearNextAction();
    }
    stand();
    placeOnTile({target, {}, {}, false}, 1);
}

void NPC::stopMovement()
{
    if (isMoveKind(actionKind))
        actionController->setActionUnlessFinal(Stand);
    clearReservedTileInOccupancy();
    path.clear();
    // A Hurt state forgets the walk it would resume here once it exists.
    clearReservedTile();
    destinationWalkActive = false;
    followElement.reset();
    wanderTargets.clear();
}

void NPC::stopMovementKeepOffset()
{
    const std::int32_t kindBefore = actionKind;
    const PointF offsetBefore = offset();
    stopMovement();
    if (!isJumpKind(kindBefore)) {
        offsetX = offsetBefore.x;
        offsetY = offsetBefore.y;
    }
}

TileCoord NPC::currentOrJumpTargetTile() const
{
    if (const auto* jump = dynamic_cast<const NPCActionJump*>(actionController->current().get()))
        return jump->logicalTile();
    // Any other state of a jump kind stands for its landing.
    if (isJumpKind(actionController->currentKind()))
        if (const std::optional<TileCoord> landing = actionController->destination())
            return *landing;
    return tile();
}

void NPC::checkMovementBlocked()
{
    const LiveWorld* world = LiveWorld::current();
    const Map* map = world ? world->map().get() : nullptr;
    if (!map || !isInWorld())
        return;
    const NpcFootprint footprint = occupancyFootprint();
    const bool stepping = isPathMoveKind(actionKind) || interruptedMoveActive
                          || (isJumpKind(actionKind) && jumpPhase == 0);
    if (footprint.hasNext && stepping
        && !map->isWalkableFor(footprint.next, std::static_pointer_cast<NPC>(sharedFromThis()))) {
        stopMovement();
        offsetX = 0.0f;
        offsetY = 0.0f;
    }
    refreshOccupancy();
}
