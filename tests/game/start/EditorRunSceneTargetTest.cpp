// The editor run's scene target applied by the game manager of a live test
// world: the steps' tolerance of files no root holds, roots out of range,
// a step that throws (named by the step that was running, the world
// discarded once the map step changed it), and the player templates that
// cannot give a runnable player.
#include "SampleCollection.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "characters/SamplePlayerSave.h"

#include "game/GameManager.h"
#include "npc/records/NPCActionResource.h"
#include "platform/routing/RoutingState.h"
#include "player/core/Player.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace EditorRunSceneTargetTests {
namespace {

using EditorRun::kAnySearchRoot;
using EditorRun::ResolvedTargetFile;
using EditorRun::SceneApplicationResult;
using EditorRun::TargetFileKind;

// The game manager with steps that record their calls and throw at the
// step the test names (after the real step ran).
class SteppedWorld : public GameManager {
public:
    using GameManager::GameManager;

    // Step number to throw at: 0 variable, 1 map, 2 npc, 3 object, 4 position, 5 entry script. The
    // default -1 matches no step, so the world then behaves like the plain game manager and merely
    // records.
    int throwAt = -1;
    // Picks what is thrown: false throws a std::runtime_error, true throws a plain int, which no
    // handler for std::exception can catch.
    bool throwUnknown = false;
    // Each override adds its entry before it runs the base step, so a step that throws or fails is
    // still listed, and the entries stand in the order in which the steps were started.
    std::vector<std::string> calls;

protected:
    bool applyTargetVariable(const std::string& variable, std::int32_t value) override
    {
        calls.push_back("variable " + variable);
        // The base call is an argument, so it has finished before after() is entered: a throw at
        // this step leaves a variable that has already been set. The step runs once per variable,
        // so throwAt 0 ends the run at the first of them.
        return after(0, GameManager::applyTargetVariable(variable, value));
    }
    bool applyTargetMap(const ResolvedTargetFile& file) override
    {
        calls.push_back("map");
        return after(1, GameManager::applyTargetMap(file));
    }
    bool applyTargetNpcList(const ResolvedTargetFile& file) override
    {
        calls.push_back("npc");
        return after(2, GameManager::applyTargetNpcList(file));
    }
    bool applyTargetObjectList(const ResolvedTargetFile& file) override
    {
        calls.push_back("object");
        return after(3, GameManager::applyTargetObjectList(file));
    }
    bool applyTargetPlayerPosition(std::int32_t tileX, std::int32_t tileY) override
    {
        calls.push_back("position");
        return after(4, GameManager::applyTargetPlayerPosition(tileX, tileY));
    }
    EditorRun::EntryScriptOutcome runTargetEntryScript(const ResolvedTargetFile& file) override
    {
        calls.push_back("script");
        // The outcome is kept in a local because after() passes on nothing but a bool. Its answer
        // is dropped here, and the call is made for the throw alone.
        EditorRun::EntryScriptOutcome outcome = GameManager::runTargetEntryScript(file);
        after(5, true);
        return outcome;
    }

private:
    // Hands the step's own answer back unchanged unless this is the step to break. With throwAt 2,
    // steps 0 and 1 return what the base gave, and step 2 throws whatever its base answered.
    bool after(int step, bool answer) const
    {
        if (step != throwAt)
            return answer;
        if (throwUnknown)
            throw 5;
        // The text comes back in the result's message, after "Editor-run scene callback threw: ",
        // so the exception test depends on this wording.
        throw std::runtime_error("step broke");
    }
};

// A scene with npc, object and entry script files, roots made by the test.
EditorRunSceneSetup fullScene()
{
    EditorRunSceneSetup setup;
    setup.target.map = "map/nowhere.map";
    setup.target.npc = "ini/save/nowhere.npc";
    setup.target.object = "ini/save/nowhere.obj";
    setup.target.entryScript = "script/editor/entry.lua";
    // Listed with zeta first although the tests expect alpha to be applied first, so the order
    // written here is not the order of the steps.
    setup.target.integerVariables = {{"zeta", 2}, {"alpha", 1}};
    // Has to follow the target paths above, since the file entries are made from them. Tests then
    // change the rootIndex of single entries to point a file at a given root.
    setup.files = EditorRun::prepareTargetFiles(setup.target);
    return setup;
}

// Building the world is kept out of SetUp: a test first changes `scene`, writes files into the
// root, and then calls start(). Tests that loop over rows end each world themselves with the base
// TearDown and start the next one under the same installed layout.
class EditorRunSceneTargetTest : public TestSupport::ScriptWorldTest {
protected:
    // Leaves out the base SetUp on purpose, since that would build the world before the test has
    // changed the scene. start() calls it instead.
    void SetUp() override
    {
        scene = fullScene();
        EditorRun::SearchRoot root;
        root.kind = EditorRun::SearchRootKind::ActivePack;
        root.rootPath = roots.path() / "pack";
        // The root exists but is empty, so the scene's files are found nowhere until a test writes
        // them.
        std::filesystem::create_directories(root.rootPath);
        scene.searchRoots.push_back(root);
        installLayout();
    }
    // The world goes first because it was built over the layout, and the layout is reset once
    // nothing uses it. After a looping test the base TearDown runs here a second time, with the
    // world already gone.
    void TearDown() override
    {
        TestSupport::ScriptWorldTest::TearDown();
        File::resetEditorRunLayout();
    }

