#include "actors/NPCManager.h"

#include "npc/core/NPC.h"

NPCManager::NPCManager()
{
    name = "NPC Manager";
    setPriority(kPriority);
}

void NPCManager::setPlayer(std::shared_ptr<Player>) {}
