// The worker's half of the list loads, run on a real loading runner: what
// each reports, whether it read the file, and that a stop asked for while
// it reads wins over what the read gave.
#include "api/loading/LoadStepsFixture.h"

#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "script/api/loading/lists/ListCommitSteps.h"
#include "script/api/loading/lists/ListPreparations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace LoadStepsTest {
namespace {

using GameLoading::ExclusiveLoadingRunner;
using GameLoading::LoadingCancellationToken;
using GameLoading::LoadingTaskCode::Cancelled;
using GameLoading::LoadingTaskCode::Completed;
using GameLoading::LoadingTaskCode::Failed;

// When the stop is asked for: not at all, while the worker is still held at the gate, or while it
// is inside the read.
enum class PreparationStop { Never, BeforeStart, DuringRead };

// One load and what it must give. With read false the read function must not be called at all, not
// merely fail.
struct PreparationRow {
    const char* label;
    std::string name;
    PreparationStop stop;
    std::int32_t code;
    const char* message;
    bool read;      // the list file was read
    int sections;   // what the record holds afterwards (-1: no document)
};

class ListPreparationsTest : public LoadStepsTest {
protected:
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        // The number of names is the section count the rows expect: two for the NPC list, three
        // for the object list.
        writeSave("npcs.ini", npcList({"a", "b"}));
        writeSave("objects.ini", objectList({"chest", "well", "gate"}));
        writeSave("garbage.ini", "this is no list\r\n[\r\n");
    }

    // Runs `prepare` on a runner whose worker first waits for the test:
    // stopped before it starts, or from inside the read.
    template <typename Prepare>
    GameLoading::LoadingTaskResult runPreparation(PreparationStop stop, Prepare prepare)
    {
        // The worker holds its own reference to the gate, so the latch lives as long as either
        // side may still touch it.
        auto gate = std::make_shared<std::latch>(1);
        std::optional<ExclusiveLoadingRunner> runner;
        // The read asks the main thread to stop the task and goes on only
        // once it has: a close that comes in while the file is read.
        std::latch stopAsked(1);
        std::latch stopped(1);
        const auto duringRead = [&] {
            // For the other kinds of stop nobody counts `stopped` down, so waiting here would
            // block the worker forever.
            if (stop != PreparationStop::DuringRead)
                return;
            stopAsked.count_down();
            stopped.wait();
        };
        runner.emplace([&, gate](const LoadingCancellationToken& token) {
            gate->wait();
            return prepare(token, duringRead);
        });
        // Asked while the worker still waits at the gate, so the token is already cancelled when
        // `prepare` first sees it.
        if (stop == PreparationStop::BeforeStart)
            runner->requestCancellation();
        gate->count_down();
        if (stop == PreparationStop::DuringRead) {
            // This returns only once the read has begun. A DuringRead row must therefore be one
            // that reaches the read; an NPC row with an empty name would wait here forever.
            stopAsked.wait();
            runner->requestCancellation();
            stopped.count_down();
        }
        // The worker uses the latches and `prepare` by reference, and the latches are destroyed
        // before the runner, so it has to be finished before this function returns.
        runner->waitForWorker();
        // The poll hands the result over, so it comes before completion() is looked at. The result
        // is returned by value because the runner ends with this function.
        EXPECT_TRUE(runner->poll({}, {}, {}));
        return runner->completion()->result;
    }
};

