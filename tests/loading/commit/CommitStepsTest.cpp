// The commit phases and the bodies of the list loads, each called alone
// with recording callables: what each changes in the live lists and the
// world state, and when it reports its two moments.
#include "LoadStepsFixture.h"
#include "TestActionState.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"
#include "loading/commit/CommitPhase.h"
#include "loading/lists/ListCommitSteps.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace LoadStepsTest {
namespace {

using Calls = std::vector<std::string>;

// The phase goes from 0 (nothing reported) through 1 (started) to 2 (completed) and is changed in
// place. Starting returns the phase it found, so a caller can tell a first start from a repeated
// one, and raises only 0 to 1. Completing sets 2 whatever came before.
TEST(CommitPhaseTest, StartedMovesOnlyTheFirstPhaseAndCompletedAlwaysEndsIt)
{
    struct Row {
        std::int32_t before;
        std::int32_t afterStarted;
        std::int32_t afterCompleted;
    };
    // The first row reads: the start returns 0 and leaves 1, then completion leaves 2. The second
    // row is a repeated start, which stays at 1, and the third an already completed commit, which
    // neither call moves.
    const Row rows[] = {{0, 1, 2}, {1, 1, 2}, {2, 2, 2}};
    for (const Row& row : rows) {
        std::int32_t phase = row.before;
        EXPECT_EQ(LoadingSteps::markPrimaryStarted(phase), row.before) << "the phase it found";
        EXPECT_EQ(phase, row.afterStarted) << "from " << row.before;
        LoadingSteps::markPrimaryCompleted(phase);
        EXPECT_EQ(phase, row.afterCompleted) << "from " << row.before;
    }
    // A late start never moves a completed commit back.
    std::int32_t phase = 0;
    LoadingSteps::markPrimaryStarted(phase);
    LoadingSteps::markPrimaryCompleted(phase);
    // The return value 2 tells the late caller that the commit was already over.
    EXPECT_EQ(LoadingSteps::markPrimaryStarted(phase), 2);
    EXPECT_EQ(phase, 2);
}

// Gives each test a world with something to lose and something to keep: a plain townsman, a
// sitting partner and two recorded list names. A test calls one step and then compares the call
// order, the names in the list and the recorded file name with this start.
class CommitStepsTest : public LoadStepsTest {
protected:
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        // Set by hand and unlike any name the tests load, so a name that was wrongly kept or
        // wrongly overwritten shows at once.
        state().npcListFile = "old-npcs.ini";
        state().objectListFile = "old-objects.ini";
        // The two stand on different tiles, so the occupancy of {5, 5} and {6, 6} can be checked
        // separately after the townsman is gone.
        townsman = addNpc("townsman", NPCKind::Plain, {5, 5});
        partner = addNpc("partner", NPCKind::Partner, {6, 6});
        // Kept as a member because tests compare the partner's current action with this very
        // pointer: a new action of the same kind would not pass.
        sitting = std::make_shared<TestSupport::TestActionState>(partner.get(), NPCActionKind::Sit);
        partner->actionController->installAction(sitting, false);
    }

    // Builds a check with a fixed answer that writes "check" into the same call list as the two
    // moments, so a test sees whether the step asked before or after it reported its start. The
    // callable holds the fixture's pointer and must not outlive the test.
    LoadingSteps::ContinueCheck answering(bool answer)
    {
        return [this, answer] {
            moments.calls.emplace_back("check");
            return answer;
        };
    }

    // One call list shared by the started, completed and check callables. It keeps growing over a
    // test, so a second step in the same test needs it cleared first, unless it is known to be
    // empty.
    Moments moments;
    std::shared_ptr<NPC> townsman;
    std::shared_ptr<NPC> partner;
    std::shared_ptr<TestSupport::TestActionState> sitting;
};

