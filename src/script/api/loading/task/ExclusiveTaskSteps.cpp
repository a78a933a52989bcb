/*
 * The steps around an exclusive loading task: a save does all its work in the main-thread commit,
 * a finished result waits while the application is in the background, and the last step frees the
 * world for the next task.
 */
#include "script/api/loading/task/ExclusiveTaskSteps.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "world/LiveWorld.h"

#include <atomic>
#include <exception>
#include <string>
#include <utility>

namespace ScriptLoading {

using GameLoading::LoadingTaskResult;

LoadingTaskResult prepareSaveTask(const GameLoading::LoadingCancellationToken& /*token*/)
{
    return LoadingTaskResult::success();
}

LoadingTaskResult commitSaveStep(LiveWorld& world, std::int32_t slot, const std::function<bool()>& check,
                                 std::string* reason)
{
    std::string refusal;
    const bool saved = world.saveGame(slot, check, &refusal);
    // Copied before the failure return moves the text out; a successful save overwrites the
    // caller's string too.
    if (reason)
        *reason = refusal;
    if (saved)
        return LoadingTaskResult::success();
    return LoadingTaskResult::failure(refusal.empty() ? std::string(kSaveFailed) : std::move(refusal));
}

bool isLoadingResultReady(const Engine& engine, const GameLoading::ExclusiveLoadingRunner& runner)
{
    // Without the quit test, a quit in the background would wait for the foreground.
    return engine.isForeground() || runner.isTerminationRequested();
}

void finishExclusiveLoading(LiveWorld* world)
{
    try {
        // Cleared first: if a later step throws, runExclusiveLoadingTask can still start another
        // task instead of refusing it as already active.
        if (world)
            world->exclusiveLoadingActive().store(false, std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        Engine::setMultiThreadMode(false);
        if (world)
            world->releaseModalInput();
    } catch (const std::exception& error) {
        logMessage("ScriptAPI: finishing the exclusive loading failed: %s\n", error.what());
    }
}

}  // namespace ScriptLoading
