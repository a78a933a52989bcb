// GetLeechcraftDifference: how far a character's healing skill exceeds the
// player's, which the scripts keep in the story variable "yiliao".
#include "script/api/ScriptAPI.h"

#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "world/LiveWorld.h"

#include <algorithm>

namespace LeechcraftDifferenceDetail {

constexpr const char* kPlayerSkillVariable = "yiliao";
// Stored when the character does not heal better than the player.
constexpr std::int32_t kNotBetter = -1;

}  // namespace LeechcraftDifferenceDetail

void ScriptAPI::getLeechcraftDifference(const std::string& name, const std::string& variable)
{
    using namespace LeechcraftDifferenceDetail;
    if (!game_->npcManager()) {
        setVar(variable, 0);
        return;
    }
    const std::shared_ptr<NPC> character = findFirstNpc(name);
    if (!character) {
        logMessage("GetLeechcraftDifference cannot find NPC %s.\n", name.c_str());
        setVar(variable, 0);
        return;
    }
    // Both at least 0, so the difference cannot overflow.
    const std::int32_t theirs = std::max(character->Leechcraft, 0);
    const std::int32_t players = std::max(getVar(kPlayerSkillVariable), 0);
    setVar(variable, players < theirs ? theirs - players : kNotBetter);
}
