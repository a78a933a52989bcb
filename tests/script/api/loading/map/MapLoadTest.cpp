// Map loads with their failure policy: which folder the tile sets come
// from, a failed load that leaves everything as it was, the fresh world
// around a loaded map, the worker's preparation of an asynchronous change,
// and the map-change trace event.
#include "api/loading/LoadStepsFixture.h"
#include "GroundMapFiles.h"

#include "platform/config/Config.h"
#include "platform/editorrun/RuntimeTraceWriter.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "player/core/Player.h"
#include "script/api/loading/map/MapLoadPreparation.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"
#include "world/map/MapPreparation.h"

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <string>
#include <vector>

namespace LoadStepsTest {
namespace {

using Names = std::vector<std::string>;
using GameLoading::LoadingTaskCode::Cancelled;
using GameLoading::LoadingTaskCode::Completed;
using GameLoading::LoadingTaskCode::Failed;

// The key is written M01.map while the tests ask for m01.map, so a lookup that yields "town" also
// shows that keys match in any case.
constexpr const char* kTownTable = "[Init]\r\nM01.map=town\r\n";

// Keeps a copy of each map change it is handed, in order, and answers Queued for other events too
// without recording them, so an empty `changes` means that no map change was traced.
class RecordingMapTrace : public EditorRun::RuntimeTraceWriter {
public:
    EditorRun::RuntimeTraceEnqueueStatus enqueue(EditorRun::RuntimeTraceEvent& event) override
    {
        if (const auto* change = std::get_if<EditorRun::MapChangeEvent>(&event.payload))
            changes.push_back(*change);
        return EditorRun::RuntimeTraceEnqueueStatus::Queued;
    }
    std::vector<EditorRun::MapChangeEvent> changes;
};

// Starts each test from a recognisable old state (names, tile folder, one plain NPC, one partner,
// one object), so both a kept value and a replaced one show. TearDown puts back the automatic-save
// setting, because Config::settings() outlives the test.
class MapLoadTest : public LoadStepsTest {
protected:
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        writePack("map/sub/m01.map", TestSupport::openGroundMapFile());
        // It opens like a map file but ends there, so the load finds the file and fails on its
        // content. "missing.map" covers the other failure, where there is no file at all.
        writePack("map/broken.map", "MAP File Ver 2.00 and nothing more");
        // The three tile folders differ in their frame count: 3 for town, 2 for m01.map, 4 for
        // cave. That number is how firstSetFrames() tells which folder a load really read.
        writePack("mpc/map/town/a.mpc", TestSupport::tileSetFile(3));
        writePack("mpc/map/m01.map/a.mpc", TestSupport::tileSetFile(2));
        writePack("mpc/map/cave/a.mpc", TestSupport::tileSetFile(4));
        writeSave("town.obj", objectList({"chest"}));
        // One NPC of each kind makes the two reset modes distinguishable: KeepPartners leaves
        // "partner" and ClearAll leaves an empty list.
        addNpc("townsman", NPCKind::Plain, {5, 5});
        addNpc("partner", NPCKind::Partner, {6, 6});
        ASSERT_TRUE(api().loadObject("town.obj"));
        state().mapName = "old.map";
        state().npcListFile = "old.npc";
        game().setMapTileFolder("old");
        // A discarded load leaves `running` at 0, so it has to start at another value for the
        // failure tests to see the difference.
        game().running = 1;
        savedAutomaticSave_ = Config::settings().automaticSave;
    }
    void TearDown() override
    {
        Config::settings().automaticSave = savedAutomaticSave_;
        LoadStepsTest::TearDown();
    }

