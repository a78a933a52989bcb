// The character and object list loads of the scripts and the asynchronous
// loads: each checks the thread, then runs its list body as an owner-thread
// commit that discards the world when the list was left half replaced.
#include "loading/WorldLoading.h"

#include "engine/Engine.h"
#include "loading/lists/ListCommitSteps.h"
#include "platform/log/Log.h"
#include "world/LiveWorld.h"

namespace {

// Whether a list load may build its commit here; logs `refusal` when not.
bool mayCommitListHere(const Engine* engine, const char* refusal)
{
    // Engine::isMainThread is static, so the pointer is tested only for being set. Either test
    // failing logs the caller's own refusal line.
    if (engine && Engine::isMainThread())
        return true;
    logMessage("%s", refusal);
    return false;
}

// Bytes an editor run may hand to a list load: 1 up to the commit's limit.
bool editorRunBytesFit(const std::vector<std::uint8_t>& bytes)
{
    // The limit itself is accepted. Zero bytes are refused, so the text views built below span at
    // least one byte; a list meant to be empty goes through the loadEmptyEditorRun methods
    // instead.
    return !bytes.empty() && bytes.size() <= WorldLoading::kMaxEditorRunBytes;
}

}  // namespace

// Runs the NPC list step as one owner commit and returns the commit's answer. `check` and `loader`
// are passed through untouched, and the body captures everything by reference, so the commit has
// to run it before this method returns.
bool WorldLoading::loadNPCWithPreparationCheckpoint(const std::string& name, const ContinueCheck& check,
                                                 const CheckpointLoader& loader)
{
    if (!mayCommitListHere(engine_, "ScriptAPI: NPC commit must run on the SDL main thread\n"))
        return false;
    // Bound only after the thread check, so a refused call never reaches the world.
    LiveWorld& world = *game_;
    return runOwnerWorldCommit(
        "NPC",
        [&](const CommitMoment& started, const CommitMoment& completed) {
            return LoadingSteps::npcCheckpointLoad(world, name, started, completed, check, loader);
        },
        true);
}

bool WorldLoading::loadNPC(const std::string& name)
{
    // An empty check and an empty loader make this the plain load by name, under the same thread
    // rule and commit.
    return loadNPCWithPreparationCheckpoint(name, {}, {});
}

// All the names go to one step inside a single commit, not one commit per name. The commit's
// answer is dropped, so the caller cannot tell from here whether it worked.
void WorldLoading::loadOneNpc(const std::vector<std::string>& names)
{
    // Tested before the thread, so an empty list opens no commit and logs no refusal, whichever
    // thread asks.
    if (names.empty())
        return;
    if (!mayCommitListHere(engine_, "ScriptAPI: NPC collection commit must run on the SDL main thread\n"))
        return;
    LiveWorld& world = *game_;
    runOwnerWorldCommit(
        "NPC collection",
        [&](const CommitMoment& started, const CommitMoment& completed) {
            return LoadingSteps::npcCollection(world, names, started, completed);
        },
        true);
}

// Hands one name to the merge step instead of the load step. As with loadOneNpc, the commit's
// answer is not returned.
void WorldLoading::mergeNpc(const std::string& name)
{
    if (!mayCommitListHere(engine_, "ScriptAPI: NPC merge commit must run on the SDL main thread\n"))
        return;
    LiveWorld& world = *game_;
    runOwnerWorldCommit(
        "NPC merge",
        [&](const CommitMoment& started, const CommitMoment& completed) {
            return LoadingSteps::npcMerge(world, name, started, completed);
        },
        true);
}

// The object counterpart of loadNPCWithPreparationCheckpoint, with the same thread check, the same
// by-reference captures and the same discard flag.
bool WorldLoading::loadObjectWithPreparationCheckpoint(const std::string& name, const ContinueCheck& check,
                                                    const CheckpointLoader& loader)
{
    if (!mayCommitListHere(engine_, "ScriptAPI: object commit must run on the SDL main thread\n"))
        return false;
    LiveWorld& world = *game_;
    return runOwnerWorldCommit(
        "object",
        [&](const CommitMoment& started, const CommitMoment& completed) {
            return LoadingSteps::objectCheckpointLoad(world, name, started, completed, check, loader);
        },
        true);
}

bool WorldLoading::loadObject(const std::string& name)
{
    return loadObjectWithPreparationCheckpoint(name, {}, {});
}

// Takes the bytes by value, so this call owns the buffer that the commit's text view points into.
bool WorldLoading::loadNPCFromEditorRunBytes(const std::string& name, std::vector<std::uint8_t> bytes)
{
    // The tests run left to right: a bad size fails without a log line, a wrong thread logs one,
    // and the world is asked for its NPC manager only once the thread is right.
    if (!editorRunBytesFit(bytes) ||
        !mayCommitListHere(engine_, "ScriptAPI: exact-root NPC commit must run on the SDL main thread\n") ||
        !game_->npcManager())
        return false;
    LiveWorld& world = *game_;
    // The view copies nothing and needs no terminating zero, as its length comes from the vector.
    // `bytes` must therefore stay unchanged until the commit has returned.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return runOwnerWorldCommit(
        "exact-root NPC",
        [&](const CommitMoment& started, const CommitMoment& completed) {
            return LoadingSteps::npcListFromEditorRunBytes(world, name, text, started, completed);
        },
        true);
}

// Works as loadNPCFromEditorRunBytes does, but needs an object manager and hands the text to the
// object step.
bool WorldLoading::loadObjectFromEditorRunBytes(const std::string& name, std::vector<std::uint8_t> bytes)
{
    if (!editorRunBytesFit(bytes) ||
        !mayCommitListHere(engine_, "ScriptAPI: exact-root object commit must run on the SDL main thread\n") ||
        !game_->objectManager())
        return false;
    LiveWorld& world = *game_;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return runOwnerWorldCommit(
        "exact-root object",
        [&](const CommitMoment& started, const CommitMoment& completed) {
            return LoadingSteps::objectListFromEditorRunBytes(world, name, text, started, completed);
        },
        true);
}

// Has no bytes to check, so only the thread and the NPC manager can refuse it before the commit
// starts. The refusal text is the one the byte load uses.
bool WorldLoading::loadEmptyEditorRunNpcList()
{
    if (!mayCommitListHere(engine_, "ScriptAPI: exact-root NPC commit must run on the SDL main thread\n") ||
        !game_->npcManager())
        return false;
    LiveWorld& world = *game_;
    return runOwnerWorldCommit(
        "empty editor-run NPC",
        [&](const CommitMoment& started, const CommitMoment& completed) {
            return LoadingSteps::emptyEditorRunNpcList(world, started, completed);
        },
        true);
}

// The object counterpart of loadEmptyEditorRunNpcList; a missing object manager returns false
// without a log line.
bool WorldLoading::loadEmptyEditorRunObjectList()
{
    if (!mayCommitListHere(engine_, "ScriptAPI: exact-root object commit must run on the SDL main thread\n") ||
        !game_->objectManager())
        return false;
    LiveWorld& world = *game_;
    return runOwnerWorldCommit(
        "empty editor-run object",
        [&](const CommitMoment& started, const CommitMoment& completed) {
            return LoadingSteps::emptyEditorRunObjectList(world, started, completed);
        },
        true);
}