TEST_F(ListPreparationsTest, NpcLists)
{
    // A stop beats both outcomes of the read: the missing list gives Cancelled instead of Failed,
    // and the good one Cancelled instead of Completed. The good list still leaves its 2 sections
    // in the record, so a filled record alone does not mean success. An empty name completes
    // without a read and without a document.
    const PreparationRow rows[] = {
        {"stopped before it starts", "npcs.ini", PreparationStop::BeforeStart, Cancelled, "", false, -1},
        {"an empty name", "", PreparationStop::Never, Completed, "", false, -1},
        {"a good list", "npcs.ini", PreparationStop::Never, Completed, "", true, 2},
        {"a missing list", "missing.ini", PreparationStop::Never, Failed, "NPC preflight failed.", true, -1},
        {"a missing list stopped while read", "missing.ini", PreparationStop::DuringRead, Cancelled, "", true, -1},
        {"a good list stopped while read", "npcs.ini", PreparationStop::DuringRead, Cancelled, "", true, 2},
        // The compatible read takes what it can: text that is no list at
        // all loads as an empty list rather than failing the load.
        {"a damaged list", "garbage.ini", PreparationStop::Never, Completed, "", true, 0},
    };
    for (const PreparationRow& row : rows) {
        // A new record for each row, so that -1 really means this load put no document in it.
        PreparedNpcList list;
        std::vector<std::string> reads;
        const auto result = runPreparation(row.stop, [&](const LoadingCancellationToken& token, const auto& duringRead) {
            return ScriptLoading::prepareNpcListTask(row.name, list, token,
                                                     [&](const std::string& name, PreparedNpcList& out) {
                                                         reads.push_back(name);
                                                         // Called before the real read, so the stop is
                                                         // already set when the file is parsed, and the parse
                                                         // still runs to its end.
                                                         duringRead();
                                                         return NPCManager::prepareNpcListFromFile(name, out, true);
                                                     });
        });
        EXPECT_EQ(result.code, row.code) << row.label;
        EXPECT_EQ(result.message, row.message) << row.label;
        EXPECT_FALSE(result.exception) << row.label;
        EXPECT_EQ(reads, row.read ? std::vector<std::string>{row.name} : std::vector<std::string>{}) << row.label;
        // The validity check tells a list with no sections (0, the damaged file) from no document
        // at all (-1).
        EXPECT_EQ(list.isValid() ? list.sectionCount : -1, row.sections) << row.label;
    }
}

TEST_F(ListPreparationsTest, ObjectLists)
{
    // The rules are those of the NPC lists but for the empty name, which goes to the read here and
    // fails instead of completing at once.
    const PreparationRow rows[] = {
        {"stopped before it starts", "objects.ini", PreparationStop::BeforeStart, Cancelled, "", false, -1},
        {"a good list", "objects.ini", PreparationStop::Never, Completed, "", true, 3},
        {"a missing list", "missing.ini", PreparationStop::Never, Failed, "Object preflight failed.", true, -1},
        {"an empty name is read like any other", "", PreparationStop::Never, Failed, "Object preflight failed.", true, -1},
        {"a missing list stopped while read", "missing.ini", PreparationStop::DuringRead, Cancelled, "", true, -1},
        {"a damaged list", "garbage.ini", PreparationStop::Never, Completed, "", true, 0},
    };
    for (const PreparationRow& row : rows) {
        PreparedObjectList list;
        std::vector<std::string> reads;
        const auto result = runPreparation(row.stop, [&](const LoadingCancellationToken& token, const auto& duringRead) {
            return ScriptLoading::prepareObjectListTask(
                row.name, list, token, [&](const std::string& name, PreparedObjectList& out) {
                    reads.push_back(name);
                    duringRead();
                    return ObjectManager::parseCompatibleObjectList(name, out, true);
                });
        });
        EXPECT_EQ(result.code, row.code) << row.label;
        EXPECT_EQ(result.message, row.message) << row.label;
        EXPECT_EQ(reads, row.read ? std::vector<std::string>{row.name} : std::vector<std::string>{}) << row.label;
        EXPECT_EQ(list.isValid() ? list.sectionCount() : -1, row.sections) << row.label;
    }
}

