// The two ways of loading a saved game. Both hold the save mutex from the
// slot's check to the end of the commit, so no save, slot copy or package
// transfer can come between; the asynchronous one prepares on the loading
// worker behind the loading screen (the worker never takes the mutex, the
// main thread holds it while it waits) and commits here afterwards.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "save/folders/SaveRoot.h"
#include "save/folders/SlotCopies.h"
#include "script/api/loading/lists/ListPreparations.h"
#include "script/api/loading/save/SaveSlotLoad.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"

#include <memory>
#include <mutex>

namespace {

using GameLoading::LoadingTaskResult;

constexpr const char* kNoEngine = "游戏引擎尚未初始化，无法读档";

// The cast holds only while SaveSlotPreparationError and the codes that loadCopyErrorName takes
// keep the same numbers.
const char* kindText(SaveSlotPreparationError error)
{
    return SaveFileManager::loadCopyErrorName(static_cast<int>(error));
}

// "<head><kind text> (<failed path>)", the path part only when there is one.
std::string composedCopyError(const char* head, const SaveSlotPreparation& preparation)
{
    std::string text = std::string(head) + kindText(preparation.error);
    if (!preparation.failedPath.empty())
        text += " (" + preparation.failedPath + ")";
    return text;
}

// What the worker and the main thread share in an asynchronous load. The
// worker writes it; the main thread reads it after the join.
struct AsyncSaveLoad {
    SaveSlotPreparation preparation;
    // Filled by the slot step. After a failed load a non-empty value tells loadGameAsync that the
    // running world has to go.
    std::string destination;
    std::string message;
    // The commit moves the map out of this record, so it serves for one commit.
    PreparedSaveLoad prepared;
};

}  // namespace

// Loads a slot in one blocking call: copy, prepare, commit. A refusal leaves a text in
// lastLoadError, except when quitting was already requested, which returns false with the error
// cleared.
bool ScriptAPI::loadGame(std::int32_t slot)
{
    LiveWorld& world = *game_;
    world.clearLastLoadError();
    if (!engine_) {
        world.setLastLoadError(kNoEngine);
        return false;
    }
    if (!Engine::isMainThread()) {
        world.setLastLoadError("读档必须在游戏主线程执行");
        logMessage("ScriptAPI: save commit must run on the SDL main thread\n");
        return false;
    }
    if (engine_->isQuitRequested())
        return false;
    // Drawn up front, because the copying and reading below block this thread.
    drawSynchronousLoadingFrame(ScriptLoading::kLoadGameTitle);

    const std::lock_guard lock(SaveFileManager::saveMutex());
    std::string destination;
    std::string message;
    const SaveSlotPreparation preparation =
        prepareSaveSlotForLoad(slot, SaveFileManager::loadCopyLimits(), destination, message);
    if (!preparation.succeeded()) {
        logMessage("ScriptAPI: save preparation failed index=%d error=%s path=%s\n", slot,
                   kindText(preparation.error), preparation.failedPath.c_str());
        // The slot step's own message wins; the composed one only fills in for an empty one.
        world.setLastLoadError(message.empty() ? composedCopyError("存档复制失败：", preparation) : message);
        // With an empty destination the running game goes on. A filled one means the failure came
        // too late for that, so the world is given up.
        if (!destination.empty())
            returnToTitleAfterFailedLoad();
        return false;
    }

    PreparedSaveLoad prepared;
    if (!prepareSaveLoad(game_, destination, prepared, {}, message)) {
        logMessage("ScriptAPI: save resource preparation failed index=%d\n", slot);
        world.setLastLoadError(message.empty() ? std::string("存档资源准备失败") : message);
        returnToTitleAfterFailedLoad();
        return false;
    }

    // The loader refers to prepared without copying it, so prepared has to live until
    // commitSaveLoad returns.
    const LoadingTaskResult result = commitSaveLoad(destination, {}, preparedSaveFolderLoader(prepared, destination));
    if (result.succeeded()) {
        world.clearLastLoadError();
        return true;
    }
    logMessage("ScriptAPI: save commit failed index=%d message=%s\n", slot, result.message.c_str());
    // A text set during the commit is more exact than the result's message and is kept.
    if (world.lastLoadError().empty())
        world.setLastLoadError(result.message.empty() ? std::string("存档提交失败") : result.message);
    return false;
}

