#include "actors/npcmanager/NPCRelations.h"

#include "npc/core/NPC.h"

bool isLiveWorldNpc(const std::shared_ptr<GameElement>& element)
{
    const auto npc = std::dynamic_pointer_cast<NPC>(element);
    return npc && npc->isInWorld();
}
