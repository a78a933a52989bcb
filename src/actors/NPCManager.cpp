#include "actors/NPCManager.h"

#include "npc/core/NPC.h"

NPCManager::NPCManager()
{
    name = "NPC Manager";
    setPriority(kPriority);
}

void NPCManager::setPlayer(std::shared_ptr<Player>) {}

bool NPCManager::isActiveNpc(const std::shared_ptr<NPC>&) const
{
    return false;
}

void NPCManager::sortDrawOrder() {}

void NPCManager::drawNpc(const std::shared_ptr<NPC>&, TileCoord, PointI, std::int32_t, PointF) {}

bool NPCManager::drawHighlight(TileCoord, PointI, PointF)
{
    return false;
}

bool isLiveWorldNpc(const std::shared_ptr<GameElement>& element)
{
    const auto npc = std::dynamic_pointer_cast<NPC>(element);
    return npc && npc->isInWorld();
}
