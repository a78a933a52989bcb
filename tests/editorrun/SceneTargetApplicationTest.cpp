/*
 * Checks that a scene target is first turned into a set of prepared file references and then
 * applied to a game through callbacks. prepareTargetFiles makes the references, and
 * applySceneTarget compares them with the target, looks for the callbacks it needs and then calls
 * these in a fixed order until one refuses. RecordingGame stands in for the game: its callbacks
 * write each call into one list, so a row of the table can compare the result as well as the steps
 * that really ran. The callbacks point back into the RecordingGame, which therefore has to outlive
 * them.
 */
#include "editorrun/SceneTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using EditorRun::DescriptorTarget;
using EditorRun::EntryScriptOutcome;
using EditorRun::kAnySearchRoot;
using EditorRun::PreparedSceneTarget;
using EditorRun::ResolvedTargetFile;
using EditorRun::SceneApplicationResult;
using EditorRun::SceneTargetCallbacks;
using EditorRun::TargetFileKind;

// A target with every file named, so that each step has something to do. The variables are written
// b before a, while the expected calls begin with a, so the tests notice if the variables are no
// longer applied by name.
DescriptorTarget fullTarget()
{
    DescriptorTarget target;
    target.map = "maps/Town.map";
    target.npc = "npc/town.npc";
    target.object = "obj/town.obj";
    target.entryScript = "scripts/start.lua";
    target.playerPosition = {12, -3};
    target.integerVariables = {{"b", 2}, {"a", 1}};
    return target;
}