// The townsman goes with the old list while the partner is carried over, and he comes after the
// characters read from the file: "a", "b", then "partner".
TEST_F(CommitStepsTest, ANamedNpcListReplacesTheListRecordsItsNameThenCompletes)
{
    writeSave("npcs.ini", npcList({"a", "b"}));
    EXPECT_TRUE(LoadingSteps::npcCheckpointLoad(game(), "npcs.ini", moments.started(), moments.completed(), {}, {}));
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
    EXPECT_EQ(npcNames(), (Calls{"a", "b", "partner"}));
    EXPECT_EQ(state().npcListFile, "npcs.ini");
}

TEST_F(CommitStepsTest, ANamedNpcListThatFailsLeavesTheListAndItsName)
{
    // The file cannot be read, so the step gives up before the started moment, and the name is not
    // recorded either.
    EXPECT_FALSE(
        LoadingSteps::npcCheckpointLoad(game(), "missing.ini", moments.started(), moments.completed(), {}, {}));
    EXPECT_TRUE(moments.calls.empty());
    EXPECT_EQ(npcNames(), (Calls{"townsman", "partner"}));
    EXPECT_EQ(state().npcListFile, "old-npcs.ini");

    // A check that stops the commit between the characters fails it too.
    writeSave("npcs.ini", npcList({"a"}));
    EXPECT_FALSE(LoadingSteps::npcCheckpointLoad(game(), "npcs.ini", moments.started(), moments.completed(),
                                                  answering(false), {}));
    // One refusal is enough: the check is asked once and neither moment follows. The list had no
    // earlier calls in it, because the missing file reported nothing.
    EXPECT_EQ(moments.calls, (Calls{"check"}));
    EXPECT_EQ(state().npcListFile, "old-npcs.ini");
}

// For characters an empty name is a request to clear the list, not a file to read, so the check is
// the one thing that can still stop it.
TEST_F(CommitStepsTest, AnEmptyNpcNameAsksTheCheckBeforeAnyChange)
{
    // No, or a check that throws (which counts as no): false before started.
    struct Row {
        const char* label;
        LoadingSteps::ContinueCheck check;
        Calls calls;
    };
    // The throwing check ends before it could record itself, hence its empty call list. Its
    // exception must not leave the step, or the test would end here instead of getting false.
    const Row rows[] = {
        {"no", answering(false), {"check"}},
        {"throws", [] () -> bool { throw std::runtime_error("keep-alive broke"); }, {}},
    };
    for (const Row& row : rows) {
        // Both rows run on the same world. That works because a refused clear changes nothing, so
        // the second row finds the same two characters and the same name; only the calls need
        // resetting.
        moments.calls.clear();
        EXPECT_FALSE(
            LoadingSteps::npcCheckpointLoad(game(), "", moments.started(), moments.completed(), row.check, {}))
            << row.label;
        EXPECT_EQ(moments.calls, row.calls) << row.label;
        EXPECT_EQ(npcNames(), (Calls{"townsman", "partner"})) << row.label;
        EXPECT_EQ(state().npcListFile, "old-npcs.ini") << row.label;
    }
}

TEST_F(CommitStepsTest, AnEmptyNpcNameEmptiesTheListKeepingThePartnersWithTheirActions)
{
    // Makes sure the townsman is counted on his tile beforehand; otherwise the 0 expected after
    // the clear would prove nothing.
    ASSERT_EQ(standing({5, 5}), 1);
    EXPECT_TRUE(
        LoadingSteps::npcCheckpointLoad(game(), "", moments.started(), moments.completed(), answering(true), {}));
    // The check comes first, while refusing is still free of consequences; the started moment
    // marks the point from which the list may have changed.
    EXPECT_EQ(moments.calls, (Calls{"check", "started", "completed"}));
    EXPECT_EQ(npcNames(), (Calls{"partner"}));
    EXPECT_EQ(partner->actionController->current(), sitting) << "the partner goes on sitting";
    EXPECT_EQ(standing({5, 5}), 0) << "the occupancy was rebuilt without the townsman";
    EXPECT_EQ(standing({6, 6}), 1);
    EXPECT_EQ(state().npcListFile, "");
}

