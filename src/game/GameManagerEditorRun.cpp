// The editor run's world: instead of a new game or a save, the editor's
// scene target (a player baseline, integer variables, a map, character and
// object lists, the player's place and an entry script) applied step by
// step. Missing resources are tolerated only where an editor may leave them
// out: a map, list or template no root holds.
#include "game/GameManager.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "game/start/EditorRunRootReads.h"
#include "loading/WorldLoading.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "script/api/player/PlayerOperations.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"
#include "world/weather/Weather.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

namespace game_editor_run_detail {

using EditorRun::ResolvedTargetFile;
using EditorRun::SceneApplicationResult;

// One limit of 1 MiB for both reads of a template: from the search root and back from the save
// path. It also keeps the size within the signed 32-bit length used for writing.
constexpr std::uint64_t kPlayerTemplateByteLimit = 1048576;

// The player templates tried in each search root, in this order.
struct PlayerTemplateCandidate {
    const char* templatePath;
    const char* isolatedSaveFile;
    std::int32_t playerIndex;
};
// The root order outranks this order: player.ini in the first root wins over player0.ini in the
// second, because both names are tried in one root before the next is opened.
constexpr PlayerTemplateCandidate kPlayerTemplates[] = {
    {"ini/save/player0.ini", "save/game/player0.ini", 0},
    {"ini/save/player.ini", "save/game/player.ini", -1},
};

// The failure of a step that threw, by the step that was running.
struct StepFailure {
    std::int32_t status;
    const char* code;
    const char* field;
};
// Indexed by editorRunStep_, so the rows must stay in the order of the step numbers that the
// applyTarget functions and runTargetEntryScript set: step 2 gives status 6, step 5 gives status
// 10.
constexpr StepFailure kStepFailures[] = {
    {4, "editor_run.target.variable_exception", "variables"},
    {5, "editor_run.target.map_exception", "target.map"},
    {6, "editor_run.target.npc_exception", "target.npc"},
    {7, "editor_run.target.object_exception", "target.object"},
    {8, "editor_run.target.position_exception", "target.player"},
    {10, "editor_run.target.entry_script_exception", "target.entry_script"},
};

// This test splits strict from lenient handling throughout the file. A file bound to one root must
// be readable there, while one without a root is searched for and may be missing.
bool hasRoot(const ResolvedTargetFile& file)
{
    return file.rootIndex != EditorRun::kAnySearchRoot;
}

// Sets the flag for the entry script and puts the earlier value back,
// however the run ends.
class EntryScriptRunningScope {
public:
    explicit EntryScriptRunningScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~EntryScriptRunningScope() { flag_ = saved_; }
    // A copy would put the saved value back at its own end, while the script guarded by the first
    // object is still running.
    EntryScriptRunningScope(const EntryScriptRunningScope&) = delete;
    EntryScriptRunningScope& operator=(const EntryScriptRunningScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

std::string_view textOf(const std::vector<std::uint8_t>& bytes)
{
    // The view borrows the vector's memory, so it must not outlive the bytes.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A template the player can start from: an "Init" section naming the
// character's look, with a level and all three pools above 0.
bool isRunnableTemplate(const std::vector<std::uint8_t>& bytes, std::string& npcIni)
{
    // The copy supplies the terminating zero that c_str needs. A zero byte inside the data would
    // cut the text short for the parser, which is why the caller turns such templates away
    // beforehand.
    const std::string text(textOf(bytes));
    const INIReader document = INIReader::fromText(text.c_str());
    if (document.parseError() != 0 || !document.hasSection("Init"))
        return false;
    // Written to the caller's string even when a later check fails, so it is meaningful only when
    // the function returns true.
    npcIni = document.getString("Init", "NpcIni", "");
    if (npcIni.empty())
        return false;
    static constexpr const char* kAtLeastOne[] = {"Level", "LifeMax", "ThewMax", "ManaMax"};
    // An absent key reads as 0 and fails just like an explicit 0, so all four keys have to be
    // present with at least 1.
    return std::all_of(std::begin(kAtLeastOne), std::end(kAtLeastOne),
                       [&](const char* key) { return document.getInteger("Init", key, 0) >= 1; });
}

// A character or object list step: from its own root when the session
// named one, else from the first root that holds it; a list no root holds
// is committed empty.
bool applyTargetList(const ResolvedTargetFile& file, const std::vector<EditorRun::SearchRoot>& roots,
                     const char* kind, const char* missingLine,
                     const std::function<bool(const std::string&, std::vector<std::uint8_t>)>& loadBytes,
                     const std::function<bool()>& loadEmpty)
{
    EditorRunRootReads::Read read;
    if (hasRoot(file)) {
        // The index comes from the session data and is used as a subscript next, so an index equal
        // to the number of roots or above fails the step.
        if (file.rootIndex >= roots.size())
            return false;
        read = EditorRunRootReads::readExactRoot(roots[file.rootIndex], file.relativePath, kind);
    } else {
        read = EditorRunRootReads::readFromRoots(roots, file.relativePath, kind);
        // Only "not found" leads to an empty list. Any other read failure falls through to the
        // last line and fails the step, so a damaged list is not mistaken for an absent one.
        if (read.status == ReaderStatus::NotFound) {
            logMessage(missingLine, file.relativePath.c_str());
            return loadEmpty();
        }
    }
    // The status is tested first, so the bytes are moved out and committed only after a good read.
    return read.status == ReaderStatus::Ok && loadBytes(file.relativePath, std::move(read.bytes));
}

// Where the trace says an entry script comes from: a formal root's place in
// the routing roots, or the overlay with the origin the routing contract
// gave that file (none: no single routing root).
ScriptTraceOrigin traceOriginOf(const EditorRun::SearchRoot& root, const std::string& path)
{
    ScriptTraceOrigin origin;
    origin.virtualPath = path;
    if (root.kind != EditorRun::SearchRootKind::Overlay) {
        // A formal root without a recorded origin keeps the defaults of ScriptTraceOrigin apart
        // from the path.
        if (root.formalOrigin) {
            origin.rootKind = static_cast<std::uint32_t>(root.formalOrigin->rootKind);
            origin.rootOrdinal = root.formalOrigin->rootOrdinal;
            origin.resourcePackId = root.formalOrigin->resourcePackId;
        }
        return origin;
    }
    origin.sourceLayer = 1;
    // Set before the search, so an overlay file that matches no entry stays marked as unresolved
    // instead of seeming to come from root 0.
    origin.rootOrdinal = EditorRun::kUnresolvedRootOrdinal;
    for (const EditorRun::OverlayFileOrigin& bound : root.overlayOrigins) {
        // Paths are compared exactly, letter case included, and the first equal entry decides.
        if (bound.virtualPath != path)
            continue;
        origin.rootKind = static_cast<std::uint32_t>(bound.rootKind);
        origin.rootOrdinal = bound.rootOrdinal;
        origin.resourcePackId = bound.resourcePackId;
        break;
    }
    return origin;
}

}  // namespace game_editor_run_detail

GameManager::GameManager(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* traceWriter,
                         const EditorRunSceneSetup& setup)
    : GameManager(profile, traceWriter, setup, ChildFactories::defaults())
{
}

GameManager::GameManager(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* traceWriter,
                         const EditorRunSceneSetup& setup, ChildFactories factories)
    : GameManager(profile, traceWriter, std::move(factories))
{
    // The world is complete here, so a copy that throws runs the destructor.
    editorRunScene_ = std::make_unique<EditorRunSceneSetup>(setup);
    // prepareEditorRunPlayer demands both this flag and the scene copy, so it is raised only once
    // the copy exists.
    editorRun_ = true;
}

// The result is stored and the applied flag raised on failure as well, so the flag means that the
// attempt has ended, not that it succeeded; success is a status of 0. The log line reads the
// stored copy because the local one has been moved from.
bool GameManager::startEditorRunScene()
{
    EditorRun::SceneApplicationResult result = applyEditorRunSceneTarget();
    editorRunResult_ = std::make_unique<EditorRun::SceneApplicationResult>(std::move(result));
    editorRunSceneApplied_ = true;
    const EditorRun::SceneApplicationResult& kept = *editorRunResult_;
    if (kept.status == 0)
        return true;
    logMessage("GameManager: editor-run scene application failed code=%s field=%s path=%s line=%u column=%u "
               "message=%s\n",
               kept.code.c_str(), kept.field.c_str(), kept.path.c_str(), static_cast<unsigned>(kept.line),
               static_cast<unsigned>(kept.column), kept.message.c_str());
    return false;
}

// Prepares the player first, then hands one callback per step to applySceneTarget, which drives
// them. Each callback records its number in editorRunStep_ so that an exception can be traced to
// its step, and editorRunMapChanged_ tells the end of this method whether a partly built world has
// to be discarded. Both are reset here, so nothing carries over from an earlier attempt.
EditorRun::SceneApplicationResult GameManager::applyEditorRunSceneTarget()
{
    using namespace game_editor_run_detail;
    SceneApplicationResult result;
    if (!editorRunScene_) {
        result.set(2, "editor_run.target.runtime_unavailable", "target", "",
                   "Editor-run scene target runtime callback is unavailable");
        return result;
    }
    const EditorRunSceneSetup& scene = *editorRunScene_;
    editorRunStep_ = -1;
    editorRunMapChanged_ = false;

    const EditorRunPlayerBaseline baseline = prepareEditorRunPlayer();
    // Kept in a member because the position step, run later through a callback, must know whether
    // there is a player to place.
    editorRunPlayerBaseline_ = baseline.prepared;
    if (!baseline.prepared) {
        // Going on without a player needs both conditions: no root holds a template, and the map
        // is not bound to a root. A template that exists but is unreadable or invalid stops the
        // run with status 3 even when the map is lenient.
        if (hasRoot(scene.files.map) || !baseline.templateMissing) {
            result.set(3, "editor_run.target.player_initialization_failed", "target", baseline.templatePath,
                       baseline.reason);
            return result;
        }
        logMessage("GameManager: editor-run player resource is unavailable; continuing without a player baseline "
                   "path=%s reason=%s\n",
                   baseline.templatePath.c_str(), baseline.reason.c_str());
    }
    // The light values held in the global state are handed to the weather before any step runs, so
    // the map and the entry script start from them.
    if (weather_ && global_) {
        weather_->setMainLum(global_->mainLum);
        weather_->setFadeLum(global_->fadeLum);
    }
    if (variableList_)
        variableList_->ensureStore();

    // The callbacks capture this and are called only within this method's run, so no step outlives
    // the manager.
    EditorRun::SceneTargetCallbacks steps;
    steps.setIntegerVariable = [this](const std::string& variable, std::int32_t value) {
        return applyTargetVariable(variable, value);
    };
    steps.loadMap = [this](const ResolvedTargetFile& file) { return applyTargetMap(file); };
    steps.loadNpc = [this](const ResolvedTargetFile& file) { return applyTargetNpcList(file); };
    steps.loadObject = [this](const ResolvedTargetFile& file) { return applyTargetObjectList(file); };
    steps.placePlayer = [this](std::int32_t tileX, std::int32_t tileY) { return applyTargetPlayerPosition(tileX, tileY); };
    steps.runEntryScript = [this](const ResolvedTargetFile& file) { return runTargetEntryScript(file); };

    auto stepFailure = [this, &result](std::string message) {
        // The clamp keeps the subscript valid when something throws before any step has begun: -1
        // becomes 0 and is reported as a variable failure with status 4.
        const StepFailure& failure = kStepFailures[std::clamp(editorRunStep_, 0, 5)];
        result.set(failure.status, failure.code, failure.field, "", std::move(message));
    };
    try {
        // If this call throws, the assignment does not take place and the handlers fill the result
        // instead, so exceptions from the steps do not leave this method.
        result = EditorRun::applySceneTarget(scene.target, scene.files, steps);
    } catch (const std::exception& error) {
        stepFailure(std::string("Editor-run scene callback threw: ") + error.what());
    } catch (...) {
        stepFailure("Editor-run scene callback threw an unknown exception");
    }
    // Only a failed run whose map step had already succeeded has something to discard. With a quit
    // requested the discard is skipped.
    if (result.status != 0 && editorRunMapChanged_ && !Engine::getInstance().isQuitRequested() && worldLoading_)
        worldLoading_->discardPartialWorldCommit("editor-run scene");
    return result;
}

// Finds a template, copies it to the isolated save path, loads the player from there and checks
// what came out. Each early return leaves prepared unset and gives a reason; templateMissing is
// raised in one case only, which the caller may tolerate.
GameManager::EditorRunPlayerBaseline GameManager::prepareEditorRunPlayer()
{
    using namespace game_editor_run_detail;
    EditorRunPlayerBaseline baseline;
    // The layout has to be installed before anything is written, because the save path below is
    // meant to land in the isolated tree.
    if (!editorRun_ || !editorRunScene_ || !player_ || !File::isEditorRunLayoutInstalled()) {
        baseline.reason = "Editor-run isolated file layout or player runtime is unavailable";
        return baseline;
    }
    EditorRunRootReads::Read read;
    const PlayerTemplateCandidate* found = nullptr;
    for (const EditorRun::SearchRoot& root : editorRunScene_->searchRoots) {
        for (const PlayerTemplateCandidate& candidate : kPlayerTemplates) {
            // The same variable is reused for each try, so after the loops it holds the read that
            // belongs to found.
            read = EditorRunRootReads::readExactRoot(root, candidate.templatePath, "player",
                                                     kPlayerTemplateByteLimit);
            // Any answer other than "not found" ends the search. A template that exists but cannot
            // be read therefore fails the run instead of being hidden by one in a later root.
            if (read.status != ReaderStatus::NotFound) {
                found = &candidate;
                break;
            }
        }
        if (found)
            break;
    }
    if (!found) {
        baseline.templateMissing = true;
        baseline.reason = "Editor-run player template is missing";
        return baseline;
    }
    baseline.templatePath = found->templatePath;
    baseline.isolatedSaveFile = found->isolatedSaveFile;
    baseline.playerIndex = found->playerIndex;
    if (read.status != ReaderStatus::Ok) {
        baseline.reason = "Editor-run player template could not be read from its prepared resource root";
        return baseline;
    }
    const std::vector<std::uint8_t>& bytes = read.bytes;
    // Empty data and zero bytes are refused before parsing, since the parser receives a
    // zero-terminated text.
    if (bytes.empty() || std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end()) {
        baseline.reason = "Editor-run player template is invalid";
        return baseline;
    }
    std::string npcIni;
    if (!isRunnableTemplate(bytes, npcIni)) {
        baseline.reason = "Editor-run player template does not contain a runnable Init baseline";
        return baseline;
    }
    // The player loader takes an index, not bytes, so the template is first put where the save for
    // that index belongs.
    if (!File::writeFileChecked(found->isolatedSaveFile, bytes.data(), static_cast<std::int32_t>(bytes.size()))) {
        baseline.reason = "Editor-run player template could not be written to isolated save state";
        return baseline;
    }
    FileBuffer back;
    std::int32_t backSize = 0;
    // Reads the file back and compares it with the source before loading. The size and pointer
    // checks must precede std::equal, which walks as many bytes as the source has and would
    // otherwise run past a shorter buffer.
    if (!File::readFileWithLimit(found->isolatedSaveFile, back, backSize,
                                 static_cast<std::int32_t>(kPlayerTemplateByteLimit)) ||
        backSize != static_cast<std::int32_t>(bytes.size()) || !back ||
        !std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(back.get()))) {
        baseline.reason = "Editor-run isolated player template verification failed";
        return baseline;
    }
    // Set before loading and not put back if the load fails; -1 stands for the file without a
    // number in its name.
    playerIndex_ = found->playerIndex;
    std::string loaderError;
    if (!player_->loadSave(found->playerIndex, &loaderError)) {
        baseline.reason = loaderError.empty() ? "Editor-run player template could not be loaded" : loaderError;
        return baseline;
    }
    // Recomputed before the checks below, so they judge the loaded character and not values from
    // before the load.
    player_->updateEffectiveAttributes();
    const auto& stand = player_->actionResources[ActionResourceIndex::Stand];
    const auto& stand1 = player_->actionResources[ActionResourceIndex::Stand1];
    // Matching the look name against the one parsed from the template shows that the loader took
    // this template. The maxima and both stand images are checked again because a well-formed file
    // can still lead to a character that cannot be shown.
    if (player_->NPCIni != npcIni || player_->Level < 1 || player_->lifeMax() < 1 || player_->thewMax() < 1 ||
        player_->manaMax() < 1 || !stand.image || !stand1.image) {
        baseline.reason = "Editor-run player template did not initialize runnable attributes and stand resources";
        return baseline;
    }
    baseline.prepared = true;
    return baseline;
}

bool GameManager::applyTargetVariable(const std::string& variable, std::int32_t value)
{
    // Recorded before any work, as in the other steps, so that a throw from the lines below is
    // reported under this step's row.
    editorRunStep_ = 0;
    if (variable.empty() || !variableList_)
        return false;
    variableList_->ensureStore();
    variableList_->setInt(variable, value);
    return true;
}

// With a bound root, a failed read or load ends the step. Without one the step falls back to an
// empty world and still succeeds, unless world loading itself is absent.
bool GameManager::applyTargetMap(const EditorRun::ResolvedTargetFile& file)
{
    using namespace game_editor_run_detail;
    editorRunStep_ = 1;
    const std::vector<EditorRun::SearchRoot>& roots = editorRunScene_->searchRoots;
    if (!worldLoading_)
        return false;
    if (hasRoot(file)) {
        if (file.rootIndex >= roots.size())
            return false;
        EditorRunRootReads::Read read = EditorRunRootReads::readExactRoot(roots[file.rootIndex], file.relativePath, "map");
        if (read.status != ReaderStatus::Ok ||
            !worldLoading_->loadMapFromEditorRunBytes(file.relativePath, std::move(read.bytes), true))
            return false;
        // Raised only after the load succeeded, so a refused map does not make the caller discard
        // the world.
        editorRunMapChanged_ = true;
        return true;
    }
    EditorRunRootReads::Read read = EditorRunRootReads::readFromRoots(roots, file.relativePath, "map");
    // More lenient than the list steps: not only a missing map but also an unreadable one, or one
    // the loader rejects, ends in the empty map below.
    if (read.status == ReaderStatus::Ok &&
        worldLoading_->loadMapFromEditorRunBytes(file.relativePath, std::move(read.bytes), true)) {
        editorRunMapChanged_ = true;
        return true;
    }
    logMessage("GameManager: editor-run MAP resource is unavailable; using an empty map path=%s\n",
               file.relativePath.c_str());
    // The empty map has to be made by hand, because no loader runs on this path: without these
    // steps the characters, objects and traps of whatever was there before would remain on it.
    if (map_)
        map_->freeResource();
    if (effectManager_)
        effectManager_->removeFinishedEffects();
    if (npcManager_)
        npcManager_->clearKeepingPartners(true);
    if (objectManager_)
        objectManager_->clear();
    if (traps_)
        traps_->releaseIni();
    if (global_) {
        // The names go together with the contents, so the global state does not point at a map or
        // lists that are no longer loaded.
        global_->mapName.clear();
        global_->npcListFile.clear();
        global_->objectListFile.clear();
    }
    // Clearing counts as a change too, so a later failing step still has this world discarded.
    editorRunMapChanged_ = true;
    return true;
}

// The shared list helper chooses the bytes and this step supplies the two ways to commit them: the
// list found, or an empty one. Both go through world loading, hence the check before anything is
// read.
bool GameManager::applyTargetNpcList(const EditorRun::ResolvedTargetFile& file)
{
    editorRunStep_ = 2;
    if (!worldLoading_)
        return false;
    return game_editor_run_detail::applyTargetList(
        file, editorRunScene_->searchRoots, "NPC",
        "ScriptAPI: editor-run NPC resource is missing; using an empty NPC list %s\n",
        [this](const std::string& listName, std::vector<std::uint8_t> bytes) {
            return worldLoading_->loadNPCFromEditorRunBytes(listName, std::move(bytes));
        },
        [this] { return worldLoading_->loadEmptyEditorRunNpcList(); });
}

// Same course as the character list step, with the object loaders; a failed commit of the empty
// list fails the step as well.
bool GameManager::applyTargetObjectList(const EditorRun::ResolvedTargetFile& file)
{
    editorRunStep_ = 3;
    if (!worldLoading_)
        return false;
    return game_editor_run_detail::applyTargetList(
        file, editorRunScene_->searchRoots, "object",
        "ScriptAPI: editor-run object resource is missing; using an empty object list %s\n",
        [this](const std::string& listName, std::vector<std::uint8_t> bytes) {
            return worldLoading_->loadObjectFromEditorRunBytes(listName, std::move(bytes));
        },
        [this] { return worldLoading_->loadEmptyEditorRunObjectList(); });
}

bool GameManager::applyTargetPlayerPosition(std::int32_t tileX, std::int32_t tileY)
{
    using namespace game_editor_run_detail;
    editorRunStep_ = 4;
    // A bound map makes the position binding: a tile that cannot be committed fails the step. On
    // the lenient path the same refusal is only logged, since the map may be the empty one.
    if (hasRoot(editorRunScene_->files.map))
        return PlayerOperations::commitEditorRunPlayerPosition(*this, tileX, tileY);
    // Without a prepared player there is nobody to place, so the step counts as done.
    if (!editorRunPlayerBaseline_) {
        logMessage("GameManager: editor-run player position was skipped because the player resource is empty\n");
        return true;
    }
    if (!PlayerOperations::commitEditorRunPlayerPosition(*this, tileX, tileY))
        logMessage("GameManager: editor-run player position is unavailable for the current map; continuing\n");
    return true;
}

EditorRun::EntryScriptOutcome GameManager::runTargetEntryScript(const EditorRun::ResolvedTargetFile& file)
{
    using namespace game_editor_run_detail;
    editorRunStep_ = 5;
    // Holds the running flag from here to the return, across the read and each early exit, and
    // restores it even if the script throws.
    const EntryScriptRunningScope scriptScope(scriptRunning_);
    const std::vector<EditorRun::SearchRoot>& roots = editorRunScene_->searchRoots;
    EditorRunRootReads::Read read;
    if (hasRoot(file)) {
        // The outcome lists status, line, column and message; line and column stay 0 for failures
        // that happen before the script runs.
        if (file.rootIndex >= roots.size())
            return {1, 0, 0, "Editor-run entry script prepared root is unavailable"};
        read = EditorRunRootReads::readExactRoot(roots[file.rootIndex], file.relativePath, "script");
    } else {
        read = EditorRunRootReads::readFromRoots(roots, file.relativePath, "script");
        // Comes before the check for the script runtime, so a missing script ends with the default
        // outcome even when there is no runtime to run it.
        if (read.status == ReaderStatus::NotFound) {
            logMessage("ScriptAPI: editor-run entry script is missing; using an empty script %s\n",
                       file.relativePath.c_str());
            return {};
        }
    }
    if (!script_)
        return {1, 0, 0, "Editor-run script runtime is unavailable"};
    // The size is checked here because the bytes go straight to the runtime as a source, without
    // passing through a file load of the script class.
    if (read.status != ReaderStatus::Ok || read.bytes.size() > Script::kMaxFileBytes)
        return {1, 0, 0, "Editor-run entry script could not be read"};
    // The root is dereferenced only after the status was found good. The trace origin is built
    // from it first, and then the bytes are moved in, so read.bytes must not be used after this
    // point.
    ScriptTraceOrigin source = traceOriginOf(*read.root, file.relativePath);
    source.bytes = std::move(read.bytes);
    const ScriptRunResult run = script_->runTracedSource(source, 0, true);
    // The script's own status, position and message are passed on unchanged, so a script error can
    // be reported with the place where it happened.
    return {run.status, static_cast<std::int32_t>(run.line), static_cast<std::int32_t>(run.column), run.message};
}