    void writePack(std::string_view path, std::string_view bytes) const
    {
        dir.writeFile("assets/pack/" + std::string(path), bytes);
    }
    // Gives 0 when there are no tile sets or the first one is null. No folder of the fixture has 0
    // frames, so a missing set fails the comparison instead of crashing the test.
    std::size_t firstSetFrames()
    {
        const auto& sets = game().map()->tileSets();
        return sets && (*sets)[0] ? (*sets)[0]->frames.size() : 0;
    }
    // Runs `load` from inside a running script, as the LoadMap command does.
    bool fromScript(const std::function<bool()>& load)
    {
        bool result = false;
        // The command returns no Lua values. The outcome of `load` travels through the captured
        // `result`, which stays false if the script ends before the command is reached.
        world->command("TestMapLoad", [&](lua_State*) {
            result = load();
            return 0;
        });
        EXPECT_EQ(world->run("TestMapLoad()").status, 0);
        return result;
    }
    // Turns on both the player's setting and the flag in the game state, so that a test which then
    // sees no pending autosave knows the load itself decided it.
    void allowAutosave()
    {
        Config::settings().automaticSave = true;
        state().automaticSave = true;
    }

private:
    bool savedAutomaticSave_ = false;
};

// With the table, sub\m01.map is looked up by its file name and gives "town". Without a table or a
// matching entry the file name itself, extension included, is the folder: "m01.map".
TEST_F(MapLoadTest, TheTileFolderComesFromTheMapNameTableElseTheFileName)
{
    const struct {
        const char* label;
        const char* table;  // null: no table
        const char* mapName;
        const char* folder;
    } rows[] = {
        {"no table", nullptr, "sub\\m01.map", "m01.map"},
        {"a table entry, keys in any case", kTownTable, "sub\\m01.map", "town"},
        {"forward separators", kTownTable, "sub/m01.map", "town"},
        {"no entry for the map", kTownTable, "m02.map", "m02.map"},
        {"an empty table", "", "sub\\m01.map", "m01.map"},
    };
    for (const auto& row : rows) {
        // Clears the table of the row before. Removing a file that isn't there is no error, so the
        // first row passes here too.
        std::filesystem::remove(dir.path() / "assets/pack/ini/map/mapname.ini");
        // Null and "" are different cases: null leaves no file at all, while "" writes a table
        // without entries. Both must fall back to the file name.
        if (row.table)
            writePack("ini/map/mapname.ini", row.table);
        EXPECT_EQ(ScriptLoading::resolveMapTileFolder(row.mapName), row.folder) << row.label;
    }
}

TEST_F(MapLoadTest, AScriptMapChangeLoadsTheTileSetsOfTheResolvedFolder)
{
    writePack("ini/map/mapname.ini", kTownTable);
    EXPECT_TRUE(api().loadMap("sub\\m01.map", true));
    EXPECT_EQ(firstSetFrames(), 3u) << "from mpc\\map\\town\\";
    EXPECT_EQ(game().mapTileFolder(), "town");
    EXPECT_EQ(state().mapName, "sub\\m01.map");
}

// The same load as in the test before, but without the table, so the frames come from
// mpc/map/m01.map and number 2 instead of 3.
TEST_F(MapLoadTest, WithoutTheTableTheFileNameIsTheFolder)
{
    EXPECT_TRUE(api().loadMap("sub\\m01.map", true));
    EXPECT_EQ(firstSetFrames(), 2u);
    EXPECT_EQ(game().mapTileFolder(), "m01.map");
}

TEST_F(MapLoadTest, ACallersFolderIsUsedAsItStands)
{
    // The table would name "town" with its 3 frames. Getting 4 frames shows that the folder passed
    // by the caller wins over it.
    writePack("ini/map/mapname.ini", kTownTable);
    EXPECT_TRUE(api().loadMapWithFailurePolicy("sub\\m01.map", true, true, {}, {}, true, "cave",
                                               ScriptAPI::MapActorResetMode::KeepPartners));
    EXPECT_EQ(firstSetFrames(), 4u);
    EXPECT_EQ(game().mapTileFolder(), "cave");
}

TEST_F(MapLoadTest, AFailedLoadKeepsTheMapItsFolderTheNamesTheActorsAndTheCamera)
{
    Camera& camera = *game().camera();
    // A successful script map change sets followPlayer back to true, so it starts as false with a
    // target here. Otherwise a camera reset by the failed load would go unnoticed.
    camera.followPlayer = false;
    const auto target = npcs().npcs().front();
    camera.followTarget = target;
    // The check below compares pointers, so replacing the map with an equal one would count as a
    // change as well.
    const MapDataPtr mapBefore = game().map()->mapData();
    for (const char* mapName : {"missing.map", "broken.map"}) {
        const std::string log = capturedLog([&] { EXPECT_FALSE(api().loadMap(mapName, true)); });
        EXPECT_NE(log.find(std::string("ScriptAPI: keeping current map after load failure ") + mapName),
                  std::string::npos)
            << log;
        EXPECT_EQ(game().map()->mapData(), mapBefore) << mapName;
        EXPECT_EQ(game().mapTileFolder(), "old") << mapName;
        EXPECT_EQ(state().mapName, "old.map") << mapName;
        EXPECT_EQ(state().npcListFile, "old.npc") << mapName;
        EXPECT_EQ(state().objectListFile, "town.obj") << mapName;
        EXPECT_EQ(npcNames(), (Names{"townsman", "partner"})) << mapName;
        EXPECT_EQ(objectNames(), Names{"chest"}) << mapName;
        EXPECT_FALSE(camera.followPlayer) << mapName;
        EXPECT_EQ(camera.followTarget.lock(), target) << mapName;
        EXPECT_EQ(game().running, 1) << mapName << ": nothing changed, nothing discarded";
    }
}

TEST_F(MapLoadTest, AScriptMapChangeKeepsThePartnersAndAsksForAnAutosave)
{
    allowAutosave();
    // Both flags start at the opposite of what a fresh map gives, so the checks after the load
    // prove that they were reset.
    game().player()->CanFight = false;
    game().camera()->followPlayer = false;
    EXPECT_TRUE(fromScript([&] { return api().loadMap("sub\\m01.map", false); }));
    EXPECT_EQ(npcNames(), Names{"partner"});
    EXPECT_EQ(objectNames(), Names{});
    EXPECT_EQ(state().npcListFile, "");
    EXPECT_EQ(state().objectListFile, "");
    EXPECT_TRUE(game().player()->CanFight);
    EXPECT_TRUE(game().camera()->followPlayer) << "the camera follows the player again";
    EXPECT_TRUE(game().autosaveClock().pending);
}

// Loads the same map from a script with autosaves allowed, as the test above does, but through the
// arguments of a save load. The partner goes too, and no autosave is pending although both
// switches are on.
TEST_F(MapLoadTest, ASaveLoadsMapCommitKeepsNobodyAndAsksForNoAutosave)
{
    allowAutosave();
    EXPECT_TRUE(fromScript([&] {
        return api().loadMapWithFailurePolicy("sub\\m01.map", false, false, {}, {}, false, "town",
                                              ScriptAPI::MapActorResetMode::ClearAll);
    }));
    EXPECT_EQ(npcNames(), Names{});
    EXPECT_EQ(objectNames(), Names{});
    EXPECT_FALSE(game().autosaveClock().pending);
}

TEST_F(MapLoadTest, ALoaderThatFailsAfterItStartedIsLeftToTheCommitsOwner)
{
    // Reports that the commit has started and then fails, which is the case between a clean
    // refusal and a finished load: the world can no longer be assumed untouched.
    const ScriptAPI::CheckpointLoader halfDone = [](const ScriptAPI::CommitMoment& started,
                                                    const ScriptAPI::ContinueCheck&) {
        started();
        return false;
    };
    // This call has to come before the second one, which empties the world. Here the half-done
    // load leaves folder and actors in place, since clearing up is left to the caller.
    EXPECT_FALSE(api().loadMapWithFailurePolicy("sub\\m01.map", false, false, {}, halfDone, false, "town",
                                                ScriptAPI::MapActorResetMode::ClearAll));
    EXPECT_EQ(game().mapTileFolder(), "old");
    EXPECT_EQ(npcNames(), (Names{"townsman", "partner"})) << "no discard asked for";

    // With a discard the partner goes as well, in spite of KeepPartners, the error names the step
    // "map", and the game stops running.
    EXPECT_FALSE(api().loadMapWithFailurePolicy("sub\\m01.map", false, true, {}, halfDone, true, "",
                                                ScriptAPI::MapActorResetMode::KeepPartners));
    EXPECT_EQ(npcNames(), Names{}) << "discarded";
    EXPECT_EQ(game().lastLoadError(), "加载过程中发生部分提交失败：map");
    EXPECT_EQ(game().running, 0);
}

// The preparation on a real loading runner, stopped before it starts or
// from inside the read.
enum class Stop { Never, BeforeStart, DuringRead };

// Runs the preparation on a worker thread and uses latches instead of waiting times, so each
// cancellation lands at the same point on every run. `out`, `folder` and `reads` are filled by the
// worker and may be looked at once this function has returned.
GameLoading::LoadingTaskResult prepareOnRunner(Stop stop, const std::string& mapName, PreparedMap& out,
                                               std::string& folder, std::vector<std::string>& reads)
{
    auto gate = std::make_shared<std::latch>(1);
    // These two latches are captured by reference. They are declared before the runner, so the
    // runner is destroyed first and its worker can't outlive them.
    std::latch stopAsked(1);
    std::latch stopped(1);
    std::optional<GameLoading::ExclusiveLoadingRunner> runner;
    runner.emplace([&, gate](const GameLoading::LoadingCancellationToken& token) {
        // Holds the worker until the caller has had its chance to cancel. Without the gate, the
        // BeforeStart case could already be reading when the request arrives.
        gate->wait();
        return ScriptLoading::prepareMapTask(
            token, mapName, out, folder, [&](const std::string& path, PreparedMap& into, const std::string& root) {
                reads.push_back(path + " " + root);
                if (stop == Stop::DuringRead) {
                    stopAsked.count_down();
                    stopped.wait();
                }
                // The real read still runs after a cancellation during the read. That is why that
                // row expects the code Cancelled together with a prepared map.
                return prepareMapFile(path, into, {}, root);
            });
    });
    if (stop == Stop::BeforeStart)
        runner->requestCancellation();
    gate->count_down();
    if (stop == Stop::DuringRead) {
        // The order matters: wait until the worker is inside the read, cancel, then let it go on.
        // If it were released first, the task could finish before the request and report
        // Completed.
        stopAsked.wait();
        runner->requestCancellation();
        stopped.count_down();
    }
    // Once the worker is done, its results can be read from this thread. The poll must report the
    // completion before completion() is dereferenced.
    runner->waitForWorker();
    EXPECT_TRUE(runner->poll({}, {}, {}));
    return runner->completion()->result;
}

TEST_F(MapLoadTest, ThePreparationTaskResolvesTheFolderAndReportsCancellationsAndFailures)
{
    writePack("ini/map/mapname.ini", kTownTable);
    const struct {
        const char* label;
        const char* mapName;
        Stop stop;
        std::int32_t code;
        const char* message;
        std::vector<std::string> reads;
        bool prepared;
    } rows[] = {
        {"a good map", "sub\\m01.map", Stop::Never, Completed, "", {"map\\sub\\m01.map mpc\\map\\town\\"}, true},
        {"stopped before it starts", "sub\\m01.map", Stop::BeforeStart, Cancelled, "", {}, false},
        {"stopped while a good map is read", "sub\\m01.map", Stop::DuringRead, Cancelled, "",
         {"map\\sub\\m01.map mpc\\map\\town\\"}, true},
        {"a broken map", "broken.map", Stop::Never, Failed, "Map preparation failed.",
         {"map\\broken.map mpc\\map\\broken.map\\"}, false},
    };
    const MapDataPtr liveMap = game().map()->mapData();
    for (const auto& row : rows) {
        PreparedMap prepared;
        std::string folder;
        std::vector<std::string> reads;
        const auto result = prepareOnRunner(row.stop, row.mapName, prepared, folder, reads);
        EXPECT_EQ(result.code, row.code) << row.label;
        EXPECT_EQ(result.message, row.message) << row.label;
        // A broken map comes back as a code and a message, not as an exception carried over from
        // the worker.
        EXPECT_FALSE(result.exception) << row.label;
        EXPECT_EQ(reads, row.reads) << row.label;
        EXPECT_EQ(prepared.mapData != nullptr, row.prepared) << row.label;
        // The folder is checked just for the rows that reached the read. For a task stopped before
        // its start the test makes no demand on it.
        if (!row.reads.empty()) {
            EXPECT_FALSE(folder.empty()) << row.label;
        }
    }
    EXPECT_EQ(game().map()->mapData(), liveMap) << "the live map is not touched";
}

// A leading "map" folder is dropped in any case and backslashes become slashes, while the rest
// keeps its spelling: MAP/Town.map gives Town.map. "mapx" stays, because the whole folder name has
// to match. An empty name or one that climbs out with ".." gives no event.
TEST(MapTraceTest, AMapChangeIsTracedWithoutTheMapFolderAndWithAParentOnlyWhenThereIsOne)
{
    const struct {
        const char* mapName;
        std::uint64_t parent;
        std::optional<std::string> target;
    } rows[] = {
        {"MAP/Town.map", 7, "Town.map"},
        {"map\\sub\\m01.map", 0, "sub/m01.map"},
        {"mapx/a.map", 0, "mapx/a.map"},
        {"../escape.map", 3, std::nullopt},
        {"", 3, std::nullopt},
    };
    for (const auto& row : rows) {
        RecordingMapTrace trace;
        ScriptAPI::traceMapLoaded(&trace, row.mapName, row.parent);
        if (!row.target) {
            EXPECT_TRUE(trace.changes.empty()) << row.mapName;
            continue;
        }
        ASSERT_EQ(trace.changes.size(), 1u) << row.mapName;
        EXPECT_EQ(trace.changes[0].target, *row.target);
        // A parent of 0 stands for none: the id is then marked as not present and its value stays
        // 0.
        EXPECT_EQ(trace.changes[0].executionId.present, row.parent != 0) << row.mapName;
        EXPECT_EQ(trace.changes[0].executionId.value, row.parent) << row.mapName;
    }
    ScriptAPI::traceMapLoaded(nullptr, "map/town.map", 1);  // no writer: nothing, no crash
}

}  // namespace
}  // namespace LoadStepsTest
