// The list loads as the scripts call them: each runs its list body as an
// owner-thread commit, so a list left half replaced discards the world and
// returns to the title while a failure before any change leaves it; and
// none of them builds a commit off the main thread.
#include "LoadStepsFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace LoadStepsTest {
namespace {

using Names = std::vector<std::string>;

// Lists characters as the real manager does, except that once armed the
// additions numbered in `failing` (from 1) throw, as running out of memory
// while the new list goes in would: the old list is already gone then.
class FailingAdditionNpcs : public TestSupport::ListingNPCManager {
public:
    // The armed test comes first and short-circuits, so additions made before arming are neither
    // counted nor able to throw. The throw comes before the base call, so the refused character
    // never enters the list: with failing = {2}, the first new character goes in and the second
    // does not.
    void addNpc(const std::shared_ptr<NPC>& npc, bool keepAction) override
    {
        if (armed && failing.count(++added) != 0)
            throw std::runtime_error("out of list space");
        NPCManager::addNpc(npc, keepAction);
    }
    bool armed = false;
    std::set<int> failing;
    int added = 0;
};

class ListLoadsTest : public LoadStepsTest {
protected:
    // The factory has to be in the options before the world is built, because failing() casts the
    // world's manager to this type without a check.
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.npcManager = [] { return std::make_shared<FailingAdditionNpcs>(); };
        };
        return options;
    }
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        writeSave("town.npc", npcList({"t1", "t2"}));
        writeSave("more.npc", npcList({"m1", "m2"}));
        writeSave("town.obj", objectList({"chest"}));
        addNpc("townsman", NPCKind::Plain, {5, 5});
        addNpc("partner", NPCKind::Partner, {6, 6});
        // This name matches none of the files written above, so a test can tell an untouched name
        // from a newly set or an emptied one.
        state().npcListFile = "old.npc";
        // These are the opposite of what discardedToTitle() looks for (running 0, flags 1), so the
        // helper cannot be true before a discard.
        game().running = 1;
        game().flags = 0;
    }
    // The static_cast is valid only because worldOptions() installs FailingAdditionNpcs. With
    // another factory it would be undefined behaviour.
    FailingAdditionNpcs& failing() { return static_cast<FailingAdditionNpcs&>(npcs()); }
    // The number counts additions from the moment of arming. The counter is not set back here, so
    // a second call in the same test would go on from the earlier count.
    void failAddition(int number)
    {
        failing().armed = true;
        failing().failing = {number};
    }
    // All three signs are needed: an empty character list alone would also fit a load that merely
    // removed everyone. Partners have to be gone too.
    bool discardedToTitle() { return npcNames().empty() && game().running == 0 && game().flags == 1u; }
};

TEST_F(ListLoadsTest, AnNpcListLoadsAndNamesTheList)
{
    EXPECT_TRUE(loading().loadNPC("town.npc"));
    // The townsman is replaced while the partner stays, and the new characters stand before him. A
    // merge instead appends after him, as the merge test shows.
    EXPECT_EQ(npcNames(), (Names{"t1", "t2", "partner"}));
    EXPECT_EQ(state().npcListFile, "town.npc");
    EXPECT_EQ(game().running, 1);
}

TEST_F(ListLoadsTest, AnNpcListFailingAfterTheListWasClearedDiscardsTheWorldAndReturnsToTheTitle)
{
    // t1 goes in and t2 throws, so the failure falls after the old list was removed and while the
    // new one is half built.
    failAddition(2);
    const std::string log = capturedLog([&] { EXPECT_FALSE(loading().loadNPC("town.npc")); });
    EXPECT_TRUE(discardedToTitle()) << log;
    EXPECT_EQ(game().lastLoadError(), "加载过程中发生部分提交失败：NPC");
    EXPECT_NE(log.find("ScriptAPI: NPC owner-thread commit threw: out of list space"), std::string::npos) << log;
}

TEST_F(ListLoadsTest, AnNpcListFailingBeforeTheListWasTouchedChangesNothing)
{
    // The file cannot be read, so the load fails before its first change. That is why even the
    // error text stays empty.
    EXPECT_FALSE(loading().loadNPC("missing.npc"));
    EXPECT_EQ(npcNames(), (Names{"townsman", "partner"}));
    EXPECT_EQ(state().npcListFile, "old.npc");
    EXPECT_EQ(game().running, 1);
    EXPECT_EQ(game().lastLoadError(), "");
}

TEST_F(ListLoadsTest, ALoaderIsJudgedByTheMomentsItReported)
{
    int checks = 0;
    // The check counts its calls and answers true each time, so the loader below returns false
    // only because it really called the check it was given.
    const WorldLoading::ContinueCheck check = [&] { return ++checks > 0; };
    // Fails before it changed anything: the world stays.
    EXPECT_FALSE(loading().loadNPCWithPreparationCheckpoint(
        "town.npc", check, [&](const WorldLoading::CommitMoment&, const WorldLoading::ContinueCheck& given) {
            // The loader returns without calling the started moment, which is the only thing that
            // sets it apart from the second loader below.
            return !given();
        }));
    EXPECT_EQ(checks, 1) << "the loader gets the caller's check";
    EXPECT_EQ(npcNames(), (Names{"townsman", "partner"}));
    // Fails after it started: discarded.
    EXPECT_FALSE(loading().loadNPCWithPreparationCheckpoint(
        "town.npc", {}, [](const WorldLoading::CommitMoment& started, const WorldLoading::ContinueCheck&) {
            // Reporting the start is enough to have the world discarded, although this loader
            // itself changed nothing. A loader must therefore report it before its first change,
            // and not on a path that leaves the world alone.
            started();
            return false;
        }));
    EXPECT_TRUE(discardedToTitle());
}

