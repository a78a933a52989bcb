// The asynchronous map, character and object loads on the real loading
// runner and loading screen over a temporary pack and save: they build the
// same world as the synchronous loads, leave it alone when refused, failed
// or cancelled, and discard it when a commit fails half way.
#include "LoadStepsFixture.h"
#include "GroundMapFiles.h"

#include "FakeSleep.h"

#include "engine/Engine.h"
#include "loading/WorldLoading.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace LoadStepsTest {
namespace {

using GameLoading::LoadingCancellationToken;
using GameLoading::LoadingTaskResult;
using Names = std::vector<std::string>;

// Lists characters as the real manager does, except that once armed the
// second addition throws, as running out of memory while the new list goes
// in would: the old list is already gone then.
class SecondAdditionFailingNpcs : public TestSupport::ListingNPCManager {
public:
    void addNpc(const std::shared_ptr<NPC>& npc, bool keepAction) override
    {
        // The order of the two conditions matters: additions are not counted until the manager is
        // armed, so building the starting world uses up none of them. The second one throws before
        // it reaches the real list.
        if (armed && ++added == 2)
            throw std::runtime_error("out of list space");
        NPCManager::addNpc(npc, keepAction);
    }
    bool armed = false;
    int added = 0;
};

// What a load leaves of the world.
struct LoadedWorld {
    std::string mapName;
    std::string tileFolder;
    std::string npcList;
    std::string objectList;
    Names npcs;
    Names objects;
    // Tells the two maps apart by their content: both are written with the same ground file, but
    // the tile set of town has three frames and that of old has two.
    std::size_t tileSetFrames = 0;
    bool operator==(const LoadedWorld&) const = default;
};

// Lets the test library print a readable world when a comparison fails.
std::ostream& operator<<(std::ostream& out, const LoadedWorld& world)
{
    out << world.mapName << " (" << world.tileFolder << ", " << world.tileSetFrames << " frames) npcs "
        << world.npcList << ":";
    for (const auto& name : world.npcs)
        out << " " << name;
    out << " objects " << world.objectList << ":";
    for (const auto& name : world.objects)
        out << " " << name;
    return out;
}

class AsyncLoadsTest : public LoadStepsTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            // Every test gets this manager, which behaves like its base class until it is armed.
            // The cast in failingNpcs relies on it.
            factories.npcManager = [] { return std::make_shared<SecondAdditionFailingNpcs>(); };
        };
        return options;
    }
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        dir.writeFile("assets/pack/map/town.map", TestSupport::openGroundMapFile());
        dir.writeFile("assets/pack/map/old.map", TestSupport::openGroundMapFile());
        dir.writeFile("assets/pack/ini/map/mapname.ini", "[Init]\r\nold.map=old\r\ntown.map=town\r\n");
        dir.writeFile("assets/pack/mpc/map/town/a.mpc", TestSupport::tileSetFile(3));
        dir.writeFile("assets/pack/mpc/map/old/a.mpc", TestSupport::tileSetFile(2));
        // There is no old.npc in the save. The starting world just carries that name, so nothing
        // in these tests may need to read it.
        writeSave("town.npc", npcList({"t1", "t2"}));
        writeSave("town.obj", objectList({"chest", "barrel"}));
        writeSave("old.obj", objectList({"crate"}));
        // Comes last because it loads the old map and its objects from the files written above.
        startingWorld();
    }
    void TearDown() override
    {
        // The wrapper is static and the quit state belongs to the engine, so both would reach into
        // the next test.
        WorldLoading::setAsyncPreparationWrapperForTesting({});
        Engine::getInstance().clearQuitRequest();
        LoadStepsTest::TearDown();
    }

    // The old map with a townsman, a partner and a crate.
    void startingWorld()
    {
        // Also called in the middle of a test, after a load. Without clearing first, the partner
        // would be in the list twice.
        npcs().clear(false);
        ASSERT_TRUE(loading().loadMap("old.map", true));
        ASSERT_TRUE(loading().loadObject("old.obj"));
        addNpc("townsman", NPCKind::Plain, {5, 5});
        addNpc("partner", NPCKind::Partner, {6, 6});
        // Set by hand to a name that no load here produces, so a test can see whether a refused or
        // failed load touched it.
        state().npcListFile = "old.npc";
        // With running at 1 and flags at 0, a discarded world shows up as the opposite: 0 and 1.
        game().running = 1;
        game().flags = 0;
    }
    LoadedWorld loaded()
    {
        const auto& sets = game().map()->tileSets();
        return {state().mapName,
                game().mapTileFolder(),
                state().npcListFile,
                state().objectListFile,
                npcNames(),
                objectNames(),
                sets && (*sets)[0] ? (*sets)[0]->frames.size() : 0};
    }
    SecondAdditionFailingNpcs& failingNpcs() { return static_cast<SecondAdditionFailingNpcs&>(npcs()); }

    // Waits (really) until `done` holds, at most a few seconds.
    static bool waitFor(const std::function<bool()>& done)
    {
        // Asks again after each sleep of 1 ms, 5000 times at most, so a condition that stays false
        // fails the test after a few seconds and does not hang it.
        for (int i = 0; i < 5000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    }

    // Takes over the pauses of the loading screen for the time of the test. waitFor uses the
    // standard library's sleep and is not affected.
    EngineTest::FakeSleep sleeps;
};

