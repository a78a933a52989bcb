// Map loads with their failure policy: a map that cannot be loaded leaves
// the current map, its tile folder, the names and the actors in place; a
// loaded one gets a fresh world around it (no characters but the partners,
// no objects, traps re-armed, the player standing, the camera on it).
#include "loading/WorldLoading.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "loading/map/MapLoadPreparation.h"
#include "platform/editorrun/RuntimeTraceWriter.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourcePath.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/LiveWorldSteps.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"

#include <cctype>
#include <utility>

namespace {

// Puts the world's tile folder back when the load did not get far enough to
// keep the new one, an exception leaving the body included.
class MapTileFolderGuard {
public:
    // The old folder is saved in the initializer list, before the body replaces it.
    MapTileFolderGuard(LiveWorld& world, std::string folder)
        : world_(world), saved_(world.mapTileFolder())
    {
        world_.setMapTileFolder(std::move(folder));
    }
    // Runs on each way out of a load body. Unless keep() was called first, it puts the saved
    // folder back.
    ~MapTileFolderGuard()
    {
        if (armed_)
            world_.setMapTileFolder(std::move(saved_));
    }
    // A copy would carry its own armed flag and could restore the old folder after the original
    // had been told to keep the new one.
    MapTileFolderGuard(const MapTileFolderGuard&) = delete;
    MapTileFolderGuard& operator=(const MapTileFolderGuard&) = delete;

    void keep() { armed_ = false; }

private:
    // Held by reference, so the world must outlive the guard.
    LiveWorld& world_;
    std::string saved_;
    bool armed_ = true;
};

// The world around a map that was just swapped in: no pending trap check,
// no scripted rain, no finished effects, characters (but the partners
// unless all go) and objects gone with their list names, traps re-armed,
// the player standing, the camera on the player.
struct MapSwapSettling {
    bool clearAllActors = false;
    bool rebuildOccupancy = true;
    bool releaseTraps = false;  // re-read traps.ini on the next lookup instead of preparing the map
    // False does not leave the camera alone: it follows the player again from where it is, and any
    // other follow target is dropped.
    bool resetCamera = true;
};

// Each part of the world is optional and skipped when absent. The order matters: actors and
// objects are removed before the occupancy is rebuilt, so the rebuild runs on the world as it will
// stay.
void settleWorldAfterMapSwap(LiveWorld& world, const MapSwapSettling& settling)
{
    Global* state = world.global();
    const std::shared_ptr<Player>& player = world.player();
    if (player)
        player->cancelPendingTrapCheck();
    stopScriptedRain(world);
    if (const auto& effects = world.effectManager())
        effects->removeFinishedEffects();
    if (const auto& npcs = world.npcManager()) {
        if (settling.clearAllActors)
            npcs->clear(false);
        else
            npcs->clearKeepingPartners(false);
    }
    if (const auto& objects = world.objectManager())
        objects->clear();
    // The lists these names stood for were just cleared. With a name empty, publishCurrentSave
    // picks a fresh runtime name if there is something to save by then.
    if (state) {
        state->npcListFile.clear();
        state->objectListFile.clear();
    }
    if (settling.rebuildOccupancy)
        if (const auto& map = world.map())
            map->rebuildOccupancy();
    if (Traps* traps = world.traps()) {
        if (settling.releaseTraps)
            traps->releaseIni();
        else
            traps->prepareForMap();
    }
    if (player) {
        player->CanFight = true;
        player->stand();
    }
    if (const auto& camera = world.camera()) {
        if (settling.resetCamera) {
            camera->resetToPlayer();
        } else {
            camera->followPlayer = true;
            camera->followTarget.reset();
        }
    }
}

// The name after its last folder; a backslash separates folders too.
std::string fileNamePart(const std::string& name)
{
    // Looks for the last separator of either kind: "a\\b/c.map" gives "c.map", and a name ending
    // in a separator gives an empty string.
    const auto slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Loads through `loader` when there is one, else from the map file, and settles the world only
// after success. The return value is the commit's answer, and `discardOnPartial` is handed to that
// commit unchanged.
bool WorldLoading::loadMapWithFailurePolicy(const std::string& mapName, bool resetCamera, bool discardOnPartial,
                                         const ContinueCheck& check, const CheckpointLoader& loader,
                                         bool rebuildOccupancy, const std::string& tileFolder,
                                         MapActorResetMode mode)
{
    if (!engine_ || !Engine::isMainThread()) {
        logMessage("ScriptAPI: map commit must run on the SDL main thread\n");
        return false;
    }
    LiveWorld& world = *game_;
    const WorldCommit body = [&](const CommitMoment& started, const CommitMoment& completed) {
        // Sets the new tile folder before the load starts. An explicit `tileFolder` wins; an empty
        // one is looked up from the map name.
        MapTileFolderGuard folder(world,
                                  tileFolder.empty() ? LoadingSteps::resolveMapTileFolder(mapName) : tileFolder);
        // Stays false when there is neither a loader nor a live map, which then takes the same
        // path as a failed load.
        bool loaded = false;
        if (loader) {
            // The loader is not given the map name, so it must already know which map to commit;
            // `mapName` is still what gets recorded and traced below.
            loaded = loader(started, check);
        } else if (const auto& map = world.map()) {
            loaded = map->loadMapFile("map\\" + mapName, started, check);
        }
        if (!loaded) {
            logMessage("ScriptAPI: keeping current map after load failure %s\n", mapName.c_str());
            return false;
        }
        // Called before settling: the new map is in place from here on, so even an exception
        // further down must not bring the old map's folder back.
        folder.keep();

        Global* state = world.global();
        if (state)
            state->mapName = mapName;
        MapSwapSettling settling;
        settling.clearAllActors = mode == MapActorResetMode::ClearAll;
        settling.rebuildOccupancy = rebuildOccupancy;
        settling.resetCamera = resetCamera;
        settleWorldAfterMapSwap(world, settling);
        // Reached only after the world is settled; a failed load returns without reporting
        // completion.
        completed();
        // A load that clears all actors, partners included, does not ask for an autosave.
        if (mode != MapActorResetMode::ClearAll)
            world.markAutosavePending();
        traceMapLoaded(world.traceWriter(), mapName, world.currentScriptExecutionId());
        return true;
    };
    return runOwnerWorldCommit("map", body, discardOnPartial);
}

// Loads a map from memory under the same guard and settling. Unlike loadMapWithFailurePolicy it
// always keeps partners, rebuilds occupancy, releases the trap file and leaves the autosave mark
// alone.
bool WorldLoading::loadMapFromEditorRunBytes(const std::string& mapName, std::vector<std::uint8_t> bytes,
                                             bool resetCamera)
{
    if (!engine_ || !Engine::isMainThread()) {
        logMessage("ScriptAPI: exact-root map commit must run on the SDL main thread\n");
        return false;
    }
    LiveWorld& world = *game_;
    // Checked before the commit starts, so a missing part refuses the load while the world is
    // still untouched.
    if (mapName.empty() || bytes.empty() || bytes.size() > kMaxEditorRunBytes || !world.map() || !world.camera() ||
        !world.player() || !world.npcManager() || !world.objectManager() || !world.effectManager())
        return false;
    const WorldCommit body = [&](const CommitMoment& started, const CommitMoment& completed) {
        MapTileFolderGuard folder(world, LoadingSteps::resolveMapTileFolder(mapName));
        logMessage("ScriptAPI: load exact-root map %s\n", mapName.c_str());
        if (!world.map()->loadMapBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), started, {})) {
            logMessage("ScriptAPI: keeping current map after exact load failure %s\n", mapName.c_str());
            return false;
        }
        folder.keep();
        // Only the file name is stored: "sub/a.map" becomes "a.map". The trace below still
        // receives the full name.
        if (Global* state = world.global())
            state->mapName = fileNamePart(mapName);
        MapSwapSettling settling;
        settling.releaseTraps = true;
        settling.resetCamera = resetCamera;
        settleWorldAfterMapSwap(world, settling);
        completed();
        traceMapLoaded(world.traceWriter(), mapName, world.currentScriptExecutionId());
        return true;
    };
    const bool loaded = runOwnerWorldCommit("exact-root map", body, true);
    // clear() alone keeps the capacity; shrink_to_fit() asks for the memory back.
    bytes.clear();
    bytes.shrink_to_fit();
    return loaded;
}