TEST_F(ListLoadsTest, AMergeFailingHalfWayDiscardsWithItsLabel)
{
    // m1 is added and m2 throws. A merge keeps the old characters, yet a half-done one is still
    // discarded as a whole.
    failAddition(2);
    loading().mergeNpc("more.npc");
    EXPECT_TRUE(discardedToTitle());
    EXPECT_EQ(game().lastLoadError(), "加载过程中发生部分提交失败：NPC merge");
}

TEST_F(ListLoadsTest, AMergeAddsWithoutNamingAndACollectionEndsUnnamed)
{
    loading().mergeNpc("more.npc");
    EXPECT_EQ(npcNames(), (Names{"townsman", "partner", "m1", "m2"}));
    EXPECT_EQ(state().npcListFile, "old.npc");

    // The missing file is passed over, town.npc replaces the list, including the m1 and m2 merged
    // above, and more.npc then adds its own pair after the partner.
    loading().loadOneNpc({"missing.npc", "town.npc", "more.npc"});
    EXPECT_EQ(npcNames(), (Names{"t1", "t2", "partner", "m1", "m2"}));
    EXPECT_EQ(state().npcListFile, "");
    EXPECT_EQ(game().running, 1);
}

TEST_F(ListLoadsTest, TheNpcListCommandsReachTheirLoads)
{
    struct Step {
        const char* chunk;
        Names characters;
        const char* current;
    };
    // The rows build on each other: each starts from the characters and the name the row before
    // left, so their order matters. Calls without arguments change nothing, whereas loadmapnpc
    // with an empty name removes everyone but the partner and clears the list name.
    const Step steps[] = {
        {"loadnpc()", {"townsman", "partner"}, "old.npc"},
        {"loadnpc(\"town.npc\")", {"t1", "t2", "partner"}, "town.npc"},
        {"mergenpc(\"more.npc\")", {"t1", "t2", "partner", "m1", "m2"}, "town.npc"},
        {"loadmapnpc(\"\")", {"partner"}, ""},
        {"loadmapnpc(\"more.npc\")", {"m1", "m2", "partner"}, "more.npc"},
        {"loadonenpc()", {"m1", "m2", "partner"}, "more.npc"},
        {"loadonenpc(\"\", \"missing.npc\", \"town.npc\", \"more.npc\")", {"t1", "t2", "partner", "m1", "m2"}, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.chunk);
        const auto run = world->run(step.chunk);
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(npcNames(), step.characters);
        EXPECT_EQ(state().npcListFile, step.current);
    }
    EXPECT_EQ(game().running, 1);
}

TEST_F(ListLoadsTest, AnObjectListLoadsAndNamesTheList)
{
    EXPECT_TRUE(loading().loadObject("town.obj"));
    EXPECT_EQ(objectNames(), (Names{"chest"}));
    EXPECT_EQ(state().objectListFile, "town.obj");
}

TEST_F(ListLoadsTest, OffTheMainThreadEveryEntryLogsItsLineAndBuildsNoCommit)
{
    const struct {
        const char* line;
        std::function<void(WorldLoading&)> call;
    } entries[] = {
        {"ScriptAPI: NPC commit must run on the SDL main thread",
         [](WorldLoading& loading) { EXPECT_FALSE(loading.loadNPC("town.npc")); }},
        {"ScriptAPI: NPC collection commit must run on the SDL main thread",
         [](WorldLoading& loading) { loading.loadOneNpc({"town.npc"}); }},
        {"ScriptAPI: NPC merge commit must run on the SDL main thread",
         [](WorldLoading& loading) { loading.mergeNpc("more.npc"); }},
        {"ScriptAPI: object commit must run on the SDL main thread",
         [](WorldLoading& loading) { EXPECT_FALSE(loading.loadObject("town.obj")); }},
        {"ScriptAPI: map commit must run on the SDL main thread",
         [](WorldLoading& loading) { EXPECT_FALSE(loading.loadMap("town.map", true)); }},
    };
    for (const auto& entry : entries) {
        // The thread is joined inside the capture, so its whole output is in the log before it is
        // read, and the main thread does not touch the world meanwhile.
        const std::string log = capturedLog([&] { std::thread([&] { entry.call(loading()); }).join(); });
        EXPECT_NE(log.find(entry.line), std::string::npos) << log;
        // Commit failures are logged with "owner-thread" in the line, as in the failing list test
        // above. Its absence shows the call was turned away before it had a commit that could
        // fail.
        EXPECT_EQ(log.find("owner-thread"), std::string::npos) << log;
    }
    EXPECT_EQ(npcNames(), (Names{"townsman", "partner"}));
    EXPECT_EQ(objectNames(), Names{});
    EXPECT_EQ(state().npcListFile, "old.npc");
}

}  // namespace
}  // namespace LoadStepsTest
