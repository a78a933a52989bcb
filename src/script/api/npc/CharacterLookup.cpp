// How every character command finds the character it works on: by name
// through the NPC manager, or the character whose script runs.
#include "script/api/npc/NpcOperations.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

// Turns the name in a script command into characters. Name searches go through findNpcsByName,
// which gives an empty list without an NPC manager, so the lookups built on it handle a missing
// manager and an unknown name alike. The single lookups differ in which end of that list they
// take, and their result can be null.
NpcOperations::NpcList NpcOperations::findNpcsByName(LiveWorld& world, const std::string& name)
{
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    return npcs ? npcs->findNpcsByName(name) : NpcList{};
}

std::shared_ptr<NPC> NpcOperations::findFirstNpc(LiveWorld& world, const std::string& name)
{
    NpcList found = findNpcsByName(world, name);
    return found.empty() ? nullptr : std::move(found.front());
}

std::shared_ptr<NPC> NpcOperations::findLastNpc(LiveWorld& world, const std::string& name)
{
    NpcList found = findNpcsByName(world, name);
    if (found.empty())
        return nullptr;
    // A player listed first wins over later matches: player, A, B gives the player, while A, B
    // gives B.
    if (found.front().get() == world.player().get())
        return std::move(found.front());
    return std::move(found.back());
}

NpcOperations::NpcList NpcOperations::findShownNpcsByName(LiveWorld& world, const std::string& name)
{
    NpcList found = findNpcsByName(world, name);
    // Absent characters are dropped under runtime profile 1 only.
    const Global* state = world.global();
    if (!state || state->npcRuntimeProfile != 1)
        return found;
    const NPC* player = world.player().get();
    // The player counts as shown whatever its own flag says.
    std::erase_if(found, [player](const std::shared_ptr<NPC>& character) {
        return character.get() != player && !character->isPresent;
    });
    return found;
}

std::shared_ptr<NPC> NpcOperations::scriptTarget(LiveWorld& world)
{
    return world.currentScriptNpc();
}

std::shared_ptr<NPC> NpcOperations::findNpcOrScriptTarget(LiveWorld& world, const std::string& name)
{
    // Only an empty name means the script's character; a name nobody bears gives null.
    if (name.empty())
        return scriptTarget(world);
    return findFirstNpc(world, name);
}
