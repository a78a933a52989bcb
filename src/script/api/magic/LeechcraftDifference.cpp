// GetLeechcraftDifference: how far a character's healing skill exceeds the
// player's, which the scripts keep in the story variable "yiliao".
#include "script/api/magic/MagicOperations.h"

#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "script/api/ScriptVariables.h"
#include "script/api/npc/NpcOperations.h"
#include "world/LiveWorld.h"

#include <algorithm>

namespace LeechcraftDifferenceDetail {

constexpr const char* kPlayerSkillVariable = "yiliao";
// Stored when the character does not heal better than the player.
constexpr std::int32_t kNotBetter = -1;

}  // namespace LeechcraftDifferenceDetail

void MagicOperations::getLeechcraftDifference(LiveWorld& world, const std::string& name, const std::string& variable)
{
    using namespace LeechcraftDifferenceDetail;
    if (!world.npcManager()) {
        ScriptVariables::setVar(world, variable, 0);
        return;
    }
    const std::shared_ptr<NPC> character = NpcOperations::findFirstNpc(world, name);
    if (!character) {
        logMessage("GetLeechcraftDifference cannot find NPC %s.\n", name.c_str());
        ScriptVariables::setVar(world, variable, 0);
        return;
    }
    // Both at least 0, so the difference cannot overflow.
    const std::int32_t theirs = std::max(character->Leechcraft, 0);
    const std::int32_t players = std::max(ScriptVariables::getVar(world, kPlayerSkillVariable), 0);
    ScriptVariables::setVar(world, variable, players < theirs ? theirs - players : kNotBetter);
}
