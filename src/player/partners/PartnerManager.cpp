#include "PartnerManager.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"

std::vector<std::shared_ptr<NPC>> PartnerManager::partners()
{
    std::vector<std::shared_ptr<NPC>> found;
    const GameManager* world = GameManager::getInstance();
    if (!world || !world->npcManager())
        return found;
    for (const std::shared_ptr<NPC>& npc : world->npcManager()->npcs()) {
        if (npc && npc->Kind == 3)
            found.push_back(npc);
    }
    return found;
}

bool PartnerManager::isPartner(const NPC& character)
{
    if (character.Kind != 3)
        return false;
    const GameManager* world = GameManager::getInstance();
    if (!world || !world->npcManager())
        return false;
    for (const std::shared_ptr<NPC>& npc : world->npcManager()->npcs()) {
        if (npc.get() == &character)
            return true;
    }
    return false;
}

bool PartnerManager::updateCharacterRecord(NPC&)
{
    return true;
}

bool PartnerManager::restoreLegacyEquipment(NPC& character, std::int32_t)
{
    character.partnerEquipmentValid = true;
    return true;
}