// The loader is handed the started callable and the check and decides when to use them. The step
// itself reports completion and records the name, but only after the loader returned true.
TEST_F(CommitStepsTest, ACustomLoaderTakesThePlaceOfTheFileLoad)
{
    std::vector<bool> checkAnswers;
    const LoadingSteps::ListLoader loader = [&](const LoadingSteps::PrimaryStarted& started,
                                                 const LoadingSteps::ContinueCheck& check) {
        // Asks the check that was passed in and keeps its answer, which shows that the caller's
        // own answer reaches the loader.
        checkAnswers.push_back(check());
        started();
        return true;
    };
    // The file does not exist: only the loader can have loaded it.
    EXPECT_TRUE(LoadingSteps::npcCheckpointLoad(game(), "from-loader.ini", moments.started(), moments.completed(),
                                                 answering(true), loader));
    // The single "check" is the loader's own call; the step adds none. "completed" is not called
    // by the loader, so it must come from the step.
    EXPECT_EQ(moments.calls, (Calls{"check", "started", "completed"}));
    EXPECT_EQ(checkAnswers, (std::vector<bool>{true}));
    EXPECT_EQ(state().npcListFile, "from-loader.ini");
    // This loader changes no characters, so an unchanged list shows that the step leaves the list
    // to it entirely.
    EXPECT_EQ(npcNames(), (Calls{"townsman", "partner"}));

    // A loader that fails: false, the name stays.
    moments.calls.clear();
    // Returns false without reporting a start, so neither moment may appear and the name from the
    // successful load above must survive.
    EXPECT_FALSE(LoadingSteps::npcCheckpointLoad(game(), "other.ini", moments.started(), moments.completed(), {},
                                                  [](const auto&, const auto&) { return false; }));
    EXPECT_TRUE(moments.calls.empty());
    EXPECT_EQ(state().npcListFile, "from-loader.ini");
}

// Objects differ from characters here: an empty name does not clear the list. It is passed on like
// any other name, and what happens depends on whether a loader was given.
TEST_F(CommitStepsTest, AnObjectListLoadsByNameAndAnEmptyNameGoesToTheLoaderToo)
{
    writeSave("objects.ini", objectList({"chest", "well"}));
    EXPECT_TRUE(
        LoadingSteps::objectCheckpointLoad(game(), "objects.ini", moments.started(), moments.completed(), {}, {}));
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
    EXPECT_EQ(objectNames(), (Calls{"chest", "well"}));
    EXPECT_EQ(state().objectListFile, "objects.ini");

    // Without a loader an empty name is a file that cannot be read.
    moments.calls.clear();
    EXPECT_FALSE(LoadingSteps::objectCheckpointLoad(game(), "", moments.started(), moments.completed(), {}, {}));
    EXPECT_TRUE(moments.calls.empty());
    EXPECT_EQ(objectNames(), (Calls{"chest", "well"}));
    EXPECT_EQ(state().objectListFile, "objects.ini");

    // With one, the loader decides.
    int loaderCalls = 0;
    // The loader only reports its start and accepts, which is enough for the step to report
    // completion and record the empty name.
    EXPECT_TRUE(LoadingSteps::objectCheckpointLoad(game(), "", moments.started(), moments.completed(), {},
                                                    [&](const auto& started, const auto&) {
                                                        ++loaderCalls;
                                                        started();
                                                        return true;
                                                    }));
    EXPECT_EQ(loaderCalls, 1);
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
    EXPECT_EQ(state().objectListFile, "");
}

