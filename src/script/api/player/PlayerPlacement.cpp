// Putting the player, or the character standing in for it, on a tile at
// once: the script's SetPlayerPos and the editor run's start position.
#include "script/api/player/PlayerOperations.h"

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

void PlayerOperations::placeCommandCharacter(LiveWorld& world, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = playerCommandTarget(world);
    if (!character)
        return;
    teleportForScript(*character, character == world.player(), x, y);
    settleAfterPlacement(world, character);
}

void PlayerOperations::placeCharacterByName(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    if (name.empty() || !npcs)
        return;
    const NPCManager::NpcList found = npcs->findNpcsByName(name);
    if (found.empty() || !found.front())
        return;
    const std::shared_ptr<NPC>& character = found.front();
    teleportForScript(*character, character == world.player(), x, y);
    settleAfterPlacement(world, character);
}

void PlayerOperations::settleAfterPlacement(LiveWorld& world, const std::shared_ptr<NPC>& placed)
{
    const std::shared_ptr<Player>& player = world.player();
    if (player)
        if (const std::shared_ptr<NPCManager>& npcs = world.npcManager())
            npcs->placePartnersAround(player->tileX, player->tileY, player->direction);
    if (const std::shared_ptr<Camera>& camera = world.camera()) {
        // The view goes with whoever the scene moves: a stand-in or a
        // controlled character, else the player.
        camera->setFollowPlayer(true);
        const std::shared_ptr<NPC> commanded = playerCommandTarget(world);
        if (commanded && commanded != player)
            camera->followTarget = commanded;
        camera->snapToPlayer();
        camera->lastScroll = {};
    }
    if (player && placed == player)
        player->requestTrapCheck();
}

bool PlayerOperations::commitEditorRunPlayerPosition(LiveWorld& world, std::int32_t x, std::int32_t y)
{
    if (!isOnMainThread()) {
        logMessage("ScriptAPI: editor-run player commit must run on the SDL main thread\n");
        return false;
    }
    const std::shared_ptr<Map>& map = world.map();
    const std::shared_ptr<Player>& player = world.player();
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    const std::shared_ptr<Camera>& camera = world.camera();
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
