/*
 * Runs the real updater and checks its exit code, error text, the tree and the record left by the
 * stub game. One test follows a successful update into the started game, and another walks a table
 * of failing runs. The last two use strace to learn when the updater is really waiting for a live
 * process, and look at the tree only then. Stub games told to keep running outlive the updater, so
 * the tests must end them.
 */
#include "ReleaseFixture.h"
#include "program/UpdaterProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using UpdaterTest::Release;
using UpdaterTest::StubBehaviour;

std::string failureLine(int status)
{
    return "Program update failed with status " + std::to_string(status) + ".\n";
}

UpdaterTest::ReleaseOptions stagedStub(StubBehaviour behaviour)
{
    UpdaterTest::ReleaseOptions options;
    options.stagedStub = behaviour;
    return options;
}

// Ends a stub game that the updater left running.
void endStubGame(pid_t pid)
{
    // kill treats 0 and negative numbers as process groups, 0 being the test's own, so an id that
    // was never recorded must not reach it.
    if (pid > 0)
        ::kill(pid, SIGKILL);
}

TEST(UpdaterRunTest, TheNewGameRunsInTheUpdatersSessionWithTheHandedOnOptionsAndOutlivesIt)
{
    const UpdaterTest::ReleaseFixture fixture(stagedStub(StubBehaviour::KeepRunning));
    // The spaces in both paths show whether each option arrives as one argument instead of being
    // split on the way.
    const std::vector<std::string> handedOn = {"--user-data-root", (fixture.temp() / "user data").string(),
                                               "--assets", (fixture.temp() / "my assets").string()};
    // Launched directly instead of through runUpdater, which returns only the outcome, because the
    // session check below needs the updater's process id.
    UpdaterTest::ProgramLaunch launch{{UpdaterTest::updaterProgram().string()}};
    for (const std::string& argument : UpdaterTest::updaterArguments(fixture.root(), UpdaterTest::kNeverAProcess,
                                                                     handedOn))
        launch.arguments.push_back(argument);
    UpdaterTest::RunningProgram updater(launch, fixture.temp());
    // Must be read before wait(), which resets the id to -1.
    const pid_t updaterPid = updater.pid();

    const UpdaterTest::ProgramOutcome outcome = updater.wait();

    const UpdaterTest::StubRecord record = UpdaterTest::readStubRecord(fixture.stubRecord());
    ASSERT_TRUE(record.present);
    // Signal 0 delivers nothing and only asks whether the process exists. This has to come before
    // endStubGame, which would make the answer meaningless.
    EXPECT_EQ(::kill(record.pid, 0), 0) << "the new game ended with the updater";
    endStubGame(record.pid);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.output, "");
    EXPECT_TRUE(fixture.liveIs(Release::New));
    EXPECT_FALSE(fs::exists(fixture.layout().workFolder));
    EXPECT_TRUE(fixture.untouchedAround());
    EXPECT_EQ(record.release, "new");
    std::vector<std::string> expectedArguments{(fixture.root() / "bin" / "linux" / "veskara").string()};
    expectedArguments.insert(expectedArguments.end(), handedOn.begin(), handedOn.end());
    EXPECT_EQ(record.arguments, expectedArguments);
    EXPECT_EQ(record.workingFolder, (fixture.root() / "bin" / "linux").string());
    // A session's id is the process id of its leader, so equality shows that the updater opened a
    // session of its own and the game runs in it. The next check confirms that it is not the
    // test's session.
    EXPECT_EQ(record.session, updaterPid);
    EXPECT_NE(record.session, ::getsid(0));
}

struct FailedRunCase {
    std::string name;
    StubBehaviour stagedStub;
    std::function<void(const UpdaterTest::ReleaseFixture&)> arrange;
    // The number named in the error line; the exit code is 3 in every case.
    int status;
    bool untouched;  // else the new release is live
    // Independent of `untouched`: a game that starts and exits with 1 leaves a record although the
    // tree ends up unchanged, while one that cannot be executed leaves none.
    bool newGameStarted;
};

