// The asynchronous map, character and object loads: the file is read and
// parsed on the loading worker behind the loading screen, and only the
// commit runs here, as an owner-thread commit like the synchronous loads.
// A load that is refused, fails or is cancelled is logged and leaves the
// world as it was (or discarded, when its commit failed half way); it never
// falls back to the synchronous load.
#include "script/api/ScriptAPI.h"

#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"
#include "platform/log/Log.h"
#include "script/api/loading/task/AsyncLoadSteps.h"
#include "script/api/loading/lists/ListCommitSteps.h"
#include "script/api/loading/lists/ListPreparations.h"
#include "script/api/loading/map/MapCommitStep.h"
#include "script/api/loading/map/MapLoadPreparation.h"
#include "world/map/PreparedMap.h"

#include <utility>

namespace {

using GameLoading::LoadingCancellationToken;
using GameLoading::LoadingTaskResult;

ScriptAPI::AsyncPreparationWrapper& asyncPreparationWrapper()
{
    static ScriptAPI::AsyncPreparationWrapper wrapper;
    return wrapper;
}

// The worker's task: the preparation, run through the test wrapper when
// one is installed (taken now, on the main thread).
ScriptAPI::LoadingTask asyncPreparationTask(ScriptAPI::LoadingTask preparation)
{
    ScriptAPI::AsyncPreparationWrapper wrapper = asyncPreparationWrapper();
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

void ScriptAPI::setAsyncPreparationWrapperForTesting(AsyncPreparationWrapper wrapper)
{
    asyncPreparationWrapper() = std::move(wrapper);
}

// The prepared records live on these frames: the worker writes them only
// while the task runs and the finalizer reads them only after the worker
// was joined, so they need no lock.

void ScriptAPI::loadMapAsync(const std::string& mapName)
{
    PreparedMap prepared;
    std::string folder;
    const LoadingTaskResult result = runExclusiveLoadingTask(
        ScriptLoading::kMapLoadingTitle, asyncPreparationTask([&](const LoadingCancellationToken& token) {
            return ScriptLoading::prepareMapTask(token, mapName, prepared, folder);
        }),
        [&](const KeepAlive& keepAlive) {
            const CheckpointLoader loader = [&](const CommitMoment& started, const ContinueCheck& check) {
                return ScriptLoading::commitPreparedMapStep(game_, prepared, started, check);
            };
            return ScriptLoading::finishAsyncLoad(
                keepAlive,
                [&] {
                    return loadMapWithFailurePolicy(mapName, true, true, keepAlive, loader, true, folder,
                                                    MapActorResetMode::KeepPartners);
                },
                ScriptLoading::kMapCommitFailed);
        });
    logAsyncFailure("map", result);
}

void ScriptAPI::loadNPCAsync(const std::string& name)
{
    PreparedNpcList prepared;
    const LoadingTaskResult result = runExclusiveLoadingTask(
        ScriptLoading::kListLoadingTitle, asyncPreparationTask([&](const LoadingCancellationToken& token) {
            return ScriptLoading::prepareNpcListTask(name, prepared, token);
        }),
        [&](const KeepAlive& keepAlive) {
            const CheckpointLoader loader = [&](const CommitMoment& started, const ContinueCheck& check) {
                return ScriptLoading::commitPreparedNpcListStep(*game_, prepared, started, check);
            };
            return ScriptLoading::finishAsyncLoad(
                keepAlive, [&] { return loadNPCWithPreparationCheckpoint(name, keepAlive, loader); },
                ScriptLoading::kNpcCommitFailed);
        });
    logAsyncFailure("NPC", result);
}

void ScriptAPI::loadObjectAsync(const std::string& name)
{
    PreparedObjectList prepared;
    const LoadingTaskResult result = runExclusiveLoadingTask(
        ScriptLoading::kListLoadingTitle, asyncPreparationTask([&](const LoadingCancellationToken& token) {
            return ScriptLoading::prepareObjectListTask(name, prepared, token);
        }),
        [&](const KeepAlive& keepAlive) {
            const CheckpointLoader loader = [&](const CommitMoment& started, const ContinueCheck& check) {
                return ScriptLoading::commitPreparedObjectListStep(*game_, prepared, started, check);
            };
            return ScriptLoading::finishAsyncLoad(
                keepAlive, [&] { return loadObjectWithPreparationCheckpoint(name, keepAlive, loader); },
                ScriptLoading::kObjectCommitFailed);
        });
    logAsyncFailure("object", result);
}