TEST_F(CommitStepsTest, NamedListsAreReadCompatiblyAsTheirAsynchronousFormsAre)
{
    // Text that is no list loads as an empty list, by either load.
    writeSave("garbage.ini", "this is no list\r\n[\r\n");
    writeSave("objects.ini", objectList({"chest"}));
    // Puts a chest in the live list first, so the empty object list expected below can only come
    // from the garbage file having replaced it.
    ASSERT_TRUE(objects().loadObjectList("objects.ini"));
    // All four callables are empty here and in the object load below: a caller may leave out the
    // moments, the check and the loader.
    EXPECT_TRUE(LoadingSteps::npcCheckpointLoad(game(), "garbage.ini", {}, {}, {}, {}));
    // The unreadable text counts as a successful load of no characters, so the townsman is
    // replaced by nothing and only the partner is left. The name is recorded as for a good list.
    EXPECT_EQ(npcNames(), (Calls{"partner"}));
    EXPECT_EQ(state().npcListFile, "garbage.ini");
    EXPECT_TRUE(LoadingSteps::objectCheckpointLoad(game(), "garbage.ini", {}, {}, {}, {}));
    EXPECT_TRUE(objectNames().empty());
    EXPECT_EQ(state().objectListFile, "garbage.ini");
}

// Parsing and committing are separate here: the list is parsed first without touching the world,
// then the commit step swaps it in. These steps take no completed callable, so reporting
// completion is left to their caller.
TEST_F(CommitStepsTest, PreparedListsCommitWithTheStartedCallableAndTheCheck)
{
    PreparedNpcList npcs;
    ASSERT_TRUE(NPCManager::parseNpcList(npcList({"a"}).c_str(), "prepared.ini", false, false, npcs));
    EXPECT_TRUE(LoadingSteps::commitPreparedNpcListStep(game(), npcs, moments.started(), answering(true)));
    // For a list of one character the check is asked twice, and both times before the start is
    // reported.
    EXPECT_EQ(moments.calls, (Calls{"check", "check", "started"}));
    EXPECT_EQ(npcNames(), (Calls{"a", "partner"}));

    PreparedObjectList objects;
    ASSERT_TRUE(ObjectManager::parseExactObjectList("prepared.ini", objectList({"chest"}), objects));
    moments.calls.clear();
    EXPECT_FALSE(LoadingSteps::commitPreparedObjectListStep(game(), objects, moments.started(), answering(false)));
    EXPECT_EQ(moments.calls, (Calls{"check"})) << "stopped before any change";
    EXPECT_TRUE(objectNames().empty());
    // Parsed afresh, so the second commit does not depend on what the stopped one left in the
    // first prepared list.
    PreparedObjectList again;
    ASSERT_TRUE(ObjectManager::parseExactObjectList("prepared.ini", objectList({"chest"}), again));
    // An empty check means nobody objects, so the commit runs through.
    EXPECT_TRUE(LoadingSteps::commitPreparedObjectListStep(game(), again, moments.started(), {}));
    EXPECT_EQ(objectNames(), (Calls{"chest"}));

    // A save load's commits: the same, with no started callable of their own.
    PreparedNpcList saved;
    ASSERT_TRUE(NPCManager::parseNpcList(npcList({"b", "c"}).c_str(), "saved.ini", false, false, saved));
    EXPECT_TRUE(LoadingSteps::commitSaveLoadNpcList(game(), saved, {}));
    // The previous list was "a" and "partner". After the next commit the partner is still there
    // exactly once, again behind the new characters.
    EXPECT_EQ(npcNames(), (Calls{"b", "c", "partner"}));
    PreparedObjectList savedObjects;
    ASSERT_TRUE(ObjectManager::parseExactObjectList("saved.ini", objectList({"well"}), savedObjects));
    EXPECT_TRUE(LoadingSteps::commitSaveLoadObjectList(game(), savedObjects, {}));
    EXPECT_EQ(objectNames(), (Calls{"well"}));
    EXPECT_EQ(state().npcListFile, "old-npcs.ini") << "the save load records its own names";
}