TEST_F(AsyncLoadsTest, EachCommitsTheSameWorldAsItsSynchronousForm)
{
    ASSERT_TRUE(loading().loadMap("town.map", true));
    ASSERT_TRUE(loading().loadNPC("town.npc"));
    ASSERT_TRUE(loading().loadObject("town.obj"));
    const LoadedWorld synchronous = loaded();
    // The partner is not in town.npc. It survives the change of list and stands after the new
    // characters.
    EXPECT_EQ(synchronous.npcs, (Names{"t1", "t2", "partner"}));

    startingWorld();
    const LoadedWorld before = loaded();
    const std::string log = capturedLog([&] {
        game().loadMapAsync("town.map");
        game().loadNPCAsync("town.npc");
        game().loadObjectAsync("town.obj");
    });
    EXPECT_EQ(log.find("async"), std::string::npos) << log;
    // Shows that the world really went back to its start. Otherwise the next comparison would hold
    // even if the asynchronous loads did nothing.
    EXPECT_NE(before, synchronous);
    EXPECT_EQ(loaded(), synchronous);
    EXPECT_EQ(game().running, 1);
    // The mark of a running load must be cleared after success too, or the next load would be
    // refused.
    EXPECT_FALSE(game().exclusiveLoadingActive().load());
}

TEST_F(AsyncLoadsTest, ALoadStartedWhileAnotherLoadingRunsIsRefusedAndChangesNothing)
{
    const LoadedWorld before = loaded();
    // Set by hand to stand for a load under way. None of the three calls may clear it or start a
    // task of its own.
    game().exclusiveLoadingActive() = true;
    const std::string log = capturedLog([&] {
        loading().loadMapAsync("town.map");
        loading().loadNPCAsync("town.npc");
        loading().loadObjectAsync("town.obj");
    });
    game().exclusiveLoadingActive() = false;
    for (const char* kind : {"map", "NPC", "object"})
        EXPECT_NE(log.find(std::string("ScriptAPI: async ") + kind +
                           " load failed: Another exclusive loading operation is already active.\n"),
                  std::string::npos)
            << log;
    EXPECT_EQ(loaded(), before);
}

TEST_F(AsyncLoadsTest, AMissingListFailsItsPreflightAndCommitsNothing)
{
    const LoadedWorld before = loaded();
    const std::string log = capturedLog([&] { loading().loadNPCAsync("missing.npc"); });
    EXPECT_NE(log.find("ScriptAPI: async NPC load failed: NPC preflight failed.\n"), std::string::npos) << log;
    // The failure comes before the commit, so the old characters and the name old.npc are still
    // there and the game keeps running.
    EXPECT_EQ(loaded(), before);
    EXPECT_EQ(game().running, 1);
}

