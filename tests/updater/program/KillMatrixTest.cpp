/*
 * Uses strace to kill the updater, or to make its moves fail, at chosen system calls, and checks
 * what clean reruns make of the tree left behind. The tests that loop step the call number upwards
 * and build a new fixture for each number, so no damage carries over. In the two kill loops the
 * first run that survives marks the end of the calls to cover. Exit code, error text, tree
 * snapshot and stub record together tell a restored release from an updated one.
 */
#include "ReleaseFixture.h"
#include "program/UpdaterProcess.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using UpdaterTest::Release;

const std::string kRenameCalls = "rename,renameat,renameat2";
// A bound on the loops over call numbers, far above what one run makes.
constexpr int kMaxInjectedCall = 200;

// Builds strace options that tamper with chosen occurrences of a call: "unlinkat", "signal=KILL"
// and "3" give inject=unlinkat:signal=KILL:when=3. A range such as "2..3" hits each occurrence in
// it.
std::vector<std::string> injectAt(const std::string& calls, const std::string& action, const std::string& when)
{
    return {"-e", "trace=" + calls, "-e", "inject=" + calls + ":" + action + ":when=" + when};
}

// The tests compare this with the whole error output, final newline included, so one extra line
// from the updater fails them too.
std::string statusLine(int status)
{
    return "Program update failed with status " + std::to_string(status) + ".\n";
}

class UpdaterKillTest : public testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the bodies can rely on a working
    // strace.
    void SetUp() override
    {
        if (const auto reason = UpdaterTest::straceUnusable())
            GTEST_SKIP() << *reason;
    }

    static UpdaterTest::ProgramOutcome run(const UpdaterTest::ReleaseFixture& fixture, pid_t waitPid)
    {
        return UpdaterTest::runUpdater(UpdaterTest::updaterArguments(fixture.root(), waitPid), fixture.temp());
    }

    static UpdaterTest::ProgramOutcome runInjected(const UpdaterTest::ReleaseFixture& fixture,
                                                   const std::vector<std::string>& injection)
    {
        return UpdaterTest::runUpdaterTraced(
            injection, UpdaterTest::updaterArguments(fixture.root(), UpdaterTest::kNeverAProcess), fixture.temp());
    }
};

// Each killed run is followed by two clean ones. The first must put the old release back, report
// status 10 and start no game; only the second performs the update. The same is expected for every
// killed move, from the first to the commit's.
TEST_F(UpdaterKillTest, AKillAtAnyMoveIsRestoredByTheNextRunAndTheRunAfterUpdates)
{
    int killedRuns = 0;
    for (int call = 1; call <= kMaxInjectedCall; ++call) {
        SCOPED_TRACE("killed at rename " + std::to_string(call));
        const UpdaterTest::ReleaseFixture fixture;
        const UpdaterTest::ProgramOutcome killed =
            runInjected(fixture, injectAt(kRenameCalls, "signal=KILL", std::to_string(call)));
        // A call number past the last move injects nothing, so the run ends as a normal update.
        // With seven moves, runs 1 to 7 are killed and run 8 leaves the loop here.
        if (!killed.killed) {
            EXPECT_EQ(killed.exitCode, 0) << killed.errors;
            EXPECT_TRUE(fixture.liveIs(Release::New));
            break;
        }
        ++killedRuns;
        // Clears what the killed run may have recorded, so a record found after the rerun can only
        // come from the rerun. Removing a missing file is no error.
        fs::remove(fixture.stubRecord());

        const UpdaterTest::ProgramOutcome rerun = run(fixture, UpdaterTest::kNeverAProcess);
        EXPECT_EQ(rerun.exitCode, 3);
        EXPECT_EQ(rerun.errors, statusLine(10));
        EXPECT_EQ(fixture.snapshot(), fixture.original());
        EXPECT_FALSE(UpdaterTest::readStubRecord(fixture.stubRecord()).present);

        const UpdaterTest::ProgramOutcome third = run(fixture, UpdaterTest::kNeverAProcess);
        EXPECT_EQ(third.exitCode, 0) << third.errors;
        EXPECT_TRUE(fixture.liveIs(Release::New));
        EXPECT_TRUE(fixture.untouchedAround());
    }
    // Three backup moves, three swap-in moves and the commit's move of the backup.
    EXPECT_EQ(killedRuns, 7);
}

// By the time of the removals the backup folder is gone and the new release must stay. The rerun
// therefore reports status 3, which UpdaterRunTest also expects when staging is missing, and still
// clears the discard folder.
TEST_F(UpdaterKillTest, AKillDuringTheCleanUpLeavesTheNewReleaseAndTheNextRunRestoresNothing)
{
    int killedRuns = 0;
    for (int call = 1; call <= kMaxInjectedCall; ++call) {
        SCOPED_TRACE("killed at removal " + std::to_string(call));
        const UpdaterTest::ReleaseFixture fixture;
        const UpdaterTest::ProgramOutcome killed =
            runInjected(fixture, injectAt("unlinkat", "signal=KILL", std::to_string(call)));
        if (!killed.killed) {
            EXPECT_EQ(killed.exitCode, 0) << killed.errors;
            EXPECT_FALSE(fs::exists(fixture.layout().workFolder));
            break;
        }
        ++killedRuns;
        EXPECT_TRUE(fixture.liveIs(Release::New));
        EXPECT_FALSE(fs::exists(fixture.layout().backupFolder));
        fs::remove(fixture.stubRecord());

        const UpdaterTest::ProgramOutcome rerun = run(fixture, UpdaterTest::kNeverAProcess);
        EXPECT_EQ(rerun.exitCode, 3);
        EXPECT_EQ(rerun.errors, statusLine(3));
        EXPECT_TRUE(fixture.liveIs(Release::New));
        EXPECT_FALSE(fs::exists(fixture.layout().discardFolder));
        EXPECT_FALSE(UpdaterTest::readStubRecord(fixture.stubRecord()).present);
        EXPECT_TRUE(fixture.untouchedAround());
    }
    // Without a single kill the loop would have ended at its first run and shown nothing about an
    // interrupted clean-up.
    EXPECT_GT(killedRuns, 0);
}

