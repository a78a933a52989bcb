// How every character command finds the character it works on: by name
// through the NPC manager, or the character whose script runs.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

ScriptAPI::NpcList ScriptAPI::findNpcsByName(const std::string& name) const
{
    const std::shared_ptr<NPCManager>& npcs = game_->npcManager();
    return npcs ? npcs->findNpcsByName(name) : NpcList{};
}

std::shared_ptr<NPC> ScriptAPI::findFirstNpc(const std::string& name) const
{
    NpcList found = findNpcsByName(name);
    return found.empty() ? nullptr : std::move(found.front());
}

std::shared_ptr<NPC> ScriptAPI::findLastNpc(const std::string& name) const
{
    NpcList found = findNpcsByName(name);
    if (found.empty())
        return nullptr;
    if (found.front().get() == game_->player().get())
        return std::move(found.front());
    return std::move(found.back());
}

ScriptAPI::NpcList ScriptAPI::findShownNpcsByName(const std::string& name) const
{
    NpcList found = findNpcsByName(name);
    const Global* state = game_->global();
    if (!state || state->npcRuntimeProfile != 1)
        return found;
    const NPC* player = game_->player().get();
    // The player counts as shown whatever its own flag says.
    std::erase_if(found, [player](const std::shared_ptr<NPC>& character) {
        return character.get() != player && !character->isPresent;
    });
    return found;
}

std::shared_ptr<NPC> ScriptAPI::scriptTarget() const
{
    return game_->currentScriptNpc();
}

std::shared_ptr<NPC> ScriptAPI::findNpcOrScriptTarget(const std::string& name) const
{
    if (name.empty())
        return scriptTarget();
    return findFirstNpc(name);
}