TEST_F(AsyncLoadsTest, AnEmptyCharacterListNameClearsTheCharactersButThePartners)
{
    loading().loadNPCAsync("");
    EXPECT_EQ(npcNames(), Names{"partner"});
    EXPECT_EQ(state().npcListFile, "");
    EXPECT_EQ(game().running, 1);
}

TEST_F(AsyncLoadsTest, AQuitWhileTheListIsReadLeavesTheListAsItWas)
{
    Engine& engine = Engine::getInstance();
    const struct {
        const char* name;
        // Runs on the worker in place of the preparation.
        WorldLoading::AsyncPreparationWrapper wrapper;
        // The two log lines show where the load stopped. A cancelled preparation ends without an
        // error text, so its line stops after the colon. A finished one is turned down before the
        // commit, with the termination as the reason.
        const char* logged;
    } cases[] = {
        {"during the read",
         [&engine](const WorldLoading::LoadingTask& preparation, const LoadingCancellationToken& token) {
             // Holds the worker until the main thread has seen the quit and passed it on to the
             // token, so the preparation is sure to start cancelled. Without the wait a quick read
             // could finish first and turn this into the second case.
             engine.requestQuit();
             EXPECT_TRUE(waitFor([&] { return token.isCancellationRequested(); }));
             return preparation(token);
         },
         "ScriptAPI: async NPC load failed: \n"},
        {"after a completed read",
         [&engine](const WorldLoading::LoadingTask& preparation, const LoadingCancellationToken& token) {
             // The whole list has been read successfully when the quit arrives, so just the commit
             // is left to be stopped.
             const LoadingTaskResult result = preparation(token);
             EXPECT_TRUE(result.succeeded());
             engine.requestQuit();
             return result;
         },
         "ScriptAPI: async NPC load failed: Application termination was requested.\n"},
    };
    for (const auto& entry : cases) {
        WorldLoading::setAsyncPreparationWrapperForTesting(entry.wrapper);
        const std::string log = capturedLog([&] { loading().loadNPCAsync("town.npc"); });
        EXPECT_NE(log.find(entry.logged), std::string::npos) << entry.name << "\n" << log;
        EXPECT_EQ(npcNames(), (Names{"townsman", "partner"})) << entry.name;
        EXPECT_EQ(state().npcListFile, "old.npc") << entry.name;
        EXPECT_FALSE(game().exclusiveLoadingActive().load()) << entry.name;
        // The quit is still set after the load returns and would end the next case before its
        // read.
        engine.clearQuitRequest();
    }
}

TEST_F(AsyncLoadsTest, ACommitFailingHalfWayDiscardsTheWorld)
{
    // Armed after the starting world is built, so the failure falls inside the commit: the first
    // addition goes in and the second throws.
    failingNpcs().armed = true;
    const std::string log = capturedLog([&] { loading().loadNPCAsync("town.npc"); });
    EXPECT_NE(log.find("ScriptAPI: async NPC load failed: NPC commit failed.\n"), std::string::npos) << log;
    // Not even the partner or the one character already added remains. The old list is gone by
    // then and cannot be put back, so the half-built world is given up, where a failure before the
    // commit keeps it.
    EXPECT_TRUE(npcNames().empty());
    EXPECT_EQ(game().running, 0);
    EXPECT_EQ(game().flags, 1u);
    // The stored text says that part of the commit failed and ends with the name of that part,
    // NPC.
    EXPECT_EQ(game().lastLoadError(), "加载过程中发生部分提交失败：NPC");
}

TEST_F(AsyncLoadsTest, AMapThatCannotBePreparedKeepsTheCurrentMap)
{
    const LoadedWorld before = loaded();
    const std::string log = capturedLog([&] { game().loadMapAsync("missing.map"); });
    EXPECT_NE(log.find("ScriptAPI: async map load failed: Map preparation failed.\n"), std::string::npos) << log;
    // The comparison covers the characters and objects as well as the map, so a map that fails to
    // prepare must not have cleared them beforehand.
    EXPECT_EQ(loaded(), before);
}

}  // namespace
}  // namespace LoadStepsTest