    // The world for `scene` as the test left it.
    SteppedWorld& start()
    {
        // The base SetUp builds the world with the factory from worldOptions(), which makes a
        // SteppedWorld. The cast below relies on that: if the factory made another class, the cast
        // would still compile and the behaviour would be undefined.
        TestSupport::ScriptWorldTest::SetUp();
        return static_cast<SteppedWorld&>(world->game());
    }
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // The factory captures a copy, so it doesn't depend on the fixture's member, and changes
        // made to `scene` after start() do not reach a world that already stands.
        const EditorRunSceneSetup setup = scene;
        options.make = [setup](GameManager::ChildFactories factories) {
            return std::make_shared<SteppedWorld>(ScriptLibraryProfile::Standard, nullptr, setup,
                                                  std::move(factories));
        };
        return options;
    }

    // Writes below the first search root, so the scene must still have one. The temporary stream
    // is closed at the end of its statement, and the file is complete before the test goes on.
    void writeInRoot(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = scene.searchRoots[0].rootPath / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes as given: "\r\n" is not turned into "\r\r\n" on Windows, and
        // a NUL in the text is written too.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // An installed layout over folders of its own, as a session has: the
    // player baseline needs one.
    void installLayout()
    {
        // The four folders are made before the request names them. The diagnostics, log and trace
        // files below all lie in "out".
        for (const char* folder : {"overlay", "save", "application-state", "out"})
            std::filesystem::create_directories(outputs / folder);
        File::EditorRunLayoutRequest request;
        request.overlayRoot = (outputs / "overlay").string();
        request.saveRoot = (outputs / "save").string();
        request.applicationStateRoot = (outputs / "application-state").string();
        request.outputRoot = (outputs / "out").string();
        request.diagnosticsPath = (outputs / "out/diagnostics.jsonl").string();
        request.logPath = (outputs / "out/game.log").string();
        request.tracePath = (outputs / "out/trace.jsonl").string();
        // A failure returns from this helper alone, not from its caller. As it is fatal and
        // happens during SetUp, gtest still skips the test body.
        ASSERT_TRUE(File::installEditorRunLayout(request));
    }

    // Captures stderr for the application alone, so `log` holds no lines from building the world.
    // Each call replaces the text of the one before.
    SceneApplicationResult apply(SteppedWorld& game)
    {
        testing::internal::CaptureStderr();
        SceneApplicationResult result = game.applyEditorRunSceneTarget();
        log = testing::internal::GetCapturedStderr();
        return result;
    }

    // Read when start() builds the world, so it must have its final form by then.
    EditorRunSceneSetup scene;
    // Holds the pack that the scene is read from. What the session writes goes to `outputs`, so a
    // written file can't be mistaken for one found in a root.
    TestSupport::TempDir roots;
    TestSupport::TempDir outputs;
    std::string log;
};

TEST_F(EditorRunSceneTargetTest, SceneWhoseFilesNoRootHoldsRunsOnAnEmptyWorld)
{
    SteppedWorld& game = start();
    const SceneApplicationResult result = apply(game);
    EXPECT_EQ(result.status, 0) << result.code << " " << result.message;
    // Missing files do not shorten the run: all six kinds of step are still called, variables
    // first and the entry script last.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"variable alpha", "variable zeta", "map", "npc", "object",
                                                    "position", "script"}));
    EXPECT_EQ(game.variableList()->getInt("alpha"), 1);
    EXPECT_EQ(game.variableList()->getInt("zeta"), 2);
    // These are fragments, matched anywhere in the log. The first has nothing after "path="
    // because no template was found that could be named.
    for (const char* line :
         {"GameManager: editor-run player resource is unavailable; continuing without a player baseline path= "
          "reason=Editor-run player template is missing",
          "GameManager: editor-run MAP resource is unavailable; using an empty map path=map/nowhere.map",
          "ScriptAPI: editor-run NPC resource is missing; using an empty NPC list ini/save/nowhere.npc",
          "ScriptAPI: editor-run object resource is missing; using an empty object list ini/save/nowhere.obj",
          "GameManager: editor-run player position was skipped because the player resource is empty",
          "ScriptAPI: editor-run entry script is missing; using an empty script script/editor/entry.lua"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_FALSE(game.isScriptRunning());
}

// A file that no root holds is tolerated, but an index that points past the list of roots is an
// error. Each row breaks one file and leaves the others merely missing, so the status names the
// broken step: 6 for the NPC file, for instance, means that the variables and the map got through.
TEST_F(EditorRunSceneTargetTest, RootIndexOutsideTheRootsFailsItsStep)
{
    struct Row {
        TargetFileKind kind;
        std::int32_t status;
        std::string message;
    };
    const Row rows[] = {
        {TargetFileKind::NpcFile, 6, "Editor-run NPC target could not be loaded"},
        {TargetFileKind::ObjectFile, 7, "Editor-run OBJ target could not be loaded"},
        {TargetFileKind::EntryScriptFile, 9, "Editor-run entry script prepared root is unavailable"},
    };
    for (const Row& row : rows) {
        // Built afresh for each row, or the index set for the row before would stay in place and
        // fail its step first.
        scene = fullScene();
        // With no roots left, the indexes 0, 3 and 1 used below are all out of range.
        scene.searchRoots.clear();
        if (row.kind == TargetFileKind::NpcFile)
            scene.files.npc->rootIndex = 0;
        if (row.kind == TargetFileKind::ObjectFile)
            scene.files.object->rootIndex = 3;
        if (row.kind == TargetFileKind::EntryScriptFile)
            scene.files.entryScript->rootIndex = 1;
        SteppedWorld& game = start();
        const SceneApplicationResult result = apply(game);
        EXPECT_EQ(result.status, row.status) << result.code;
        EXPECT_EQ(result.message, row.message);
        EXPECT_FALSE(game.isScriptRunning());
        // Ends this row's world so that the next start() can build one from the changed scene.
        TestSupport::ScriptWorldTest::TearDown();
    }
}

TEST_F(EditorRunSceneTargetTest, StepThatThrowsIsNamedByTheStepAndDiscardsAChangedWorld)
{
    struct Row {
        int step;
        std::int32_t status;
        std::string code;
        std::string field;
    };
    // The status is the step number plus 4 for steps 0 to 4. The entry script breaks the pattern
    // with 10, since 9 is its status when the prepared root is unavailable.
    const Row rows[] = {
        {0, 4, "editor_run.target.variable_exception", "variables"},
        {1, 5, "editor_run.target.map_exception", "target.map"},
        {2, 6, "editor_run.target.npc_exception", "target.npc"},
        {3, 7, "editor_run.target.object_exception", "target.object"},
        {4, 8, "editor_run.target.position_exception", "target.player"},
        {5, 10, "editor_run.target.entry_script_exception", "target.entry_script"},
    };
    // Six steps times two kinds of exception make twelve worlds. Status, code and field must be
    // the same for both kinds, and the message alone tells them apart.
    for (const bool unknown : {false, true}) {
        for (const Row& row : rows) {
            SteppedWorld& game = start();
            // Set on the finished world and before apply(), so nothing can throw while the world
            // is being built.
            game.throwAt = row.step;
            game.throwUnknown = unknown;
            const SceneApplicationResult result = apply(game);
            EXPECT_EQ(result.status, row.status) << row.step;
            EXPECT_EQ(result.code, row.code) << row.step;
            EXPECT_EQ(result.field, row.field) << row.step;
            EXPECT_EQ(result.message, unknown ? "Editor-run scene callback threw an unknown exception"
                                              : "Editor-run scene callback threw: step broke")
                << row.step;
            // The map step (1) is the first to change the world.
            const bool discarded =
                log.find("ScriptAPI: editor-run scene commit may have partially changed the live world") !=
                std::string::npos;
            // False for step 0 and true for steps 1 to 5. A throw at the map step counts as a
            // change because the base step has already run by then.
            EXPECT_EQ(discarded, row.step >= 1) << row.step << "\n" << log;
            EXPECT_FALSE(game.isScriptRunning()) << row.step;
            TestSupport::ScriptWorldTest::TearDown();
        }
    }
}

// The counterpart of the empty-world test: there a missing player template is just logged, while
// here the map is held by a root and the missing template ends the run with status 3.
TEST_F(EditorRunSceneTargetTest, MapInARootNeedsAPlayerTemplate)
{
    scene.files.map.rootIndex = 0;
    // The text is no real map, which does no harm: the run is refused before the first step, as
    // the empty call list below shows.
    writeInRoot("map/nowhere.map", "not needed");
    SteppedWorld& game = start();
    const SceneApplicationResult result = apply(game);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.code, "editor_run.target.player_initialization_failed");
    EXPECT_EQ(result.field, "target");
    EXPECT_EQ(result.message, "Editor-run player template is missing");
    EXPECT_TRUE(game.calls.empty());
}

