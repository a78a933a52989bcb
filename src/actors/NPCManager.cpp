#include "actors/NPCManager.h"

NPCManager::NPCManager()
{
    name = "NPC Manager";
    setPriority(kPriority);
}

void NPCManager::setPlayer(std::shared_ptr<Player>) {}