TEST_F(ListPreparationsTest, WithoutAReadOfTheirOwnTheyUseTheCompatibleReads)
{
    PreparedNpcList npcs;
    PreparedObjectList objects;
    // A token that belongs to no runner counts as not cancelled, so the tasks can be called
    // directly on this thread.
    const LoadingCancellationToken running;
    EXPECT_TRUE(ScriptLoading::prepareNpcListTask("npcs.ini", npcs, running).succeeded());
    EXPECT_EQ(npcs.sectionCount, 2);
    EXPECT_TRUE(ScriptLoading::prepareObjectListTask("objects.ini", objects, running).succeeded());
    EXPECT_EQ(objects.sectionCount(), 3);
    // The record that just held three objects is used again. The damaged file loads with success,
    // and countMismatch() is what still shows that its count did not fit.
    EXPECT_TRUE(ScriptLoading::prepareObjectListTask("garbage.ini", objects, running).succeeded());
    EXPECT_TRUE(objects.countMismatch());
}

TEST_F(ListPreparationsTest, TheCancellationChecksFollowTheToken)
{
    std::optional<ExclusiveLoadingRunner> runner;
    std::function<bool()> cancelled;
    std::function<bool()> goingOn;
    auto gate = std::make_shared<std::latch>(1);
    // The worker sets both functions, and this thread reads them only after waitForWorker(), so
    // they need no lock.
    runner.emplace([&, gate](const LoadingCancellationToken& token) {
        cancelled = ScriptLoading::cancellationRequestedCheck(token);
        goingOn = ScriptLoading::notCancelledCheck(token);
        gate->wait();
        return GameLoading::LoadingTaskResult::success();
    });
    gate->count_down();
    runner->waitForWorker();
    // Fatal, because calling an empty std::function throws.
    ASSERT_TRUE(cancelled && goingOn);
    EXPECT_FALSE(cancelled());
    EXPECT_TRUE(goingOn());
    // The task has already returned, yet both checks must change their answer: they follow the
    // state of the token and not its value when they were made.
    runner->requestCancellation();
    EXPECT_TRUE(cancelled());
    EXPECT_FALSE(goingOn());
    EXPECT_TRUE(runner->poll({}, {}, {}));
}

// The worker parses one list while the main thread commits another into
// the live world. Built with -fsanitize=thread (a build tree of its own,
// as the whole game library must be instrumented), this program checks
// that the two share nothing unordered.
TEST_F(ListPreparationsTest, PreparingWhileTheMainThreadCommitsAnotherList)
{
    std::vector<std::string> many;
    for (int i = 0; i < 200; ++i)
        many.push_back("n" + std::to_string(i));
    writeSave("many.ini", npcList(many));
    PreparedNpcList committed;
    // Parsed before the worker starts, so the loop below does nothing but commit.
    ASSERT_TRUE(NPCManager::parseNpcList(npcList({"a", "b", "c"}).c_str(), "live.ini", false, false, committed));

    std::atomic<bool> mainDone{false};
    // A plain int is enough: only the worker counts, and the test reads it after waitForWorker().
    // The same holds for `prepared`.
    int rounds = 0;
    PreparedNpcList prepared;
    // Declared after everything its worker refers to, so it is destroyed first.
    ExclusiveLoadingRunner runner([&](const LoadingCancellationToken& token) {
        GameLoading::LoadingTaskResult result;
        // The body runs before the flag is looked at, so there is at least one round even when the
        // commits finish first. A failed or cancelled load ends the loop too.
        do {
            result = ScriptLoading::prepareNpcListTask("many.ini", prepared, token);
            ++rounds;
        } while (result.succeeded() && !mainDone.load());
        return result;
    });
    // The same record is committed twenty times, so a commit must leave it usable. It must also
    // replace the NPCs of the one before: the world ends with a, b and c once each, not sixty
    // names.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(ScriptLoading::commitPreparedNpcListStep(game(), committed, {}, {}));
    // Set after the last commit, so the worker goes on parsing for as long as commits are running.
    mainDone = true;
    runner.waitForWorker();
    ASSERT_TRUE(runner.poll({}, {}, {}));
    EXPECT_TRUE(runner.completion()->result.succeeded());
    EXPECT_GE(rounds, 1);
    EXPECT_EQ(prepared.sectionCount, 200);
    EXPECT_EQ(npcNames(), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace LoadStepsTest
