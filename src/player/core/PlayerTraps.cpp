// What the ground under the player does to it: the trap of its tile, which
// runs when a script places the player there (not when the editor does),
// and the touch scripts of objects lying on the tile it arrives on.
#include "player/core/Player.h"

#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

namespace {

std::string playerMapName()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->currentMapName() : std::string{};
}

// The world's map, when one is loaded.
Map* playerTrapMap(const LiveWorld* world)
{
    Map* map = world ? world->map().get() : nullptr;
    return map && map->hasMap() ? map : nullptr;
}

}  // namespace

void Player::ignoreTrapAtCurrentTile()
{
    trapCheck.ignore = true;
    trapCheck.check = false;
    trapCheck.tile = tile();
    trapCheck.mapName = playerMapName();
}

void Player::requestTrapCheck()
{
    trapCheck.ignore = false;
    trapCheck.check = true;
    trapCheck.tile = tile();
    trapCheck.mapName = playerMapName();
}

void Player::checkTrapAtTile()
{
    trapCheck.check = false;
    if (trapCheck.ignore && tile() == trapCheck.tile && playerMapName() == trapCheck.mapName)
        return;
    trapCheck.ignore = false;
    trapCheck.mapName.clear();
    LiveWorld* world = LiveWorld::current();
    Map* map = playerTrapMap(world);
    if (map && map->hasActiveTrapAt(tile()))
        world->runTrapScript(map->trapIndexAt(tile()));
}

void Player::runPendingTrapCheck()
{
    if (!trapCheck.check)
        return;
    trapCheck.check = false;
    // A player that walked off, died or started something else since the
    // script placed it is no longer standing on that trap.
    const LiveWorld* world = LiveWorld::current();
    if (!playerTrapMap(world) || Life <= 0 || !isIdleOrForcedMoving() || isInDeathAction())
        return;
    if (tile() == trapCheck.tile && playerMapName() == trapCheck.mapName)
        checkTrapAtTile();
}

void Player::runTouchScriptsAtTile()
{
    LiveWorld* world = LiveWorld::current();
    if (!world || world->isWorldPaused() || isHidden() || isInDeathAction())
        return;
    const std::shared_ptr<ObjectManager> objects = world->objectManager();
    if (!objects)
        return;
    // Once per arrival: standing on the tile does not run them again.
    const TileCoord here = tile();
    std::string mapName = world->currentMapName();
    if (touchScriptsRan && here == touchScriptTile && mapName == touchScriptMap)
        return;
    touchScriptsRan = true;
    touchScriptTile = here;
    touchScriptMap = std::move(mapName);
    // A copy: a script may remove objects, the next one included.
    const std::vector<std::shared_ptr<Object>> listed = objects->objects();
    for (const std::shared_ptr<Object>& object : listed) {
        if (object->ScriptFileJustTouch <= 0 || object->tile() != tile() || !objects->containsObject(object))
            continue;
        world->runObjectScript(object, object->ScriptFile, false);
    }
}
