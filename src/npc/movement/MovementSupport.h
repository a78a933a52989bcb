#pragma once

// What the movement files of a character share: the live map and the
// movement a path walk starts.
#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

namespace MovementSupport {

// The map of the running game; null without a game manager or map.
inline Map* liveMap()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->map().get() : nullptr;
}

// What the searches get for the character's direction count: no sprite
// (-1) allows no direction at all.
inline std::int32_t searchDirectionCount(const NPC& npc)
{
    return std::max(0, npc.moveDirectionCount());
}

// Walking or running in either stance, by the character's kind mirror.
inline bool isMoving(const NPC& npc)
{
    return NPCActionKind::isPathMoveKind(npc.actionKind);
}

// Stores the path, faces its first tile and asks for the movement.
inline void startPath(NPC& npc, std::deque<TileCoord> newPath, std::int32_t kind, bool scripted)
{
    npc.path = std::move(newPath);
    npc.direction = directionBetweenTiles(npc.tile(), npc.path.front());
    npc.actionController->request(kind, scripted);
}

}  // namespace MovementSupport