TEST_F(EditorRunSceneTargetTest, TemplatesThatGiveNoRunnablePlayerAreRefused)
{
    // The complete baseline that the last row spoils. It ends in "10\r\n", and that row relies on
    // those last four characters.
    const std::string runnable = "[Init]\r\nNpcIni=hero.ini\r\nLevel=1\r\nLifeMax=10\r\nThewMax=10\r\nManaMax=10\r\n";
    struct Row {
        const char* name;
        std::string path;
        std::string bytes;
        std::string reason;
    };
    const std::string noInit = "Editor-run player template does not contain a runnable Init baseline";
    // The NUL row passes its length because a plain literal would end at the NUL: "[Init]" is 6
    // characters, and NUL and x make 8. The last row cuts the 4 characters "10\r\n" off the
    // runnable text and adds "0\r\n", which leaves "ManaMax=0" as its one difference.
    const std::vector<Row> rows = {
        {"empty", "ini/save/player0.ini", "", "Editor-run player template is invalid"},
        {"NUL", "ini/save/player0.ini", std::string("[Init]\0x", 8), "Editor-run player template is invalid"},
        {"no Init", "ini/save/player.ini", "[Other]\r\nNpcIni=hero.ini\r\n", noInit},
        {"NpcIni empty", "ini/save/player0.ini", "[Init]\r\nNpcIni=\r\nLevel=1\r\nLifeMax=1\r\nThewMax=1\r\nManaMax=1\r\n",
         noInit},
        {"ManaMax absent", "ini/save/player0.ini", "[Init]\r\nNpcIni=hero.ini\r\nLevel=1\r\nLifeMax=1\r\nThewMax=1\r\n",
         noInit},
        {"ManaMax 0", "ini/save/player.ini", runnable.substr(0, runnable.size() - 4) + "0\r\n", noInit},
    };
    for (const Row& row : rows) {
        // Rows switch between player0.ini and player.ini. Without this, the file of an earlier row
        // would still lie beside the new one and could be the one that is read.
        std::filesystem::remove_all(scene.searchRoots[0].rootPath / "ini");
        writeInRoot(row.path, row.bytes);
        SteppedWorld& game = start();
        const GameManager::EditorRunPlayerBaseline baseline = game.prepareEditorRunPlayer();
        EXPECT_FALSE(baseline.prepared) << row.name;
        // These templates were found and then refused, which is reported apart from finding none:
        // the path and the reason are filled in although nothing was prepared.
        EXPECT_FALSE(baseline.templateMissing) << row.name;
        EXPECT_EQ(baseline.reason, row.reason) << row.name;
        EXPECT_EQ(baseline.templatePath, row.path) << row.name;
        // player0.ini gives index 0, and player.ini, with no number in its name, gives -1.
        EXPECT_EQ(baseline.playerIndex, row.path == "ini/save/player0.ini" ? 0 : -1) << row.name;
        TestSupport::ScriptWorldTest::TearDown();
    }
}