// The same load with the copy and the preparation on the worker and the commit as the finalizer.
// There is no main-thread test here, and the error text is written after the task has ended, not
// by the worker.
bool ScriptAPI::loadGameAsync(std::int32_t slot)
{
    LiveWorld& world = *game_;
    world.clearLastLoadError();
    if (!engine_) {
        world.setLastLoadError(kNoEngine);
        return false;
    }
    if (engine_->isQuitRequested())
        return false;

    const std::lock_guard lock(SaveFileManager::saveMutex());
    auto shared = std::make_shared<AsyncSaveLoad>();
    // The task takes the world pointer by copy and so does not need to capture this.
    LiveWorld* owner = game_;
    const LoadingTask task = [slot, shared, owner](const GameLoading::LoadingCancellationToken& token) {
        if (token.isCancellationRequested())
            return LoadingTaskResult::cancelled();
        File::DirectoryCopyLimits limits = SaveFileManager::loadCopyLimits();
        // The two checks have opposite senses: the copy asks whether to stop, prepareSaveLoad
        // below asks whether it may go on. Swapping them would cancel an undisturbed load at once.
        limits.cancellation = ScriptLoading::cancellationRequestedCheck(token);
        shared->preparation = prepareSaveSlotForLoad(slot, limits, shared->destination, shared->message);
        if (shared->preparation.error == SaveSlotPreparationError::Cancelled)
            return LoadingTaskResult::cancelled("Save preparation was cancelled.");
        if (!shared->preparation.succeeded())
            return LoadingTaskResult::failure(shared->message.empty()
                                                  ? composedCopyError("存档复制失败: ", shared->preparation)
                                                  : shared->message);
        if (prepareSaveLoad(owner, shared->destination, shared->prepared,
                            ScriptLoading::notCancelledCheck(token), shared->message))
            return LoadingTaskResult::success();
        // prepareSaveLoad returns false for a cancellation and for a refusal alike, so the token
        // has to tell them apart.
        if (token.isCancellationRequested())
            return LoadingTaskResult::cancelled("Save resource preparation was cancelled.");
        return LoadingTaskResult::failure(shared->message.empty() ? std::string("存档资源准备失败")
                                                                  : shared->message);
    };
    // Capturing the shared pointer by value keeps the record alive that the folder loader refers
    // to.
    const LoadingFinalizer commit = [this, shared](const KeepAlive& keepAlive) {
        return commitSaveLoad(shared->destination, keepAlive,
                              preparedSaveFolderLoader(shared->prepared, shared->destination));
    };
    const LoadingTaskResult result = runExclusiveLoadingTask(ScriptLoading::kLoadGameTitle, task, commit);
    if (result.succeeded()) {
        world.clearLastLoadError();
        return true;
    }
    logMessage("ScriptAPI: async save load failed: %s\n", result.message.c_str());
    // A cancellation is not an error, so its message goes to the log but not into lastLoadError.
    if (result.code == GameLoading::LoadingTaskCode::Failed)
        world.setLastLoadError(result.message.empty() ? std::string("读档失败，未提供详细原因") : result.message);
    // The rule of the synchronous load again: a filled destination costs the running world. While
    // quitting, the world is still cleared, but the loop is not told to exit from here.
    if (!shared->destination.empty()) {
        clearWorldForLoad();
        if (!engine_->isQuitRequested()) {
            world.clearParallelScriptRequests();
            world.worldElement().exitLoop(1);
        }
    }
    return false;
}