TEST(PreparedTargetFiles, AlwaysAMapAndOnlyTheNamedOtherFiles)
{
    DescriptorTarget target;
    const PreparedSceneTarget empty = EditorRun::prepareTargetFiles(target);
    // The map entry exists even for an empty text and then holds an empty path, whereas the npc,
    // object and script entries are left unset.
    EXPECT_EQ(empty.map, (ResolvedTargetFile{TargetFileKind::MapFile, "", kAnySearchRoot}));
    // Fixes the number itself. The comparison above uses the same constant on both sides and would
    // still pass if its value changed.
    EXPECT_EQ(empty.map.rootIndex, 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_FALSE(empty.npc);
    EXPECT_FALSE(empty.object);
    EXPECT_FALSE(empty.entryScript);

    const PreparedSceneTarget full = EditorRun::prepareTargetFiles(fullTarget());
    EXPECT_EQ(full.map, (ResolvedTargetFile{TargetFileKind::MapFile, "maps/Town.map", kAnySearchRoot}));
    EXPECT_EQ(full.npc, (ResolvedTargetFile{TargetFileKind::NpcFile, "npc/town.npc", kAnySearchRoot}));
    EXPECT_EQ(full.object, (ResolvedTargetFile{TargetFileKind::ObjectFile, "obj/town.obj", kAnySearchRoot}));
    EXPECT_EQ(full.entryScript,
              (ResolvedTargetFile{TargetFileKind::EntryScriptFile, "scripts/start.lua", kAnySearchRoot}));
}

// Callbacks that record each call, fail at the named steps and run the
// entry script to the given outcome.
struct RecordingGame {
    // Holds the short step names, such as "var a" or "map", not the recorded call texts. The entry
    // script ignores this set, because it answers with an outcome instead of a bool.
    std::set<std::string> failing;
    EntryScriptOutcome script;
    std::vector<std::string> calls;

    // The lambdas capture this, so they keep recording into this very object. Copying or moving
    // the game afterwards would leave them tied to the old one.
    SceneTargetCallbacks callbacks()
    {
        SceneTargetCallbacks result;
        // The value goes into the recorded text but not into the name used for refusing: the call
        // is kept as "var a=1", while a row refuses it with "var a".
        result.setIntegerVariable = [this](const std::string& name, std::int32_t value) {
            return step("var " + name + "=" + std::to_string(value), "var " + name);
        };
        result.loadMap = [this](const ResolvedTargetFile& file) { return step("map " + file.relativePath, "map"); };
        result.loadNpc = [this](const ResolvedTargetFile& file) { return step("npc " + file.relativePath, "npc"); };
        result.loadObject = [this](const ResolvedTargetFile& file) {
            return step("object " + file.relativePath, "object");
        };
        result.placePlayer = [this](std::int32_t x, std::int32_t y) {
            return step("player " + std::to_string(x) + "," + std::to_string(y), "player");
        };
        result.runEntryScript = [this](const ResolvedTargetFile& file) {
            calls.push_back("script " + file.relativePath);
            return script;
        };
        return result;
    }

    // Records the call before deciding whether it fails, so a refused step is still the last entry
    // in the list. That is why the row with the refused map expects three calls, not two.
    bool step(std::string call, const std::string& name)
    {
        calls.push_back(std::move(call));
        return failing.count(name) == 0;
    }
};

// The full order of application for fullTarget(): variables by name, map, npc, object, player,
// script. The counts given to firstCalls depend on these positions.
const std::vector<std::string> kAllCalls = {"var a=1",    "var b=2", "map maps/Town.map", "npc npc/town.npc",
                                            "object obj/town.obj", "player 12,-3", "script scripts/start.lua"};

// The beginning of the full order, up to and including the refused step: firstCalls(4) ends with
// the npc. The count must not exceed the size of kAllCalls, or the end iterator would lie outside
// the vector.
std::vector<std::string> firstCalls(std::size_t count)
{
    return {kAllCalls.begin(), kAllCalls.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(SceneTargetApplication, AppliesInOrderAndStopsAtTheFirstFailure)
{
    // The target and the prepared files come from two separate fullTarget() calls, so a row can
    // alter one and leave the other as it was. The callbacks are filled in later, once the game
    // they point to has its final address.
    struct Setup {
        DescriptorTarget target = fullTarget();
        PreparedSceneTarget prepared = EditorRun::prepareTargetFiles(fullTarget());
        RecordingGame game;
        SceneTargetCallbacks callbacks;
    };
    const struct {
        const char* what;
        // Runs after the callbacks are installed, so it can set one to null. Changes to
        // game.failing or game.script still count, because the callbacks read these when they are
        // called.
        std::function<void(Setup&)> change;
        // Written as status, code, field, path, message, line, column. Empty braces mean success.
        SceneApplicationResult expected;
        // An empty list shows that a mismatch or a missing callback was noticed before anything
        // was applied to the game. The script rows expect the full list, since the script is the
        // last step.
        std::vector<std::string> calls;
    } cases[] = {
        {"everything applies", [](Setup&) {}, {}, kAllCalls},
        {"the prepared npc differs in letter case",
         [](Setup& s) { s.prepared.npc->relativePath = "npc/Town.npc"; },
         {1, "editor_run.target.prepared_mismatch", "target", "",
          "Editor-run scene target does not match its prepared target", 0, 0},
         {}},
        {"the prepared map differs by one byte", [](Setup& s) { s.prepared.map.relativePath = "maps/Town.map "; },
         {1, "editor_run.target.prepared_mismatch", "target", "",
          "Editor-run scene target does not match its prepared target", 0, 0},
         {}},
        {"the prepared script has the object kind",
         [](Setup& s) { s.prepared.entryScript->kind = TargetFileKind::ObjectFile; },
         {1, "editor_run.target.prepared_mismatch", "target", "",
          "Editor-run scene target does not match its prepared target", 0, 0},
         {}},
        {"an object was prepared for an empty text", [](Setup& s) { s.target.object.clear(); },
         {1, "editor_run.target.prepared_mismatch", "target", "",
          "Editor-run scene target does not match its prepared target", 0, 0},
         {}},
        {"no npc loader for an npc", [](Setup& s) { s.callbacks.loadNpc = nullptr; },
         {2, "editor_run.target.runtime_unavailable", "target", "",
          "Editor-run scene target runtime callback is unavailable", 0, 0},
         {}},
        {"no variable setter without variables",
         [](Setup& s) {
             // With no variables left the setter would have nothing to do, yet its absence is
             // still an error. Unlike the npc, object and script callbacks, it is required
             // whatever the target contains.
             s.target.integerVariables.clear();
             s.callbacks.setIntegerVariable = nullptr;
         },
         {2, "editor_run.target.runtime_unavailable", "target", "",
          "Editor-run scene target runtime callback is unavailable", 0, 0},
         {}},
        {"no player callback", [](Setup& s) { s.callbacks.placePlayer = nullptr; },
         {2, "editor_run.target.runtime_unavailable", "target", "",
          "Editor-run scene target runtime callback is unavailable", 0, 0},
         {}},
        {"only variables, map and player without their three callbacks",
         [](Setup& s) {
             s.target.npc.clear();
             s.target.object.clear();
             s.target.entryScript.clear();
             // Has to be prepared again after the three texts are cleared. The earlier files still
             // contain npc, object and script entries, and the run would end as a prepared
             // mismatch before reaching the callback check.
             s.prepared = EditorRun::prepareTargetFiles(s.target);
             s.callbacks.loadNpc = nullptr;
             s.callbacks.loadObject = nullptr;
             s.callbacks.runEntryScript = nullptr;
         },
         {},
         {"var a=1", "var b=2", "map maps/Town.map", "player 12,-3"}},
        {"variable a refused", [](Setup& s) { s.game.failing = {"var a"}; },
         {4, "editor_run.target.variable_apply_failed", "target.integerVariables.a", "",
          "Editor-run integer variable could not be applied", 0, 0},
         firstCalls(1)},
        {"map refused", [](Setup& s) { s.game.failing = {"map"}; },
         {5, "editor_run.target.map_load_failed", "target.map", "maps/Town.map",
          "Editor-run MAP target could not be loaded", 0, 0},
         firstCalls(3)},
        {"npc refused", [](Setup& s) { s.game.failing = {"npc"}; },
         {6, "editor_run.target.npc_load_failed", "target.npc", "npc/town.npc",
          "Editor-run NPC target could not be loaded", 0, 0},
         firstCalls(4)},
        {"object refused", [](Setup& s) { s.game.failing = {"object"}; },
         {7, "editor_run.target.object_load_failed", "target.object", "obj/town.obj",
          "Editor-run OBJ target could not be loaded", 0, 0},
         firstCalls(5)},
        {"player refused", [](Setup& s) { s.game.failing = {"player"}; },
         {8, "editor_run.target.player_position_failed", "target.playerPosition", "",
          "Editor-run player position and camera could not be applied", 0, 0},
         firstCalls(6)},
        {"script not loaded, no message", [](Setup& s) { s.game.script = {1, 4, 9, ""}; },
         {9, "editor_run.target.script_load_failed", "target.entryScript", "scripts/start.lua",
          "Editor-run entry script could not be loaded", 4, 9},
         kAllCalls},
        {"script not loaded, with message", [](Setup& s) { s.game.script = {1, 1, 2, "syntax error"}; },
         {9, "editor_run.target.script_load_failed", "target.entryScript", "scripts/start.lua", "syntax error", 1, 2},
         kAllCalls},
        {"script failed at runtime, with message", [](Setup& s) { s.game.script = {2, 7, 3, "attempt to call nil"}; },
         {10, "editor_run.target.script_runtime_failed", "target.entryScript", "scripts/start.lua",
          "attempt to call nil", 7, 3},
         kAllCalls},
        {"script failed at runtime, no message", [](Setup& s) { s.game.script = {-1, 0, 0, ""}; },
         {10, "editor_run.target.script_runtime_failed", "target.entryScript", "scripts/start.lua",
          "Editor-run entry script failed at runtime", 0, 0},
         kAllCalls},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // A new setup for each row, so recorded calls, refused steps and removed callbacks do not
        // carry over to the next one.
        Setup setup;
        setup.callbacks = setup.game.callbacks();
        row.change(setup);
        const SceneApplicationResult result = EditorRun::applySceneTarget(setup.target, setup.prepared, setup.callbacks);
        // Compared member by member, so that a failing row tells which part of the result differs.
        EXPECT_EQ(result.status, row.expected.status);
        EXPECT_EQ(result.code, row.expected.code);
        EXPECT_EQ(result.field, row.expected.field);
        EXPECT_EQ(result.path, row.expected.path);
        EXPECT_EQ(result.message, row.expected.message);
        EXPECT_EQ(result.line, row.expected.line);
        EXPECT_EQ(result.column, row.expected.column);
        EXPECT_EQ(setup.game.calls, row.calls);
    }
}

TEST(SceneTargetApplication, LetsACallbackExceptionOutAndRunsNothingAfterIt)
{
    const DescriptorTarget target = fullTarget();
    const PreparedSceneTarget prepared = EditorRun::prepareTargetFiles(target);
    RecordingGame game;
    SceneTargetCallbacks callbacks = game.callbacks();
    // Replaces the recording loader, so it has to add its own entry to the list. The return type
    // is spelled out because a body that only throws would otherwise be deduced as void and not
    // fit a callback returning bool.
    callbacks.loadNpc = [&game](const ResolvedTargetFile&) -> bool {
        game.calls.push_back("npc throws");
        throw std::runtime_error("npc list broken");
    };
    EXPECT_THROW(EditorRun::applySceneTarget(target, prepared, callbacks), std::runtime_error);
    // The object, player and script steps are absent: the exception leaves applySceneTarget at
    // once and is not turned into a result with a status.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"var a=1", "var b=2", "map maps/Town.map", "npc throws"}));
}

}  // namespace
