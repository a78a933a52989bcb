// The asynchronous map, character and object loads: the file is read and
// parsed on the loading worker behind the loading screen, and only the
// commit runs here, as an owner-thread commit like the synchronous loads.
// A load that is refused, fails or is cancelled is logged and leaves the
// world as it was (or discarded, when its commit failed half way); it never
// falls back to the synchronous load.
#include "loading/WorldLoading.h"

#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"
#include "loading/lists/ListCommitSteps.h"
#include "loading/lists/ListPreparations.h"
#include "loading/map/MapCommitStep.h"
#include "loading/map/MapLoadPreparation.h"
#include "loading/task/AsyncLoadSteps.h"
#include "platform/log/Log.h"
#include "world/map/PreparedMap.h"

#include <utility>

namespace {

using GameLoading::LoadingCancellationToken;
using GameLoading::LoadingTaskResult;

WorldLoading::AsyncPreparationWrapper& asyncPreparationWrapper()
{
    static WorldLoading::AsyncPreparationWrapper wrapper;
    return wrapper;
}

// The worker's task: the preparation, run through the test wrapper when
// one is installed (taken now, on the main thread).
WorldLoading::LoadingTask asyncPreparationTask(WorldLoading::LoadingTask preparation)
{
    WorldLoading::AsyncPreparationWrapper wrapper = asyncPreparationWrapper();
    if (!wrapper)
        return preparation;
    return [wrapper = std::move(wrapper), preparation = std::move(preparation)](
               const LoadingCancellationToken& token) { return wrapper(preparation, token); };
}

void logAsyncFailure(const char* kind, const LoadingTaskResult& result)
{
    if (!result.succeeded())
        logMessage("ScriptAPI: async %s load failed: %s\n", kind, result.message.c_str());
}

}  // namespace

void WorldLoading::setAsyncPreparationWrapperForTesting(AsyncPreparationWrapper wrapper)
{
    asyncPreparationWrapper() = std::move(wrapper);
}

// The prepared records live on these frames: the worker writes them only
// while the task runs and the finalizer reads them only after the worker
// was joined, so they need no lock.

void WorldLoading::loadMapAsync(const std::string& mapName)
{
    PreparedMap prepared;
    std::string folder;
    const LoadingTaskResult result = runExclusiveLoadingTask(
        LoadingSteps::kMapLoadingTitle, asyncPreparationTask([&](const LoadingCancellationToken& token) {
            return LoadingSteps::prepareMapTask(token, mapName, prepared, folder);
        }),
        [&](const KeepAlive& keepAlive) {
            const CheckpointLoader loader = [&](const CommitMoment& started, const ContinueCheck& check) {
                return LoadingSteps::commitPreparedMapStep(game_, prepared, started, check);
            };
            return LoadingSteps::finishAsyncLoad(
                keepAlive,
                [&] {
                    return loadMapWithFailurePolicy(mapName, true, true, keepAlive, loader, true, folder,
                                                    MapActorResetMode::KeepPartners);
                },
                LoadingSteps::kMapCommitFailed);
        });
    logAsyncFailure("map", result);
}

void WorldLoading::loadNPCAsync(const std::string& name)
{
    PreparedNpcList prepared;
    const LoadingTaskResult result = runExclusiveLoadingTask(
        LoadingSteps::kListLoadingTitle, asyncPreparationTask([&](const LoadingCancellationToken& token) {
            return LoadingSteps::prepareNpcListTask(name, prepared, token);
        }),
        [&](const KeepAlive& keepAlive) {
            const CheckpointLoader loader = [&](const CommitMoment& started, const ContinueCheck& check) {
                return LoadingSteps::commitPreparedNpcListStep(*game_, prepared, started, check);
            };
            return LoadingSteps::finishAsyncLoad(
                keepAlive, [&] { return loadNPCWithPreparationCheckpoint(name, keepAlive, loader); },
                LoadingSteps::kNpcCommitFailed);
        });
    logAsyncFailure("NPC", result);
}

void WorldLoading::loadObjectAsync(const std::string& name)
{
    PreparedObjectList prepared;
    const LoadingTaskResult result = runExclusiveLoadingTask(
        LoadingSteps::kListLoadingTitle, asyncPreparationTask([&](const LoadingCancellationToken& token) {
            return LoadingSteps::prepareObjectListTask(name, prepared, token);
        }),
        [&](const KeepAlive& keepAlive) {
            const CheckpointLoader loader = [&](const CommitMoment& started, const ContinueCheck& check) {
                return LoadingSteps::commitPreparedObjectListStep(*game_, prepared, started, check);
            };
            return LoadingSteps::finishAsyncLoad(
                keepAlive, [&] { return loadObjectWithPreparationCheckpoint(name, keepAlive, loader); },
                LoadingSteps::kObjectCommitFailed);
        });
    logAsyncFailure("object", result);
}
