#include "actors/NPCManager.h"

#include "actors/npcmanager/CombatScanIndex.h"
#include "npc/core/HoverFlag.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"

NPCManager::NPCManager() : combatScanIndex_(std::make_unique<CombatScanIndex>())
{
    name = "NPC Manager";
    setPriority(kPriority);
    // The manager orders its characters itself and the map's world draw
    // draws them, so the element passes neither re-sort nor draw them.
    keepSorted = 0;
    drawable = 0;
    // Leaving the world frees the characters with the manager.
    freeOnExit = 1;
}

NPCManager::~NPCManager()
{
    clear(true);
    player_.reset();
}

void NPCManager::noteTileMoved(const NPC* npc)
{
    combatScanIndex_->noteMoved(npc);
}

void NPCManager::freeResource()
{
    clear(true);
}

void NPCManager::onEventsDone()
{
    hoveredNpcIndex = -1;
    if (HoverFlag::noneSet())
        return;
    for (std::size_t i = 0; i < npcs_.size(); ++i) {
        const std::shared_ptr<NPC>& npc = npcs_[i];
        if (npc && npc->isHovered && npc->isPresent) {
            hoveredNpcIndex = static_cast<std::int32_t>(i);
            return;
        }
    }
}

void NPCManager::setPlayer(std::shared_ptr<Player> player)
{
    player_ = std::move(player);
}
