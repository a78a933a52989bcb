/*
 * Puts character and object lists into the live world and reports the progress to the caller. The
 * work is done by the world's NPC or object manager, or by a loader handed in to stand in for it.
 * A name goes into Global only after its list is in, and the completed callback runs after that,
 * so it already sees the new name. A false return means completed was not called; it does not
 * promise an unchanged world, which is why npcCollection keeps track of that itself.
 */
#include "script/api/loading/lists/ListCommitSteps.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"
#include "platform/log/Log.h"
#include "platform/tasks/ContinueCallback.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <exception>

namespace ScriptLoading {

namespace {

void recordNpcListName(LiveWorld& world, const std::string& name)
{
    // Without a Global the name is dropped silently and the load still counts as done.
    if (Global* state = world.global())
        state->npcListFile = name;
}

void recordObjectListName(LiveWorld& world, const std::string& name)
{
    if (Global* state = world.global())
        state->objectListFile = name;
}

void reportCompleted(const PrimaryCompleted& completed)
{
    // Calling an empty std::function throws std::bad_function_call, so the test lets a caller pass
    // {} when it wants no notice.
    if (completed)
        completed();
}

void reportStarted(const PrimaryStarted& started)
{
    if (started)
        started();
}

}  // namespace

bool commitPreparedNpcListStep(LiveWorld& world, const PreparedNpcList& list, const PrimaryStarted& started,
                               const ContinueCheck& check)
{
    const auto& npcs = world.npcManager();
    // The true replaces the characters in the world, where npcMerge passes false to add to them.
    return npcs && npcs->commitPreparedNpcList(list, true, started, check, false);
}

bool commitPreparedObjectListStep(LiveWorld& world, PreparedObjectList& list, const PrimaryStarted& started,
                                  const ContinueCheck& check)
{
    const auto& objects = world.objectManager();
    return objects && objects->commitPreparedObjectList(list, started, check);
}

bool commitSaveLoadNpcList(LiveWorld& world, const PreparedNpcList& list, const ContinueCheck& check)
{
    return commitPreparedNpcListStep(world, list, {}, check);
}

bool commitSaveLoadObjectList(LiveWorld& world, PreparedObjectList& list, const ContinueCheck& check)
{
    return commitPreparedObjectListStep(world, list, {}, check);
}

// An empty name asks for no characters: it reaches neither the loader nor a file, and the world is
// cleared in place. Any other name must load before it is recorded.
bool npcCheckpointLoad(LiveWorld& world, const std::string& name, const PrimaryStarted& started,
                       const PrimaryCompleted& completed, const ContinueCheck& check, const ListLoader& loader)
{
    const auto& npcs = world.npcManager();
    if (!name.empty()) {
        // A loader takes the manager's place completely, so it is used even when the world has no
        // NPC manager.
        const bool loaded = loader ? loader(started, check) : npcs && npcs->loadNpcList(name, true, started, check, true);
        if (!loaded)
            return false;
        recordNpcListName(world, name);
    } else {
        if (!npcs || !GameLoading::askToContinue(check))
            return false;
        // The check is asked before this notice, so a cancelled call returns without started
        // having run or anything being cleared.
        reportStarted(started);
        npcs->clearKeepingPartners(true);
        recordNpcListName(world, std::string());
    }
    reportCompleted(completed);
    return true;
}

bool objectCheckpointLoad(LiveWorld& world, const std::string& name, const PrimaryStarted& started,
                          const PrimaryCompleted& completed, const ContinueCheck& check, const ListLoader& loader)
{
    const auto& objects = world.objectManager();
    // Unlike the NPC side, an empty name has no branch of its own and goes to the loader or the
    // manager like any other.
    const bool loaded = loader ? loader(started, check) : objects && objects->loadObjectList(name, started, check, true);
    if (!loaded)
        return false;
    recordObjectListName(world, name);
    reportCompleted(completed);
    return true;
}

bool npcListFromEditorRunBytes(LiveWorld& world, const std::string& name, std::string_view bytes,
                               const PrimaryStarted& started, const PrimaryCompleted& completed)
{
    const auto& npcs = world.npcManager();
    if (!npcs || !npcs->loadNpcListFromBytes(name, bytes, true, started, {}))
        return false;
    recordNpcListName(world, name);
    reportCompleted(completed);
    return true;
}

bool objectListFromEditorRunBytes(LiveWorld& world, const std::string& name, std::string_view bytes,
                                  const PrimaryStarted& started, const PrimaryCompleted& completed)
{
    const auto& objects = world.objectManager();
    if (!objects || !objects->loadExactObjectListFromBytes(name, bytes, started, {}))
        return false;
    recordObjectListName(world, name);
    reportCompleted(completed);
    return true;
}

bool emptyEditorRunNpcList(LiveWorld& world, const PrimaryStarted& started, const PrimaryCompleted& completed)
{
    const auto& npcs = world.npcManager();
    if (!npcs)
        return false;
    reportStarted(started);
    npcs->clearKeepingPartners(true);
    recordNpcListName(world, std::string());
    reportCompleted(completed);
    return true;
}

bool emptyEditorRunObjectList(LiveWorld& world, const PrimaryStarted& started, const PrimaryCompleted& completed)
{
    const auto& objects = world.objectManager();
    if (!objects)
        return false;
    reportStarted(started);
    objects->freeResource();
    recordObjectListName(world, std::string());
    reportCompleted(completed);
    return true;
}

bool npcMerge(LiveWorld& world, const std::string& name, const PrimaryStarted& started,
              const PrimaryCompleted& completed)
{
    const auto& npcs = world.npcManager();
    // The name is not recorded: after a merge the world holds more than this one file.
    if (!npcs || !npcs->loadNpcList(name, false, started, {}, true))
        return false;
    reportCompleted(completed);
    return true;
}

// Loads several lists as one set: the first that commits replaces the characters, each later one
// adds to them. With {"", "a", "b"} where a cannot be parsed, the empty name and a are passed over
// and b replaces. Once b is in, a failing c ends the call with false.
bool npcCollection(LiveWorld& world, const std::vector<std::string>& names, const PrimaryStarted& started,
                   const PrimaryCompleted& completed)
{
    const auto& npcs = world.npcManager();
    if (names.empty() || !npcs)
        return false;
    bool committed = false;
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        bool touched = false;
        // The commit gets this wrapper in place of started, so a failure after the notice can be
        // told from one before it.
        const PrimaryStarted markTouched = [&touched, &started] {
            touched = true;
            reportStarted(started);
        };
        try {
            // Strict: a damaged list is a candidate that fails, not an
            // empty list that would replace the characters.
            PreparedNpcList list;
            if (NPCManager::prepareNpcListFromFile(name, list, false)
                && npcs->commitPreparedNpcList(list, !committed, markTouched, {}, false)) {
                if (!committed)
                    recordNpcListName(world, name);
                committed = true;
                continue;
            }
        } catch (const std::exception& error) {
            // After the first change, moving on to the next candidate would hide a half-changed
            // world, so the exception goes to the caller.
            if (committed || touched)
                throw;
            logMessage("ScriptAPI: initial NPC collection candidate %s threw before mutation: %s\n", name.c_str(),
                       error.what());
            continue;
        }
        if (committed || touched)
            return false;
    }
    if (!committed)
        return false;
    // A set of lists matches no single file, so the name noted after the first commit is blanked
    // again.
    recordNpcListName(world, std::string());
    reportCompleted(completed);
    return true;
}

}  // namespace ScriptLoading
