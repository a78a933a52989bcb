// Neutral bodies of the partner record queries the defeat reward asks,
// until the partner records are built: no partner has a record, and a
// partner's share goes nowhere.
#include "npc/core/NPC.h"

std::int32_t NPC::partnerCharacterIndex() const
{
    return -1;
}

void NPC::gainSharedExperience(std::int32_t) {}
