/*
 * Starts real shell-script stubs through startProgram and checks its verdict. Evidence comes from
 * three sides: the returned bool, the record file a stub writes when it runs, and the number of
 * times the start code looked at the child. PollCount registers a shared observer, so it must
 * exist before the start it measures. The last test leaves a living child behind and has to kill
 * and reap it itself.
 */
#include "ReleaseFixture.h"
#include "updater/ProgramStart.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;
using UpdaterTest::StubBehaviour;

// Counts the looks at the child while it lives.
class PollCount {
public:
    PollCount()
    {
        // The observer captures this, which is why the class cannot be copied and why the
        // destructor must clear the observer before the counter goes away.
        ProgramUpdater::setStartPollObserverForTesting([this] { ++polls_; });
    }
    ~PollCount() { ProgramUpdater::setStartPollObserverForTesting({}); }
    PollCount(const PollCount&) = delete;
    PollCount& operator=(const PollCount&) = delete;

    int polls() const { return polls_; }

private:
    int polls_ = 0;
};

UpdaterTest::ReleaseFixture fixtureWithLiveStub(StubBehaviour behaviour)
{
    UpdaterTest::ReleaseOptions options;
    options.liveStub = behaviour;
    return UpdaterTest::ReleaseFixture(options);
}

struct EndingCase {
    StubBehaviour behaviour;
    bool started;
};

TEST(ProgramStartTest, HowTheProgramEndsDecidesWhetherItStarted)
{
    // 2 is the game's exit after a quit or a closed window, 0 after leaving
    // its first pack choice: both are a started game.
    const EndingCase cases[] = {
        {StubBehaviour::ExitZero, true},
        {StubBehaviour::ExitTwo, true},
        {StubBehaviour::ExitOne, false},
        {StubBehaviour::KillItself, false},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.behaviour));
        const UpdaterTest::ReleaseFixture fixture = fixtureWithLiveStub(c.behaviour);
        const PollCount count;

        EXPECT_EQ(ProgramUpdater::startProgram(fixture.layout().programPath(), fixture.layout().program().live),
                  c.started);
        // A record is expected for the failing endings too: the stub did run, and only its way of
        // ending made the start count as failed.
        EXPECT_TRUE(UpdaterTest::readStubRecord(fixture.stubRecord()).present);
        EXPECT_GE(count.polls(), 1);
    }
}

TEST(ProgramStartTest, TheProgramGetsOnlyItsPathItsFolderAndTheEnvironment)
{
    const UpdaterTest::ReleaseFixture fixture = fixtureWithLiveStub(StubBehaviour::ExitZero);
    // Set before the start, because a child inherits the environment as it stands when it is
    // created.
    ASSERT_EQ(::setenv(UpdaterTest::kStubProbeVariable, "inherited value", 1), 0);

    const bool started =
        ProgramUpdater::startProgram(fixture.layout().programPath(), fixture.layout().program().live);
    ::unsetenv(UpdaterTest::kStubProbeVariable);

    EXPECT_TRUE(started);
    const UpdaterTest::StubRecord record = UpdaterTest::readStubRecord(fixture.stubRecord());
    ASSERT_TRUE(record.present);
    EXPECT_EQ(record.release, "old");
    // A single entry, $0, means that no further argument was passed.
    EXPECT_EQ(record.arguments, std::vector<std::string>{fixture.layout().programPath().string()});
    EXPECT_EQ(record.workingFolder, fixture.layout().program().live.string());
    EXPECT_EQ(record.probe, "inherited value");
}

struct PipeFailureCase {
    std::string name;
    StubBehaviour behaviour;
    bool programMissing;
    bool folderMissing;
};

TEST(ProgramStartTest, AProgramThatCannotRunFailsThroughThePipeWithoutPolling)
{
    const PipeFailureCase cases[] = {
        {"missing program", StubBehaviour::ExitZero, true, false},
        {"not executable", StubBehaviour::NotExecutable, false, false},
        {"missing working folder", StubBehaviour::ExitZero, false, true},
    };
    for (const PipeFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdaterTest::ReleaseFixture fixture = fixtureWithLiveStub(c.behaviour);
        const fs::path program =
            c.programMissing ? fixture.layout().program().live / "absent" : fixture.layout().programPath();
        const fs::path folder = c.folderMissing ? fixture.temp() / "no-such-folder" : fixture.layout().program().live;
        const PollCount count;

        EXPECT_FALSE(ProgramUpdater::startProgram(program, folder));
        // No look at the child is counted, so the failure was known before any polling; the absent
        // record shows that the stub did not run.
        EXPECT_EQ(count.polls(), 0);
        EXPECT_FALSE(UpdaterTest::readStubRecord(fixture.stubRecord()).present);
    }
}

TEST(ProgramStartTest, AProgramStillRunningAfterTheWatchHasStartedAndKeepsRunning)
{
    const UpdaterTest::ReleaseFixture fixture = fixtureWithLiveStub(StubBehaviour::KeepRunning);
    // A descriptor the test holds without close-on-exec: the program must not get it.
    const int leaked = ::open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 belong to the standard streams. Only a higher one lets the check on the
    // child's descriptors below notice a leak.
    ASSERT_GE(leaked, 3);
    const PollCount count;

    const bool started =
        ProgramUpdater::startProgram(fixture.layout().programPath(), fixture.layout().program().live);
    ::close(leaked);

    EXPECT_TRUE(started);
    // The stub turns into a long sleep and does not end during the watch, so all 30 looks take
    // place.
    EXPECT_EQ(count.polls(), 30);
    const UpdaterTest::StubRecord record = UpdaterTest::readStubRecord(fixture.stubRecord());
    ASSERT_TRUE(record.present);
    ASSERT_GT(record.pid, 0);
    // Signal 0 delivers nothing and only checks that the process exists.
    EXPECT_EQ(::kill(record.pid, 0), 0);
    for (const int fd : UpdaterTest::openDescriptorsOf(record.pid))
        EXPECT_LE(fd, 2);
    ::kill(record.pid, SIGKILL);
    int status = 0;
    // Waiting works because the program is a direct child of this process; it also reaps the
    // killed program, so no zombie stays.
    EXPECT_EQ(::waitpid(record.pid, &status, 0), record.pid);
}

}  // namespace
