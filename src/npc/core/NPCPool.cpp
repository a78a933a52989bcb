#include "npc/core/NPCPool.h"

#include "engine/memory/SlotAllocator.h"
#include "npc/core/NPC.h"

// A character is line-aligned, so its slot begins on a line too.
std::shared_ptr<NPC> NPCPool::make()
{
    return std::allocate_shared<NPC>(SlotAllocator<NPC, LineStartLead>{});
}