TEST_F(UpdaterKillTest, TheGamesStartUpRunWaitsForTheGameThenRestoresAndTheNextUpdateSucceeds)
{
    const UpdaterTest::ReleaseFixture fixture;
    // Killed half-way through the swap-in moves.
    ASSERT_TRUE(runInjected(fixture, injectAt(kRenameCalls, "signal=KILL", "5")).killed);
    // Moves 1 to 3 make the backup and 4 to 6 swap the new release in, so a kill at 5 leaves a
    // full backup beside a partly swapped tree.
    const UpdaterTest::TreeSnapshot interrupted = fixture.snapshot();
    ASSERT_TRUE(fs::is_directory(fixture.layout().backupFolder));

    // The game finds "previous" at start-up and starts the updater with its own id.
    const fs::path game = fixture.temp() / "game" / "veskara";
    UpdaterTest::writeStubGame(game, Release::Old, UpdaterTest::StubBehaviour::KeepRunning,
                               fixture.temp() / "game-record");
    UpdaterTest::RunningProgram gameProcess({{game.string()}}, fixture.temp());
    UpdaterTest::ProbeWatch updater(UpdaterTest::updaterArguments(fixture.root(), gameProcess.pid()),
                                    fixture.temp());

    // Two successful probes show that the updater has looked, found the game alive and looked
    // again, so the snapshot below is taken while it waits.
    ASSERT_TRUE(updater.sawProbes(gameProcess.pid(), 2, "0")) << updater.trace();
    EXPECT_EQ(fixture.snapshot(), interrupted);
    ::kill(gameProcess.pid(), SIGKILL);
    // A killed child stays a zombie until its parent collects it, and a probe with signal 0 still
    // finds a zombie. Without this wait the updater would go on seeing the game.
    gameProcess.wait();

    const UpdaterTest::ProgramOutcome restored = updater.wait();
    EXPECT_EQ(restored.exitCode, 3);
    EXPECT_EQ(restored.errors, statusLine(10));
    EXPECT_EQ(fixture.snapshot(), fixture.original());

    const UpdaterTest::ProgramOutcome updated = run(fixture, UpdaterTest::kNeverAProcess);
    EXPECT_EQ(updated.exitCode, 0) << updated.errors;
    EXPECT_TRUE(fixture.liveIs(Release::New));
}

// Covers the three backup moves and the three swap-in moves, but not the commit's. Only one call
// fails in each run, so the rollback's own moves go through and the updater reports status 6 with
// the old tree back in place.
TEST_F(UpdaterKillTest, AMoveThatFailsAcrossFileSystemsRestoresTheOriginalTree)
{
    for (int call = 1; call <= 6; ++call) {
        SCOPED_TRACE("failing rename " + std::to_string(call));
        const UpdaterTest::ReleaseFixture fixture;

        const UpdaterTest::ProgramOutcome outcome =
            runInjected(fixture, injectAt(kRenameCalls, "error=EXDEV", std::to_string(call)));

        EXPECT_EQ(outcome.exitCode, 3);
        EXPECT_EQ(outcome.errors, statusLine(6));
        EXPECT_EQ(fixture.snapshot(), fixture.original());
        EXPECT_FALSE(UpdaterTest::readStubRecord(fixture.stubRecord()).present);
    }
}

// For call 2 the range is "2..3": the first entry is already in the backup, the second move fails,
// and so does the move that would bring the first back. Status 8 marks that double failure, and
// the backup folder must survive it because the rerun restores from there.
TEST_F(UpdaterKillTest, AFailedRollbackMoveIsRepairedByACleanRerun)
{
    // The first move has nothing to roll back, so each later one fails
    // together with the rollback's first move.
    for (int call = 2; call <= 6; ++call) {
        SCOPED_TRACE("failing renames " + std::to_string(call) + " and " + std::to_string(call + 1));
        const UpdaterTest::ReleaseFixture fixture;

        const UpdaterTest::ProgramOutcome failed = runInjected(
            fixture, injectAt(kRenameCalls, "error=EXDEV", std::to_string(call) + ".." + std::to_string(call + 1)));
        EXPECT_EQ(failed.exitCode, 3);
        EXPECT_EQ(failed.errors, statusLine(8));
        EXPECT_TRUE(fs::is_directory(fixture.layout().backupFolder));

        const UpdaterTest::ProgramOutcome rerun = run(fixture, UpdaterTest::kNeverAProcess);
        EXPECT_EQ(rerun.exitCode, 3);
        EXPECT_EQ(rerun.errors, statusLine(10));
        EXPECT_EQ(fixture.snapshot(), fixture.original());
    }
}

}  // namespace
