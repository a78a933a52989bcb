#pragma once

#include "engine/image/ImageHandle.h"
#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Engine;
class Global;
class LiveWorld;
struct PreparedSaveLoad;
struct SaveSlotPreparation;

namespace File {
struct DirectoryCopyLimits;
}

namespace EditorRun {
class RuntimeTraceWriter;
}

// Loading and saving the world: the map and the character and object lists
// by name, the commit that replaces the live world and what happens when it
// stops half way, the loading screen and the one exclusive loading task
// behind it, and the load of a saved game (the save commit that writes one
// is the game manager's). The game manager holds exactly one; the commands
// and the game reach it through the live world. Everything here runs on the
// SDL main thread unless a member says otherwise.
//
// The implementation is split by concern into the folders beside this
// header: commit/, map/, lists/, save/, screen/ and task/.
class WorldLoading {
public:
    // `game` owns this object and outlives it; null stands for no world.
    explicit WorldLoading(LiveWorld* game);
    WorldLoading(const WorldLoading&) = delete;
    WorldLoading& operator=(const WorldLoading&) = delete;

    // ---- Emptying the world and the loading frames (commit/, screen/) ----

    // Empties the live world before a saved game is loaded (and after a
    // commit that changed it half way): the rain, the effects, the
    // partners, the magics and goods, the memo, every script variable and
    // the traps, the player (freed and hidden), the characters, the
    // objects and the map, then the map and list names, the script's
    // current character and object, the camera's follow and the pointer
    // marks. Each group runs on when an earlier one threw a std::exception
    // (logged with the group); a group stops at its own failure. Nothing
    // without a world.
    void clearWorldForLoad();
    // The world drawn afresh into an image of the logical screen, for the
    // saving display's background. None when there is no world, off the
    // main thread, while an exclusive loading task runs, when the previous
    // render target cannot be restored, in the background or after a quit
    // request; a draw that throws a std::exception is logged and gives none.
    // The previous render target is current again afterwards in every case.
    Image captureSaveBackground();
    // One presented frame with `title` in white at the loading title's place
    // while a blocking load holds the loop. Nothing off the main thread or
    // once a quit was requested; a std::exception while drawing is logged
    // and the prepared frame still presented.
    void drawSynchronousLoadingFrame(const std::string& title);
    // Test seam: called between preparing and drawing that frame; what it
    // throws stands for a failing draw. An empty function removes it.
    static void setSynchronousLoadingDrawHookForTesting(std::function<void()> hook);

    // ---- World commits and the loads from named files (commit/, map/, lists/) ----
    // A commit changes the live world on the main thread and reports two
    // moments: primary started (the world is no longer what it was) and
    // primary completed (it is consistent again). A failure before the
    // first leaves the world, after the second keeps it; in between the
    // world cannot be trusted and is discarded when the caller asks.

    using CommitMoment = std::function<void()>;
    using WorldCommit = std::function<bool(const CommitMoment& started, const CommitMoment& completed)>;
    // A should-continue check (empty: yes) and the loader of a checkpoint
    // load, which gets the started moment and that check.
    using ContinueCheck = std::function<bool()>;
    using CheckpointLoader = std::function<bool(const CommitMoment& started, const ContinueCheck& check)>;

    // What a map load does with the characters: a map change keeps the
    // partners and asks for an autosave; a save load removes everybody.
    enum class MapActorResetMode : std::int32_t { KeepPartners = 0, ClearAll = 1 };

    // Runs `commit` and judges it by the moments it reported; no exception
    // leaves. True when the world holds the commit's change. A null label
    // is "world". The caller checks the thread.
    bool runOwnerWorldCommit(const char* label, const WorldCommit& commit, bool discardOnPartial);
    // Empties the world after a half-done commit and returns to the title
    // (only empties it once a quit was requested); never throws.
    void discardPartialWorldCommit(const char* label);

    // A map by name; a failed load keeps the current map, its tile folder,
    // the names, the actors and the camera. `tileFolder` empty: resolved
    // from the name. True when the new map is in place.
    bool loadMapWithFailurePolicy(const std::string& mapName, bool resetCamera, bool discardOnPartial,
                                  const ContinueCheck& check, const CheckpointLoader& loader, bool rebuildOccupancy,
                                  const std::string& tileFolder, MapActorResetMode mode);
    // The largest file an editor run hands to a load as bytes.
    static constexpr std::size_t kMaxEditorRunBytes = 2147483647;
    // A map an editor run read from one of its roots: refused without the
    // world's parts or with 0 or too many bytes; the map name keeps only its
    // file name, no autosave is asked for and the traps re-read their table.
    bool loadMapFromEditorRunBytes(const std::string& mapName, std::vector<std::uint8_t> bytes, bool resetCamera);
    // LoadMap: the synchronous map change of the scripts.
    bool loadMap(const std::string& mapName, bool resetCamera);

