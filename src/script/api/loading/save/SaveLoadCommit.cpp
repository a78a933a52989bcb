// The main thread's half of loading a saved game: the prepared map and
// lists go into the world and the rest is restored from the save folder.
// Once the current save was overwritten the old world cannot be saved
// consistently any more, so a commit that fails discards the partial
// world and sends the game back to the title.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "engine/Engine.h"
#include "menus/control/hints/ControllerHintRequest.h"
#include "platform/log/Log.h"
#include "platform/tasks/ContinueCallback.h"
#include "script/api/loading/commit/CommitPhase.h"
#include "script/api/loading/save/SaveSlotLoad.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

#include <exception>
#include <utility>

namespace {

using GameLoading::LoadingTaskResult;

}  // namespace

// Wraps the prepared parts as the callbacks loadCurrentGame uses in place of reading files. They
// hold references to prepared and to the world, so they must not outlive either.
ScriptAPI::PreparedSaveLoadCallbacks ScriptAPI::preparedSaveLoadCallbacks(PreparedSaveLoad& prepared)
{
    LiveWorld& world = *game_;
    PreparedSaveLoadCallbacks callbacks;
    callbacks.tileFolder = prepared.tileFolder;
    // The two rewrite flags carry the preparation's verdict to restoreList, which writes a
    // replaced or miscounted list back to the folder.
    callbacks.npcListNeedsRewrite = prepared.npcListNeedsRewrite;
    callbacks.objectListNeedsRewrite = prepared.objectListNeedsRewrite;
    callbacks.mapLoader = [&world, &prepared](const CommitMoment& started, const ContinueCheck& check) {
        const std::shared_ptr<Map>& map = world.map();
        // The map is moved out of the record, so this callback can deliver it only once; the lists
        // are passed without a move.
        return map && map->commitPreparedMap(std::move(prepared.map), started, check);
    };
    callbacks.npcLoader = [&world, &prepared](const ContinueCheck& check) {
        const std::shared_ptr<NPCManager>& npcs = world.npcManager();
        return npcs && npcs->commitPreparedNpcList(prepared.npcList, true, {}, check, false);
    };
    callbacks.objectLoader = [&world, &prepared](const ContinueCheck& check) {
        const std::shared_ptr<ObjectManager>& objects = world.objectManager();
        return objects && objects->commitPreparedObjectList(prepared.objectList, {}, check);
    };
    return callbacks;
}

ScriptAPI::SaveFolderLoader ScriptAPI::preparedSaveFolderLoader(PreparedSaveLoad& prepared,
                                                                const std::string& destination)
{
    // prepared is held by reference and must outlive the returned loader, while destination is
    // copied for the comparison.
    return [this, &prepared, destination](const std::string& folder, const ContinueCheck& check) {
        // Only the folder that was prepared has prepared parts to commit.
        if (folder == destination)
            return loadGameFromFolder(folder, check, true, true, preparedSaveLoadCallbacks(prepared));
        // Any other folder is read from its own files, with both compatible flags off and no
        // rewrite asked for in advance.
        return loadGameFromFolder(folder, check, false, false, {});
    };
}

void ScriptAPI::returnToTitleAfterFailedLoad()
{
    clearWorldForLoad();
    game_->clearParallelScriptRequests();
    game_->worldElement().exitLoop(ScriptLoading::kReturnToTitleResult);
}

// Runs the load and sorts its end into three results: success, failure with the world discarded,
// or cancelled. An empty loader falls back to reading the folder directly. A check that already
// says stop returns before the world is touched.
LoadingTaskResult ScriptAPI::commitSaveLoad(const std::string& folder, const ContinueCheck& check,
                                            const SaveFolderLoader& loader)
{
    if (!GameLoading::askToContinue(check))
        return LoadingTaskResult::cancelled();
    LiveWorld& world = *game_;
    const std::shared_ptr<Map>& map = world.map();
    // Compared again after a cancellation, to learn whether the map step had already put in new
    // map data.
    const MapDataPtr mapBefore = map ? map->mapData() : MapDataPtr();
    try {
        const bool loaded = loader ? loader(folder, check) : loadGameFromFolder(folder, check, true, true, {});
        if (loaded) {
            world.resetAutosaveClock();
            requestControllerHints();
            return LoadingTaskResult::success();
        }
        // A false from the loader can mean a failure or a cancellation. Asking the check once more
        // separates them: if it still says go on, the load itself failed.
        if (GameLoading::askToContinue(check)) {
            logMessage("ScriptAPI: save load failed; discarding the partial world and returning to title\n");
            // Copied before the world is cleared, so the result carries the text whatever the
            // clearing does.
            std::string error = world.lastLoadError().empty() ? std::string("存档内容加载失败") : world.lastLoadError();
            world.setLastLoadError(error);
            returnToTitleAfterFailedLoad();
            return LoadingTaskResult::failure(std::move(error));
        }
        world.clearLastLoadError();
        const MapDataPtr mapNow = map ? map->mapData() : MapDataPtr();
        // Cancelled before the map was replaced, the pointers are equal and the loop keeps
        // running. Cancelled later, the new map stands without all of its actors, so the world is
        // cleared and, unless the game is quitting, sent to the title.
        if (mapNow != mapBefore) {
            clearWorldForLoad();
            if (!engine_ || !engine_->isQuitRequested()) {
                world.clearParallelScriptRequests();
                world.worldElement().exitLoop(ScriptLoading::kReturnToTitleResult);
            }
        }
        return LoadingTaskResult::cancelled("Save load was cancelled.");
    } catch (...) {
        logMessage("ScriptAPI: save load threw; discarding the partial world and returning to title\n");
        world.setLastLoadError("读档提交时发生未处理异常");
        // Kept for the result, so the caller gets the exception that broke the load and not one
        // from the cleanup below, which is only logged.
        const std::exception_ptr thrown = std::current_exception();
        try {
            returnToTitleAfterFailedLoad();
        } catch (const std::exception& error) {
            logMessage("ScriptAPI: discarding the world after a failed save load failed: %s\n", error.what());
        }
        return LoadingTaskResult::failure(world.lastLoadError(), thrown);
    }
}
