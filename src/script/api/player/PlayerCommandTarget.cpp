// Which character the player commands act on, and the direction and
// fighting stance the scripts set on the player.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

namespace {

// How long SetPlayerState keeps the player in its fighting stance.
constexpr std::uint64_t kScriptFightingMs = 10000;

void endFightingState(NPC& character)
{
    character.fighting = false;
    character.fightingTimeLeft = 0;
}

}  // namespace

std::shared_ptr<NPC> ScriptAPI::playerCommandTarget() const
{
    const std::shared_ptr<Player>& player = game_->player();
    if (!player)
        return nullptr;
    // A Kind 2 character in the live list stands in for the player in a
    // scripted scene, so the scene's moves go to it.
    if (const std::shared_ptr<NPCManager>& npcs = game_->npcManager())
        if (std::shared_ptr<NPC> standIn = npcs->firstNpcOfKind2())
            return standIn;
    if (std::shared_ptr<NPC> controlled = player->controlledNpc())
        return controlled;
    return player;
}

void ScriptAPI::clearTargetFightingState()
{
    if (const std::shared_ptr<NPC> character = playerCommandTarget())
        endFightingState(*character);
}

void ScriptAPI::setPlayerDirection(std::int32_t direction)
{
    const std::shared_ptr<Player>& player = game_->player();
    // No upper check: scripts have always been able to store any direction.
    if (player && direction >= 0)
        player->direction = direction;
}

void ScriptAPI::setPlayerFightingState(bool fighting)
{
    const std::shared_ptr<Player>& player = game_->player();
    if (!player)
        return;
    if (!fighting) {
        endFightingState(*player);
        return;
    }
    player->fighting = true;
    player->fightingTimeLeft = kScriptFightingMs;
}

void ScriptAPI::endPlayerFightingStates()
{
    const std::shared_ptr<Player>& player = game_->player();
    if (!player)
        return;
    endFightingState(*player);
    if (const std::shared_ptr<NPC> controlled = player->controlledNpc())
        endFightingState(*controlled);
}
