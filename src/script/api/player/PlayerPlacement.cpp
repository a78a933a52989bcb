// Putting the player, or the character standing in for it, on a tile at
// once: the script's SetPlayerPos and the editor run's start position.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "engine/core/MainThread.h"
#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"

namespace {

// Teleport modes: the player's own placement also drops its queued action.
constexpr std::int32_t kPlacePlayerMode = 0;
constexpr std::int32_t kPlaceCharacterMode = 1;
constexpr std::int32_t kEditorRunPlayerMode = 3;

// Teleports the character to (x, y), a coordinate below 0 keeping its own,
// standing still with no offset and no scripted destination.
void teleportForScript(NPC& character, bool isPlayer, std::int32_t x, std::int32_t y)
{
    const TileCoord tile{x < 0 ? character.tileX : x, y < 0 ? character.tileY : y};
    character.teleportToTile(tile, isPlayer ? kPlacePlayerMode : kPlaceCharacterMode);
    character.offsetX = 0.0f;
    character.offsetY = 0.0f;
    character.destinationWalkActive = false;
}

}  // namespace

void ScriptAPI::placeCommandCharacter(std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = playerCommandTarget();
    if (!character)
        return;
    teleportForScript(*character, character == game_->player(), x, y);
    settleAfterPlacement(character);
}

void ScriptAPI::placeCharacterByName(const std::string& name, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPCManager>& npcs = game_->npcManager();
    if (name.empty() || !npcs)
        return;
    const NPCManager::NpcList found = npcs->findNpcsByName(name);
    if (found.empty() || !found.front())
        return;
    const std::shared_ptr<NPC>& character = found.front();
    teleportForScript(*character, character == game_->player(), x, y);
    settleAfterPlacement(character);
}

void ScriptAPI::settleAfterPlacement(const std::shared_ptr<NPC>& placed)
{
    const std::shared_ptr<Player>& player = game_->player();
    if (player)
        if (const std::shared_ptr<NPCManager>& npcs = game_->npcManager())
            npcs->placePartnersAround(player->tileX, player->tileY, player->direction);
    if (const std::shared_ptr<Camera>& camera = game_->camera()) {
        // The view goes with whoever the scene moves: a stand-in or a
        // controlled character, else the player.
        camera->setFollowPlayer(true);
        const std::shared_ptr<NPC> commanded = playerCommandTarget();
        if (commanded && commanded != player)
            camera->followTarget = commanded;
        camera->snapToPlayer();
        camera->lastScroll = {};
    }
    if (player && placed == player)
        player->requestTrapCheck();
}

bool ScriptAPI::commitEditorRunPlayerPosition(std::int32_t x, std::int32_t y)
{
    if (!isOnMainThread()) {
        logMessage("ScriptAPI: editor-run player commit must run on the SDL main thread\n");
        return false;
    }
    const std::shared_ptr<Map>& map = game_->map();
    const std::shared_ptr<Player>& player = game_->player();
    const std::shared_ptr<NPCManager>& npcs = game_->npcManager();
    const std::shared_ptr<Camera>& camera = game_->camera();
    if (!map || !map->hasMap() || !player || !npcs || !camera)
        return false;
    if (!map->isInside({x, y})) {
        logMessage("ScriptAPI: editor-run player position is outside the map %d,%d\n", x, y);
        return false;
    }
    player->teleportToTile({x, y}, kEditorRunPlayerMode);
    player->visible = 1;
    npcs->placePartnersAround(player->tileX, player->tileY, player->direction);
    camera->resetToPlayer();
    // The editor may start the player on a trap; it fires only once the
    // player has walked off and back.
    player->ignoreTrapAtCurrentTile();
    return true;
}
