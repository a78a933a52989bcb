// Where a character goes by itself when it does not fight: after the one it
// follows, along its patrol waypoints, or to a destination a script gave.
#include "npc/ai/AISupport.h"

#include "actors/NPCManager.h"
#include "npc/core/NPCKinds.h"

#include <cstddef>

bool NPC::isFollowTargetPresent()
{
    if (Kind == NPCKind::Partner)
        return !partnerStays;
    if (followTargetName.empty())
        return false;
    const LiveWorld* world = LiveWorld::current();
    if (world && world->npcManager() && !world->npcManager()->findNpcsByName(followTargetName).empty())
        return true;
    // Nobody of that name is left to follow: forget the name.
    followTargetName.clear();
    return false;
}

bool NPC::patrolStep()
{
    if (!hasFixedPath() || isBouncing() || isMagicForcedMoving() || hasLiveAttachedEffect())
        return false;
    const std::size_t count = fixedPosPoints.size();
    if (CurrentFixedPosIndex < 0 || static_cast<std::uint64_t>(CurrentFixedPosIndex) >= count)
        CurrentFixedPosIndex = 0;
    // Waypoints already reached are passed; the index stays where the
    // search ended when every waypoint is the own tile.
    const TileCoord own = tile();
    std::size_t skipped = 0;
    while (fixedPosPoints[static_cast<std::size_t>(CurrentFixedPosIndex)] == own) {
        CurrentFixedPosIndex = static_cast<std::int64_t>((static_cast<std::size_t>(CurrentFixedPosIndex) + 1) % count);
        if (++skipped == count)
            return false;
    }
    walkTo(fixedPosPoints[static_cast<std::size_t>(CurrentFixedPosIndex)]);
    return isWalking();
}

void NPC::setDestination(TileCoord target)
{
    DestinationMapPosX = target.x;
    DestinationMapPosY = target.y;
    destinationWalkActive = false;
}

void NPC::clearDestination()
{
    DestinationMapPosX = 0;
    DestinationMapPosY = 0;
}

std::vector<TileCoord> NPC::pendingStepTiles() const
{
    if (!interruptedMoveActive)
        return actionController->destinations();
    if (interruptedHasReservedTile)
        return {interruptedReservedTile};
    return {};
}
