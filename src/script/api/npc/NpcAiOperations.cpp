// The scripts' switches of the characters' own behaviour, the whole cast
// turned hostile, and characters made to look at each other.
#include "script/api/npc/NpcOperations.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <string_view>

namespace NpcAiOperationsDetail {

// The target that turns everybody, unless a character bears that name.
bool namesEveryone(const std::string& name)
{
    static constexpr std::string_view kEveryone = "allnpc";
    if (name.size() != kEveryone.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kEveryone[i])
            return false;
    }
    return true;
}

void turnToward(NPC& character, const NPC& other)
{
    character.direction = character.directionTo(other.tile());
}

}  // namespace NpcAiOperationsDetail

void NpcOperations::enableNpcAI(LiveWorld& world)
{
    if (Global* state = world.global())
        state->npcAIEnabled = true;
}

void NpcOperations::disableNpcAI(LiveWorld& world)
{
    if (Global* state = world.global())
        state->npcAIEnabled = false;
}

void NpcOperations::setNpcAIEnabled(LiveWorld& world, const std::string& name, bool enabled)
{
    if (!world.npcManager())
        return;
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name))
        character->setAIDisabled(!enabled);
}

void NpcOperations::setAllNpcIsEnemy(LiveWorld& world)
{
    const std::shared_ptr<NPCManager> npcs = world.npcManager();
    if (!npcs)
        return;
    // A copy: a character leaving the party may change the list.
    const NpcList characters = npcs->npcs();
    for (const std::shared_ptr<NPC>& character : characters) {
        if (!character)
            continue;
        // Refused only for a partner whose record cannot be written; the
        // refusal has told the player and set the script's error.
        if (!character->setKindAndRelation(NPCKind::Fighter, NPCRelation::Enemy, true))
            return;
        character->stand();
    }
}

void NpcOperations::watch(LiveWorld& world, const std::string& watcher, const std::string& target, std::int32_t mode)
{
    using namespace NpcAiOperationsDetail;
    const std::shared_ptr<NPCManager> npcs = world.npcManager();
    if (!npcs)
        return;
    const NpcList targets = findNpcsByName(world, target);
    if (targets.empty()) {
        if (!namesEveryone(target))
            return;
        const NpcList watched = findShownNpcsByName(world, watcher);
        if (watched.empty())
            return;
        const std::shared_ptr<NPC> centre = watched.front();
        NpcList turning = npcs->npcsWithin(centre->tile(), 0);
        if (const std::shared_ptr<Player>& player = world.player())
            turning.push_back(player);
        for (const std::shared_ptr<NPC>& character : turning)
            if (character->tile() != centre->tile())
                turnToward(*character, *centre);
        return;
    }
    if (mode != 0 && mode != 1)
        return;
    const std::shared_ptr<NPC> watched = targets.front();
    const std::shared_ptr<NPC> looking = findFirstNpc(world, watcher);
    if (!looking)
        return;
    turnToward(*looking, *watched);
    if (mode == 0)
        turnToward(*watched, *looking);
}