// Scenes over the sample pack as their one root, routed as a session routes it.
class SampleSceneTargetTest : public EditorRunSceneTargetTest {
protected:
    // The base SetUp installs a layout over the old routing, so it is reset and installed again
    // once the sample roots are set. The scene's root then moves from the empty temporary pack to
    // the sample pack.
    void SetUp() override
    {
        EditorRunSceneTargetTest::SetUp();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot(pack.string() + "/");
        // The layout takes the routing it is installed over.
        File::resetEditorRunLayout();
        installLayout();
        scene.searchRoots[0].rootPath = pack;
    }
    // The base part ends the world and resets the layout first. The saved routing is put back
    // last, so that resetting the layout cannot overwrite it.
    void TearDown() override
    {
        EditorRunSceneTargetTest::TearDown();
        routing.restore();
    }

    // Constructed with the fixture and so before SetUp changes the roots, which lets restore()
    // bring back the routing from before the test.
    const SavedRouting routing;
    const std::filesystem::path pack = TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder;
};

TEST_F(SampleSceneTargetTest, MapRootOutsideTheRootsFailsTheMapStepAfterTheBaseline)
{
    // The scene has one root, at index 0, so 1 is the first index out of range.
    scene.files.map.rootIndex = 1;
    SteppedWorld& game = start();
    const SceneApplicationResult result = apply(game);
    EXPECT_EQ(result.status, 5) << result.message;
    EXPECT_EQ(result.code, "editor_run.target.map_load_failed");
    // The sample pack has a player template, so the run gets past the baseline and sets both
    // variables. The map step is called and fails, and nothing after it is started.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"variable alpha", "variable zeta", "map"}));
}