    // The list loads; each refuses (logged, no commit) off the main thread.
    // An empty NPC list name empties the list, partners kept.
    bool loadNPCWithPreparationCheckpoint(const std::string& name, const ContinueCheck& check,
                                          const CheckpointLoader& loader);
    bool loadNPC(const std::string& name);
    // LoadOneNpc: the first list that loads replaces, the later ones add.
    void loadOneNpc(const std::vector<std::string>& names);
    // MergeNpc: the list's characters are added; the list name stays.
    void mergeNpc(const std::string& name);
    bool loadObjectWithPreparationCheckpoint(const std::string& name, const ContinueCheck& check,
                                             const CheckpointLoader& loader);
    bool loadObject(const std::string& name);
    // Lists an editor run read from its roots, and the empty lists that
    // stand in when no root holds them.
    bool loadNPCFromEditorRunBytes(const std::string& name, std::vector<std::uint8_t> bytes);
    bool loadObjectFromEditorRunBytes(const std::string& name, std::vector<std::uint8_t> bytes);
    bool loadEmptyEditorRunNpcList();
    bool loadEmptyEditorRunObjectList();

    // Records a map change in an editor run's trace ("map/" dropped from
    // the front, the parent only when not 0); nothing without a writer.
    static void traceMapLoaded(EditorRun::RuntimeTraceWriter* writer, const std::string& mapName,
                               std::uint64_t parentExecutionId);

    // ---- Restoring the world from a save folder (save/SaveRestore.cpp) ----
    // What a save load prepared off the main thread hands to the restore:
    // the saved map's tile folder, whether each list must be written back,
    // and the loaders that commit the prepared map and lists. Any loader may
    // be empty; the restore then reads the save folder itself.
    struct PreparedSaveLoadCallbacks {
        using ListLoader = std::function<bool(const ContinueCheck& check)>;
        std::string tileFolder;
        bool npcListNeedsRewrite = false;
        bool objectListNeedsRewrite = false;
        CheckpointLoader mapLoader;
        ListLoader npcLoader;
        ListLoader objectLoader;
    };
    // The whole world from `folder` ("save\game\" normally): the save root
    // points there for the whole restore, so every repair lands in it.
    // False with the reason in the last load error, or without one when
    // `check` stopped the load. Main thread only; no exception leaves.
    bool loadGameFromFolder(const std::string& folder, const ContinueCheck& check, bool compatibleNpcList,
                            bool compatibleObjectList, const PreparedSaveLoadCallbacks& callbacks);
    // The same from whatever folder the current save root is now. Parts
    // that cannot be read are replaced by their initial or empty form and
    // written back; a load that repaired anything names the parts in one
    // notice.
    bool loadCurrentGame(const ContinueCheck& check, bool compatibleNpcList, bool compatibleObjectList,
                         const PreparedSaveLoadCallbacks& callbacks);
    // The name exists in the current save folder, else in the pack's base
    // save "ini\save\"; false for an empty name.
    static bool saveFileExists(const std::string& name);

    // ---- Loading a saved game (save/) ----
    // Slot 0 is the pack's base save, 10 and below 0 the autosave, others
    // "save\rpg<n>\". The slot is copied over "save\game\" and the world
    // read from there. A refusal before the copy leaves the world as it
    // was; once the copy started, a failure discards the world and sends
    // the game back to the title. The reason stays in the last load error
    // (empty on success and after a cancellation).

    // Both phases on the main thread, after one loading frame.
    bool loadGame(std::int32_t slot);
    // The preparation on the loading worker behind the loading screen, the
    // commit here afterwards.
    bool loadGameAsync(std::int32_t slot);
    // Checks the slot's game.ini (readable, the version rules, a map that
    // exists, list names that may be written back) and the slot folder
    // against `limits` (no link or special file), then copies the slot
    // over "save\game\". `destination` is set to "save\game\" just before
    // the copy starts, so a non-empty one after a failure means the current
    // save may be partly overwritten. `message` receives the player's text
    // of a refusal that has one. Any thread; touches only the file layer.
    static SaveSlotPreparation prepareSaveSlotForLoad(std::int32_t slot, const File::DirectoryCopyLimits& limits,
                                                      std::string& destination, std::string& message);
    // Reads the map and the two lists of the save in `folder` into
    // `prepared`; a missing or unreadable list becomes an empty one marked
    // for writing back. False with the reason in `message`, or without one
    // when `check` (may be empty) stopped it. Any thread; touches no world.
    static bool prepareSaveLoad(LiveWorld* world, const std::string& folder, PreparedSaveLoad& prepared,
                                const ContinueCheck& check, std::string& message);
    // Restores the world from a save folder: true when it did.
    using SaveFolderLoader = std::function<bool(const std::string& folder, const ContinueCheck& check)>;
    // Runs `loader` (empty: loadGameFromFolder with both compatibility
    // switches and no prepared parts) and judges it: a failure discards the
    // world and returns to the title; a stop of `check` discards it only
    // when the map was already replaced. Main thread only; no exception
    // leaves.
    GameLoading::LoadingTaskResult commitSaveLoad(const std::string& folder, const ContinueCheck& check,
                                                  const SaveFolderLoader& loader);
    // The loaders that commit what `prepared` holds; it must outlive them.
    PreparedSaveLoadCallbacks preparedSaveLoadCallbacks(PreparedSaveLoad& prepared);
    // The loader of both entry points: the prepared parts for `destination`,
    // a plain restore for any other folder.
    SaveFolderLoader preparedSaveFolderLoader(PreparedSaveLoad& prepared, const std::string& destination);

