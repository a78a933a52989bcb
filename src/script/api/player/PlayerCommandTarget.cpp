// Which character the player commands act on, and the direction and
// fighting stance the scripts set on the player.
#include "script/api/player/PlayerOperations.h"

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

std::shared_ptr<NPC> PlayerOperations::playerCommandTarget(LiveWorld& world)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return nullptr;
    // A Kind 2 character in the live list stands in for the player in a
    // scripted scene, so the scene's moves go to it.
    if (const std::shared_ptr<NPCManager>& npcs = world.npcManager())
        if (std::shared_ptr<NPC> standIn = npcs->firstNpcOfKind2())
            return standIn;
    if (std::shared_ptr<NPC> controlled = player->controlledNpc())
        return controlled;
    return player;
}

void PlayerOperations::clearTargetFightingState(LiveWorld& world)
{
    if (const std::shared_ptr<NPC> character = playerCommandTarget(world))
        endFightingState(*character);
}

void PlayerOperations::setPlayerDirection(LiveWorld& world, std::int32_t direction)
{
    const std::shared_ptr<Player>& player = world.player();
    // No upper check: scripts have always been able to store any direction.
    if (player && direction >= 0)
        player->direction = direction;
}

void PlayerOperations::setPlayerFightingState(LiveWorld& world, bool fighting)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    if (!fighting) {
        endFightingState(*player);
        return;
    }
    player->fighting = true;
    player->fightingTimeLeft = kScriptFightingMs;
}

void PlayerOperations::endPlayerFightingStates(LiveWorld& world)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    endFightingState(*player);
    if (const std::shared_ptr<NPC> controlled = player->controlledNpc())
        endFightingState(*controlled);
}