TEST_F(SampleSceneTargetTest, SamplePlayerTemplateGivesARunnablePlayerFromTheIsolatedSave)
{
    SteppedWorld& game = start();
    const GameManager::EditorRunPlayerBaseline baseline = game.prepareEditorRunPlayer();
    EXPECT_TRUE(baseline.prepared) << baseline.reason;
    EXPECT_EQ(baseline.templatePath, SampleGen::kSamplePlayerSavePath);
    EXPECT_EQ(baseline.isolatedSaveFile, "save/game/player0.ini");
    EXPECT_EQ(baseline.playerIndex, 0);
    EXPECT_EQ(game.currentPlayerIndex(), 0);
    // The baseline names the copy by its path in the session, "save/game/player0.ini". On disk
    // that is below the save root which installLayout() put in `outputs`.
    std::ifstream copy(outputs / "save/game/player0.ini", std::ios::binary);
    std::ifstream original(pack / SampleGen::kSamplePlayerSavePath, std::ios::binary);
    const std::string copied{std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()};
    const std::string templateText{std::istreambuf_iterator<char>(original), std::istreambuf_iterator<char>()};
    // Without this check, two files that could not be opened would both read as empty and pass as
    // equal.
    EXPECT_FALSE(templateText.empty());
    EXPECT_EQ(copied, templateText) << "the isolated save holds the template";
    const Player& player = *game.player();
    EXPECT_FALSE(player.NPCIni.empty());
    // The line end is part of the search, so the player's value must be the whole value in the
    // template and not just the start of a longer one.
    EXPECT_NE(templateText.find("NPCIni=" + player.NPCIni + "\r\n"), std::string::npos) << player.NPCIni;
    EXPECT_TRUE(player.actionResources[ActionResourceIndex::Stand].image);
    EXPECT_TRUE(player.actionResources[ActionResourceIndex::Stand1].image);
}

}  // namespace
}  // namespace EditorRunSceneTargetTests
