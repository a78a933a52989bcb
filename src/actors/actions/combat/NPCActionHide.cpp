/*
 * Entering gives up the reserved tile and the path and stamps an action of zero length; from then
 * on updates do nothing and each switch request is turned down.
 */
#include "actors/actions/combat/NPCActionHide.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"

void NPCActionHide::enter()
{
    npc->clearReservedTileInOccupancy();
    npc->clearReservedTile();
    npc->path.clear();
    npc->actionStartTime = npc->time();
    npc->actionKind = NPCActionKind::Hide;
    npc->GameElement::actionDuration = 0;
}

void NPCActionHide::update(std::uint64_t) {}

void NPCActionHide::exit(std::int32_t, bool) {}

std::int32_t NPCActionHide::kind() const
{
    return NPCActionKind::Hide;
}

bool NPCActionHide::canSwitchTo(std::int32_t) const
{
    return false;
}