TEST(UpdaterRunTest, AFailedUpdateExitsWithThreeAndNamesItsStatus)
{
    const FailedRunCase cases[] = {
        {"new game exits with 1", StubBehaviour::ExitOne, [](const auto&) {}, 7, true, true},
        {"new game not executable", StubBehaviour::NotExecutable, [](const auto&) {}, 7, true, false},
        {"staging missing", StubBehaviour::ExitZero,
         [](const auto& f) { fs::remove_all(f.layout().stagingFolder); }, 3, true, false},
        {"program file is a link", StubBehaviour::ExitZero,
         [](const auto& f) {
             // The link still leads to the real program under its new name, so the file can be
             // reached as before and only its being a link can cause status 4.
             const fs::path program = f.layout().programPath();
             fs::rename(program, program.parent_path() / "veskara-real");
             fs::create_symlink("veskara-real", program);
         },
         4, true, false},
        {"an extra file in the work folder", StubBehaviour::KeepRunning,
         [](const auto& f) { std::ofstream(f.layout().workFolder / "stray.txt") << "left"; }, 9, false, true},
    };
    for (const FailedRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdaterTest::ReleaseFixture fixture(stagedStub(c.stagedStub));
        c.arrange(fixture);
        // Taken after the arrangement, which may itself change the tree, so the fixture's original
        // snapshot would be the wrong thing to compare with.
        const UpdaterTest::TreeSnapshot before = fixture.snapshot();

        const UpdaterTest::ProgramOutcome outcome = UpdaterTest::runUpdater(
            UpdaterTest::updaterArguments(fixture.root(), UpdaterTest::kNeverAProcess), fixture.temp());

        const UpdaterTest::StubRecord record = UpdaterTest::readStubRecord(fixture.stubRecord());
        EXPECT_EQ(outcome.exitCode, 3);
        EXPECT_EQ(outcome.errors, failureLine(c.status));
        EXPECT_EQ(outcome.output, "");
        if (c.untouched)
            EXPECT_EQ(fixture.snapshot(), before);
        else
            EXPECT_TRUE(fixture.liveIs(Release::New));
        EXPECT_EQ(record.present, c.newGameStarted);
        if (c.stagedStub == StubBehaviour::KeepRunning) {
            // Status 9 comes after the start: the new game goes on running.
            EXPECT_EQ(::kill(record.pid, 0), 0);
            endStubGame(record.pid);
        }
        EXPECT_TRUE(fixture.untouchedAround());
    }
}

TEST(UpdaterRunTest, TheUpdaterTouchesNothingWhileTheGameRunsAndUpdatesOnceItIsGone)
{
    if (const auto reason = UpdaterTest::straceUnusable())
        GTEST_SKIP() << *reason;
    const UpdaterTest::ReleaseFixture fixture;
    // The test collects the game only after looking at the tree, so the
    // process exists until then however long the updater takes to begin.
    UpdaterTest::RunningProgram game({{"/bin/sleep", "2"}}, fixture.temp());
    UpdaterTest::ProbeWatch updater(UpdaterTest::updaterArguments(fixture.root(), game.pid()), fixture.temp());

    // Two probes answered with 0 prove that the updater is past its start and still waiting, so an
    // unchanged tree here means it is holding back and not merely slow.
    ASSERT_TRUE(updater.sawProbes(game.pid(), 2, "0")) << updater.trace();
    EXPECT_EQ(fixture.snapshot(), fixture.original());
    // Collecting the game is what makes it disappear: after its two seconds it remains a zombie
    // that still answers probes with 0. Only from here on can the updater go ahead.
    EXPECT_EQ(game.wait().exitCode, 0);

    const UpdaterTest::ProgramOutcome outcome = updater.wait();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_TRUE(fixture.liveIs(Release::New));
}

// Process 1 belongs to root, so a probe by "nobody" fails with EPERM. That error means the process
// exists, and the updater must keep waiting as it does after a successful probe.
TEST(UpdaterRunTest, AGameOfAnotherUserKeepsTheUpdaterWaiting)
{
    // strace needs root to start the program as another user with -u.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the updater as another user";
    if (const auto reason = UpdaterTest::straceUnusable())
        GTEST_SKIP() << *reason;
    const UpdaterTest::ReleaseFixture fixture;
    UpdaterTest::ProbeWatch updater(UpdaterTest::updaterArguments(fixture.root(), 1), fixture.temp(), "nobody");

    ASSERT_TRUE(updater.sawProbes(1, 3, "EPERM")) << updater.trace();
    EXPECT_EQ(fixture.snapshot(), fixture.original());
    ::kill(updater.updaterPid(), SIGKILL);
    // Process 1 does not end, so the updater's wait has to be cut short. The signal goes to the
    // updater itself, and strace passes that end on in a form wait() recognises as killed.
    EXPECT_TRUE(updater.wait().killed);
    EXPECT_EQ(fixture.snapshot(), fixture.original());
}

}  // namespace