// The list text is handed over directly, with no file written. The name given beside it is only
// what gets recorded in the world state.
TEST_F(CommitStepsTest, EditorRunBytesReplaceTheListsAndNameThem)
{
    EXPECT_TRUE(LoadingSteps::npcListFromEditorRunBytes(game(), "scene-npcs.ini", npcList({"a"}), moments.started(),
                                                         moments.completed()));
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
    EXPECT_EQ(npcNames(), (Calls{"a", "partner"}));
    EXPECT_EQ(state().npcListFile, "scene-npcs.ini");

    moments.calls.clear();
    EXPECT_TRUE(LoadingSteps::objectListFromEditorRunBytes(game(), "scene-objects.ini", objectList({"chest"}),
                                                            moments.started(), moments.completed()));
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
    EXPECT_EQ(objectNames(), (Calls{"chest"}));
    EXPECT_EQ(state().objectListFile, "scene-objects.ini");

    // Bytes that promise a section they lack change nothing.
    moments.calls.clear();
    // Count promises two characters but only section NPC000 follows. This path refuses such text
    // as a whole and does not take the one character that is there.
    const std::string broken = "[Head]\r\nCount=2\r\n[NPC000]\r\nName=x\r\n";
    EXPECT_FALSE(LoadingSteps::npcListFromEditorRunBytes(game(), "broken.ini", broken, moments.started(),
                                                          moments.completed()));
    // Empty text is no empty list here; it is refused. An intentionally empty object list goes
    // through emptyEditorRunObjectList instead.
    EXPECT_FALSE(LoadingSteps::objectListFromEditorRunBytes(game(), "broken.ini", "", moments.started(),
                                                             moments.completed()));
    EXPECT_TRUE(moments.calls.empty());
    EXPECT_EQ(npcNames(), (Calls{"a", "partner"}));
    EXPECT_EQ(objectNames(), (Calls{"chest"}));
    EXPECT_EQ(state().npcListFile, "scene-npcs.ini");
    EXPECT_EQ(state().objectListFile, "scene-objects.ini");
}

// Same result as loading an empty character name, but without any check: the calls are just
// "started" and "completed".
TEST_F(CommitStepsTest, EmptyEditorRunListsLeaveOnlyThePartners)
{
    writeSave("objects.ini", objectList({"chest"}));
    // Gives the object half something to remove, since the fixture itself adds no objects.
    ASSERT_TRUE(objects().loadObjectList("objects.ini"));

    EXPECT_TRUE(LoadingSteps::emptyEditorRunNpcList(game(), moments.started(), moments.completed()));
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
    EXPECT_EQ(npcNames(), (Calls{"partner"}));
    EXPECT_EQ(partner->actionController->current(), sitting);
    EXPECT_EQ(standing({5, 5}), 0);
    EXPECT_EQ(state().npcListFile, "");

    moments.calls.clear();
    EXPECT_TRUE(LoadingSteps::emptyEditorRunObjectList(game(), moments.started(), moments.completed()));
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
    EXPECT_TRUE(objectNames().empty());
    EXPECT_EQ(state().objectListFile, "");
}

// A merge appends, so the partner keeps his place before "a" and "b", where a replacement would
// put him last. The recorded name stays because the live list still belongs to the old file.
TEST_F(CommitStepsTest, AMergeAddsTheCharactersAndLeavesTheListName)
{
    writeSave("more.ini", npcList({"a", "b"}));
    EXPECT_TRUE(LoadingSteps::npcMerge(game(), "more.ini", moments.started(), moments.completed()));
    EXPECT_EQ(moments.calls, (Calls{"started", "completed"}));
    EXPECT_EQ(npcNames(), (Calls{"townsman", "partner", "a", "b"}));
    EXPECT_EQ(state().npcListFile, "old-npcs.ini");

    moments.calls.clear();
    EXPECT_FALSE(LoadingSteps::npcMerge(game(), "missing.ini", moments.started(), moments.completed()));
    EXPECT_TRUE(moments.calls.empty());
    // Two fixture characters plus "a" and "b": the failed merge added none.
    EXPECT_EQ(npcNames().size(), 4u);
}

}  // namespace
}  // namespace LoadStepsTest
