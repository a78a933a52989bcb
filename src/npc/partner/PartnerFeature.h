#pragma once

#include "world/LiveWorld.h"
#include "world/global/Global.h"

// The partner records count only while the game's profile keeps partners in
// line with their character records; the game manager holds that switch
// with the game state.
namespace PartnerFeature {

inline bool isOn()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->restorePartnerAttributes;
}

}  // namespace PartnerFeature
