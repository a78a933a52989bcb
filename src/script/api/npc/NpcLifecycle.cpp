// Characters brought into the world from their file, deleted by name, saved
// as a list and hidden or shown by the scripts.
#include "script/api/npc/NpcOperations.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "script/api/SharedOperations.h"
#include "script/api/objects/ObjectOperations.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

// Checks what the script asked for and leaves creating, removing and saving characters to the NPC
// manager; without a manager each command does nothing. The state shared between calls is
// npcListFile in the global state: saveNpc reads it when the script names no file and updates it
// when a named save succeeds.
void NpcOperations::addNpc(LiveWorld& world, const std::string& file, std::int32_t x, std::int32_t y,
                           std::int32_t direction)
{
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    if (!npcs)
        return;
    defaultPlacementAtPlayer(world, x, y, direction);
    npcs->addNpcFromFile(file, x, y, direction);
}

void NpcOperations::deleteNpc(LiveWorld& world, const std::string& name)
{
    // An own copy of the pointer keeps the manager alive through the removal.
    const std::shared_ptr<NPCManager> npcs = world.npcManager();
    if (!npcs)
        return;
    // The removal resolves "#name" in place.
    std::string resolved = name;
    npcs->removeNpcsByName(resolved);
}

void NpcOperations::saveNpc(LiveWorld& world, const std::string& file)
{
    Global* state = world.global();
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    if (!state || !npcs)
        return;
    const std::string target = file.empty() ? state->npcListFile : file;
    if (target.empty())
        return;
    // A refused name ends the command before anything is written.
    if (!ObjectOperations::isSafeListSaveName(target, state->objectListFile, "NPC"))
        return;
    if (!npcs->saveNpcList(target)) {
        logMessage("ScriptAPI: NPC save failed %s\n", target.c_str());
        return;
    }
    // Set only after the save worked, so a failed one leaves the earlier name for the next call
    // without a file.
    if (!file.empty())
        state->npcListFile = file;
}

void NpcOperations::showNpc(LiveWorld& world, const std::string& name, bool visible)
{
    if (!world.npcManager())
        return;
    // Of several characters with one name only one changes: the last, or the player if listed
    // first.
    if (const std::shared_ptr<NPC> character = findLastNpc(world, name))
        character->setWithdrawn(!visible);
}
