// The owner-thread commit protocol: a commit reports when it starts and
// completes its change of the live world, and the stage it reached decides
// what a failure means. Nothing the commit throws leaves here; no Lua runs
// inside a commit, so catching everything cannot swallow a script error.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "script/api/loading/commit/CommitPhase.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"

#include <exception>

namespace {

constexpr const char* kPartialCommitError = "加载过程中发生部分提交失败：";

const char* commitLabelShown(const char* label)
{
    return label ? label : "world";
}

}  // namespace

// Runs the commit and judges it by the stage reached, before its return value: once the primary
// change is completed the answer is true even if later work failed or threw. Below that stage the
// answer is false, even when the commit itself returned true.
bool ScriptAPI::runOwnerWorldCommit(const char* label, const WorldCommit& commit, bool discardOnPartial)
{
    if (!commit)
        return false;
    const char* shown = commitLabelShown(label);
    std::int32_t stage = ScriptLoading::kCommitNotStarted;
    // Both callbacks hold a reference to the local stage, so the commit may call them only while
    // it runs and must not keep them.
    const CommitMoment started = [&stage] { ScriptLoading::markPrimaryStarted(stage); };
    const CommitMoment completed = [&stage] { ScriptLoading::markPrimaryCompleted(stage); };
    const auto discardIfAsked = [&] {
        if (discardOnPartial)
            discardPartialWorldCommit(label);
    };

    bool committed = false;
    bool threw = false;
    try {
        committed = commit(started, completed);
    } catch (const std::exception& error) {
        threw = true;
        logMessage("ScriptAPI: %s owner-thread commit threw: %s\n", shown, error.what());
    } catch (...) {
        threw = true;
        logMessage("ScriptAPI: %s owner-thread commit threw an unknown exception\n", shown);
    }

    if (stage == ScriptLoading::kCommitPrimaryCompleted) {
        if (threw)
            logMessage("ScriptAPI: %s auxiliary exception occurred after the primary world commit; keeping the "
                       "committed world\n",
                       shown);
        else if (!committed)
            logMessage("ScriptAPI: %s auxiliary work failed after the primary world commit; keeping the committed "
                       "world\n",
                       shown);
        return true;
    }
    if (committed)
        logMessage("ScriptAPI: %s owner-thread commit reported success without completing its primary commit\n",
                   shown);
    // Only a commit that started and did not complete can have left the world half changed. One
    // that failed before its start mark is taken to have touched nothing, so the live world stays
    // and the game goes on.
    if (stage == ScriptLoading::kCommitPrimaryStarted)
        discardIfAsked();
    return false;
}

// Clears the half-changed world and ends the game's loop with the return-to-title result. The two
// steps have separate try blocks, so a failed clearing is logged and the return to the title is
// still attempted.
void ScriptAPI::discardPartialWorldCommit(const char* label)
{
    const char* shown = commitLabelShown(label);
    LiveWorld* world = game_;
    // An error recorded earlier is kept, since it tells more about the cause than this general
    // text.
    if (world && world->lastLoadError().empty())
        world->setLastLoadError(std::string(kPartialCommitError) + shown);
    logMessage("ScriptAPI: %s commit may have partially changed the live world; discarding it and returning to "
               "title\n",
               shown);
    try {
        clearWorldForLoad();
    } catch (const std::exception& error) {
        logMessage("ScriptAPI: clearing the world after a partial %s commit failed: %s\n", shown, error.what());
    }
    // When the engine is already asked to quit, the loop result is left alone so that the title
    // does not replace the quit.
    if (!world || (engine_ && engine_->isQuitRequested()))
        return;
    try {
        world->clearParallelScriptRequests();
        world->worldElement().exitLoop(ScriptLoading::kReturnToTitleResult);
    } catch (const std::exception& error) {
        logMessage("ScriptAPI: returning to title after a partial %s commit failed: %s\n", shown, error.what());
    }
}
