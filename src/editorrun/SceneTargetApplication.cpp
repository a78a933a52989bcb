/*
 * Applies a prepared scene target through the game's callbacks and reports the first failure as a
 * status number, a code and the descriptor field concerned. Two checks run before the game is
 * touched: the prepared files must agree with the descriptor's texts, and the callbacks this
 * target needs must be set. The steps after them rely on both checks and call the callbacks
 * untested. A failing step leaves the earlier ones in effect, since nothing here undoes them.
 */
#include "SceneTarget.h"

#include <utility>

namespace EditorRun {
namespace {

// The map is compared directly because it is a plain member: an empty map text still needs a
// MapFile entry, with an empty path. The other three may be absent and go through
// matchesPreparedFile. rootIndex is not compared, so a file bound to one search root matches as
// well.
bool matchesPreparedTarget(const DescriptorTarget& target, const PreparedSceneTarget& prepared)
{
    return prepared.map.kind == TargetFileKind::MapFile && prepared.map.relativePath == target.map &&
           matchesPreparedFile(target.npc, TargetFileKind::NpcFile, prepared.npc) &&
           matchesPreparedFile(target.object, TargetFileKind::ObjectFile, prepared.object) &&
           matchesPreparedFile(target.entryScript, TargetFileKind::EntryScriptFile, prepared.entryScript);
}

// Calling an empty std::function throws, so a missing callback has to be found before the first
// step changes anything. setIntegerVariable is required even when the target has no variables. The
// optional loaders are judged by the descriptor's texts while the steps test the prepared files;
// the two agree only because matchesPreparedTarget has passed first.
bool hasNeededCallbacks(const DescriptorTarget& target, const SceneTargetCallbacks& callbacks)
{
    return callbacks.setIntegerVariable && callbacks.loadMap && callbacks.placePlayer &&
           (target.npc.empty() || callbacks.loadNpc) && (target.object.empty() || callbacks.loadObject) &&
           (target.entryScript.empty() || callbacks.runEntryScript);
}

}  // namespace

// Overwrites all seven fields, so nothing of an earlier result survives; a call without a position
// resets line and column to 0.
void SceneApplicationResult::set(std::int32_t newStatus, std::string newCode, std::string newField,
                                 std::string newPath, std::string newMessage, std::int32_t newLine,
                                 std::int32_t newColumn)
{
    status = newStatus;
    code = std::move(newCode);
    field = std::move(newField);
    path = std::move(newPath);
    message = std::move(newMessage);
    line = newLine;
    column = newColumn;
}

SceneApplicationResult applySceneTarget(const DescriptorTarget& target, const PreparedSceneTarget& prepared,
                                        const SceneTargetCallbacks& callbacks)
{
    SceneApplicationResult result;
    if (!matchesPreparedTarget(target, prepared)) {
        result.set(1, "editor_run.target.prepared_mismatch", "target", "",
                   "Editor-run scene target does not match its prepared target");
        return result;
    }
    if (!hasNeededCallbacks(target, callbacks)) {
        result.set(2, "editor_run.target.runtime_unavailable", "target", "",
                   "Editor-run scene target runtime callback is unavailable");
        return result;
    }
    // With variables a and b, a refusal of b returns status 4 and field
    // "target.integerVariables.b", and a stays set.
    for (const auto& [name, value] : target.integerVariables) {
        if (!callbacks.setIntegerVariable(name, value)) {
            result.set(4, "editor_run.target.variable_apply_failed", "target.integerVariables." + name, "",
                       "Editor-run integer variable could not be applied");
            return result;
        }
    }
    if (!callbacks.loadMap(prepared.map)) {
        result.set(5, "editor_run.target.map_load_failed", "target.map", prepared.map.relativePath,
                   "Editor-run MAP target could not be loaded");
        return result;
    }
    // An absent file skips the step and is not a failure; the test must come first because loadNpc
    // may be empty in that case.
    if (prepared.npc && !callbacks.loadNpc(*prepared.npc)) {
        result.set(6, "editor_run.target.npc_load_failed", "target.npc", prepared.npc->relativePath,
                   "Editor-run NPC target could not be loaded");
        return result;
    }
    if (prepared.object && !callbacks.loadObject(*prepared.object)) {
        result.set(7, "editor_run.target.object_load_failed", "target.object", prepared.object->relativePath,
                   "Editor-run OBJ target could not be loaded");
        return result;
    }
    if (!callbacks.placePlayer(target.playerPosition[0], target.playerPosition[1])) {
        result.set(8, "editor_run.target.player_position_failed", "target.playerPosition", "",
                   "Editor-run player position and camera could not be applied");
        return result;
    }
    if (prepared.entryScript) {
        EntryScriptOutcome outcome = callbacks.runEntryScript(*prepared.entryScript);
        if (outcome.status == 1) {
            result.set(9, "editor_run.target.script_load_failed", "target.entryScript",
                       prepared.entryScript->relativePath,
                       outcome.message.empty() ? "Editor-run entry script could not be loaded"
                                               : std::move(outcome.message),
                       outcome.line, outcome.column);
        } else if (outcome.status != 0) {
            result.set(10, "editor_run.target.script_runtime_failed", "target.entryScript",
                       prepared.entryScript->relativePath,
                       outcome.message.empty() ? "Editor-run entry script failed at runtime"
                                               : std::move(outcome.message),
                       outcome.line, outcome.column);
        }
    }
    return result;
}

}  // namespace EditorRun
