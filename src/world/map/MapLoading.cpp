#include "world/map/Map.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/map/MapPreparation.h"
#include "world/map/MapTileSets.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The game whose map this is, or null.
LiveWorld* worldOf(const Map* map)
{
    LiveWorld* world = LiveWorld::current();
    return world && world->map().get() == map ? world : nullptr;
}

// Lets a character go of the old map: its waits, its movement, the effects
// on it and its tiles in the old index.
void detachFromOldMap(NPC& npc)
{
    npc.cancelScriptWaits();
    npc.stopMovement();
    npc.detachAllEffects();
    npc.removeFromOccupancy();
}

}  // namespace

MapMpcPtr Map::loadTileSetsForCurrentMap(const MapDataPtr& mapData, const MapKeepGoing& keepGoing) const
{
    std::string fallback;
    if (const LiveWorld* world = LiveWorld::current())
        fallback = "mpc\\map\\" + world->mapTileFolder() + "\\";
    return loadMapTileSets(mapData, fallback, keepGoing);
}

void Map::reloadTileSets()
{
    // An owed picture shows the sets of its commit, as it would had it been
    // built then.
    if (thumbnailOwed_)
        refreshThumbnail();
    if (MapMpcPtr reloaded = loadTileSetsForCurrentMap(mapData_, {})) {
        thumbnailPixels_.clear();  // kept for frames that are now gone
        tileSets_ = std::move(reloaded);
    }
}

bool Map::commitPreparedMap(PreparedMap&& prepared, const BeforeSwap& beforeSwap, const MapKeepGoing& keepGoing)
{
    if (!prepared.mapData)
        return false;
    if (!Engine::isMainThread()) {
        logMessage("Map: prepared map commit must run on the SDL main thread\n");
        return false;
    }
    // Taken from the record only once the commit can no longer fail.
    MapMpcPtr tileSets =
        prepared.tileSetsReady ? prepared.tileSets : loadTileSetsForCurrentMap(prepared.mapData, keepGoing);
    if (!tileSets)
        return false;
    if (beforeSwap)
        beforeSwap();

    LiveWorld* world = worldOf(this);
    const std::shared_ptr<Player> player = world ? world->player() : nullptr;
    if (world) {
        if (player)
            detachFromOldMap(*player);
        if (const auto& manager = world->npcManager()) {
            // A copy: letting go of effects and waits may change the list.
            const std::vector<std::shared_ptr<NPC>> npcs = manager->npcs();
            for (const std::shared_ptr<NPC>& npc : npcs)
                if (npc)
                    detachFromOldMap(*npc);
        }
    }

    mapData_ = std::move(prepared.mapData);
    tileSets_ = std::move(tileSets);
    occupancy_ = std::move(prepared.occupancy);
    prepared.clear();

    if (player) {
        occupancy_.registerNpc(player);
        player->refreshOccupancy();
    }
    resetTime();
    // The picture is built when first asked for, at this clock.
    thumbnail_.reset();
    thumbnailRect_ = {};
    thumbnailPixels_.clear();
    thumbnailOwed_ = true;
    thumbnailClock_ = time();
    return true;
}

bool Map::loadMapBytes(const std::uint8_t* bytes, std::int32_t size, const BeforeSwap& beforeSwap,
                       const MapKeepGoing& keepGoing)
{
    PreparedMap prepared;
    if (!prepareMapFromBytes(bytes, size, prepared, keepGoing, {}))
        return false;
    return commitPreparedMap(std::move(prepared), beforeSwap, keepGoing);
}

bool Map::loadMapFile(std::string_view path, const BeforeSwap& beforeSwap, const MapKeepGoing& keepGoing)
{
    const std::string shownPath(path);
    logMessage("load map file %s\n", shownPath.c_str());
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, MapFile::kMaxFileSize) || size < 1) {
        logMessage("map file %s doesn't exist!\n", shownPath.c_str());
        return false;
    }
    return loadMapBytes(reinterpret_cast<const std::uint8_t*>(buffer.get()), size, beforeSwap, keepGoing);
}