    // ---- Exclusive loading tasks and saving with feedback ----
    // (task/ExclusiveLoadingTask.cpp, task/SaveWithFeedback.cpp)

    using LoadingTask = std::function<GameLoading::LoadingTaskResult(const GameLoading::LoadingCancellationToken&)>;
    // Draws at most one loading frame and takes the window events; false
    // once the application must quit (the caller should stop and return).
    using KeepAlive = std::function<bool()>;
    using LoadingFinalizer = std::function<GameLoading::LoadingTaskResult(const KeepAlive&)>;

    // Runs `task` on the loading worker while the loading screen (the
    // background stretched over the screen, `title` with animated dots at
    // the bottom right; `frameHook` first in every frame) keeps the window
    // alive and holds the world's input back; then, when the task succeeded
    // and no quit arrived, `finalizer` on this thread with the keep-alive
    // step. One task at a time in the game, main thread only; refusals
    // change nothing. Afterwards the world gets the quit, or else the last
    // size change and then one close request, that arrived meanwhile.
    GameLoading::LoadingTaskResult runExclusiveLoadingTask(const std::string& title, LoadingTask task,
                                                          LoadingFinalizer finalizer,
                                                          const std::function<void()>& frameHook = {},
                                                          const Image& background = {});
    // Saves into the slot (the live world's saveGame) behind the loading screen
    // "正在保存" over the world's picture; true when the save succeeded.
    // `reason`, when given, receives the save's own text for the player
    // when it refused with one, else is emptied.
    bool saveGameWithFeedback(std::int32_t slot, std::string* reason = nullptr);
    // Test seam: called just before the loading title is made; what it
    // throws stands for a title that cannot be made. Empty removes it.
    static void setLoadingTitleHookForTesting(std::function<void()> hook);

    // ---- The save commit (save/SaveCommit.cpp) ----
    // The live world is written into "save\game\" file by file and only a
    // complete current save is copied into a slot.

    // Writes the live world into "save\game\" and, for slot 1 to 9 or a
    // negative slot (the autosave), copies that folder into the slot. Slot
    // 0 only writes the current save; a slot above 9 is refused. Main thread
    // only. `shouldContinue` (may be empty; a throw counts as false) is
    // asked between the steps. `reason`, when given, receives the player's
    // text for a refusal that has one, else is emptied. Exceptions of the
    // writers pass on, with the locks and the save root released.
    bool saveGame(std::int32_t slot, const std::function<bool()>& shouldContinue = {}, std::string* reason = nullptr);
    // Writes every file of the current save from `state` (a copy of the
    // world state), giving the NPC and object lists a runtime name when
    // they need one and have none. True when every file was written.
    bool publishCurrentSave(Global& state, const std::function<bool()>& shouldContinue);
    // prefix + the smallest n + suffix that no used name takes, letter case
    // ignored; fills an empty `usedNames` first with the current save's
    // files and the live list names, and adds the chosen name.
    std::string uniqueRuntimeListName(const std::string& prefix, const std::string& suffix,
                                      std::vector<std::string>& usedNames) const;

    // ---- Asynchronous loads (task/AsyncLoads.cpp) ----
    // The map or list file is read and parsed on the loading worker behind
    // the loading screen ("读取地图中", "读取资源中"); only the commit runs
    // here, with the same effect as the synchronous load (loadMap with the
    // camera reset, loadNPC, loadObject). A load that is refused, fails or
    // is cancelled is logged ("ScriptAPI: async map load failed: ...") and
    // does not fall back to the synchronous load. Main thread only.

    void loadMapAsync(const std::string& mapName);
    void loadNPCAsync(const std::string& name);
    void loadObjectAsync(const std::string& name);
    // Test seam: runs in place of each asynchronous load's preparation on
    // the worker and calls it itself, so a test can act before or after
    // it. Empty removes it.
    using AsyncPreparationWrapper = std::function<GameLoading::LoadingTaskResult(
        const LoadingTask& preparation, const GameLoading::LoadingCancellationToken& token)>;
    static void setAsyncPreparationWrapperForTesting(AsyncPreparationWrapper wrapper);

private:
    // The world emptied, the parallel scripts dropped, the loop ended for
    // the title.
    void returnToTitleAfterFailedLoad();

    LiveWorld* game_;
    Engine* engine_;
    // The player's text of the last refusal of a save step that has one.
    std::string saveRefusal_;
};