bool WorldLoading::loadMap(const std::string& mapName, bool resetCamera)
{
    // The plain load: discard on a partial commit, no check or loader, occupancy rebuilt, tile
    // folder looked up, partners kept.
    return loadMapWithFailurePolicy(mapName, resetCamera, true, {}, {}, true, {}, MapActorResetMode::KeepPartners);
}

// Queues a map change event for the trace. Without a writer, or with a name that does not
// normalize to a relative path, nothing is recorded and the load is unaffected.
void WorldLoading::traceMapLoaded(EditorRun::RuntimeTraceWriter* writer, const std::string& mapName,
                               std::uint64_t parentExecutionId)
{
    if (!writer)
        return;
    NormalizedRelativePath normalized = normalizeRelativeResourcePath(mapName);
    if (normalized.status != RelativePathStatus::Ok)
        return;
    std::string target = std::move(normalized.path);
    // Drops a leading "map/" in any letter case: "Map/a.map" is traced as "a.map". A target of
    // exactly four characters is left alone, so the result cannot become empty here.
    if (target.size() > 4) {
        std::string head = target.substr(0, 4);
        for (char& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == "map/")
            target.erase(0, 4);
    }
    EditorRun::MapChangeEvent change;
    change.target = std::move(target);
    change.executionId.value = parentExecutionId;
    // An id of 0 stands for no parent script and is marked as not present.
    change.executionId.present = parentExecutionId != 0;
    EditorRun::RuntimeTraceEvent event;
    event.payload = std::move(change);
    writer->enqueue(event);
}
