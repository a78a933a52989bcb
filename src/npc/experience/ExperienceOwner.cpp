// Who earns for a character's kills: a summoned character's go to its owner
// (or the owner's owner), never to the summon itself.
#include "npc/core/NPC.h"

#include "effects/Effect.h"

#include <unordered_set>

std::shared_ptr<NPC> NPC::resolveExperienceOwner(const std::shared_ptr<GameElement>& element)
{
    std::shared_ptr<NPC> current = std::dynamic_pointer_cast<NPC>(element);
    if (!current)
        return nullptr;
    // A chain that returns to a character it passed earns for nobody.
    std::unordered_set<const NPC*> visited;
    while (true) {
        if (!visited.insert(current.get()).second)
            return nullptr;
        if (current->summonExperienceOwner) {
            current = current->summonExperienceOwner;
            continue;
        }
        const std::shared_ptr<Effect> summoning = current->summoningEffect.lock();
        if (!summoning)
            return current;
        current = std::dynamic_pointer_cast<NPC>(summoning->User);
        if (!current)
            return nullptr;
    }
}
