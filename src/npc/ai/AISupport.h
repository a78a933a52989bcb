#pragma once

// What the AI files of a character share: the live world's parts, which
// every test answers "no AI" for when missing, and the player's control.
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

#include <memory>

namespace NpcAI {

// The loaded map of the running game; null without a game manager or map.
inline Map* loadedMap()
{
    const LiveWorld* world = LiveWorld::current();
    Map* map = world ? world->map().get() : nullptr;
    return map && map->hasMap() ? map : nullptr;
}

// The character the player steers in place of the player character.
inline bool isControlledByPlayer(const NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->player())
        return false;
    return world->player()->controlledNpc().get() == &npc;
}

}  // namespace NpcAI
