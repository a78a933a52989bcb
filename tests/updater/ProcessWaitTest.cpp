/*
 * Checks how the updater waits for a process to end, without real processes or real delays.
 * ScriptedWatch supplies the probe and sleep callbacks and records their calls, so a test can
 * compare the exact sequence. A fake nanosleep covers the resumed sleep, and the last two tests
 * carry the wait into a whole updater run and into the command line that names the process.
 */
#include "ReleaseFixture.h"
#include "updater/CommandLine.h"
#include "updater/ProcessWait.h"
#include "updater/ResumingSleep.h"
#include "updater/UpdaterRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A probe that answers from a list (the last answer repeats), and a sleep
// that only records.
struct ScriptedWatch {
    std::vector<int> answers;
    std::vector<pid_t> probed;
    std::vector<std::chrono::milliseconds> sleeps;

    ProgramUpdater::ProcessWatch watch()
    {
        // Both callbacks capture this, so the ScriptedWatch must outlive the watch it hands out.
        return {[this](pid_t pid) {
                    // Past the end of the list the last answer is reused: with two answers the
                    // third probe still reads index 1. The list must not be empty, since size() -
                    // 1 would wrap around.
                    const std::size_t index = probed.size() < answers.size() ? probed.size() : answers.size() - 1;
                    probed.push_back(pid);
                    return answers[index];
                },
                [this](std::chrono::milliseconds duration) { sleeps.push_back(duration); }};
    }
};

struct WaitCase {
    std::string name;
    std::vector<int> answers;
    bool gone;
    std::size_t sleeps;
};

TEST(ProcessWaitTest, WaitsWhileTheProcessExistsAndStopsOnOtherErrors)
{
    const WaitCase cases[] = {
        {"gone at once", {ESRCH}, true, 0},
        {"another user's process, then gone", {EPERM, EPERM, EPERM, EPERM, EPERM, ESRCH}, true, 5},
        {"alive, then gone", {0, ESRCH}, true, 1},
        {"cannot be probed", {EINVAL}, false, 0},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWatch scripted{c.answers};

        EXPECT_EQ(ProgramUpdater::waitForProcessExit(4242, scripted.watch()), c.gone);
        // One 200 ms sleep follows each probe that finds the process, and none follows the
        // deciding one: five EPERM answers and then ESRCH make six probes and five sleeps.
        EXPECT_EQ(scripted.sleeps, std::vector<std::chrono::milliseconds>(c.sleeps, 200ms));
        EXPECT_EQ(scripted.probed, std::vector<pid_t>(c.sleeps + 1, 4242));
    }
}

// A nanosleep that is interrupted once with 150 ms left.
std::vector<timespec> gSleepRequests;
int interruptedOnceNanosleep(const timespec* request, timespec* remaining)
{
    gSleepRequests.push_back(*request);
    if (gSleepRequests.size() == 1) {
        *remaining = {0, 150'000'000};
        errno = EINTR;
        return -1;
    }
    return 0;
}

TEST(ProcessWaitTest, AnInterruptedSleepGoesOnForTheTimeLeft)
{
    // The fake knows its first call by the list's size, so entries left from an earlier run would
    // keep it from interrupting.
    gSleepRequests.clear();
    ProgramUpdater::sleepResuming(1200ms, interruptedOnceNanosleep);

    ASSERT_EQ(gSleepRequests.size(), 2u);
    EXPECT_EQ(gSleepRequests[0].tv_sec, 1);
    EXPECT_EQ(gSleepRequests[0].tv_nsec, 200'000'000);
    // The second request is the 150 ms reported as left, not the full 1200 ms again.
    EXPECT_EQ(gSleepRequests[1].tv_sec, 0);
    EXPECT_EQ(gSleepRequests[1].tv_nsec, 150'000'000);
}

TEST(ProcessWaitTest, AGameThatCannotBeWatchedEndsTheRunBeforeAnythingMoves)
{
    const UpdaterTest::ReleaseFixture fixture;
    const std::string root = fixture.root().string();
    const char* argv[] = {"vesk-program-updater", "--release-root", root.c_str(), "--target", "linux",
                          "--wait-pid", "4242"};
    ScriptedWatch scripted{{EINVAL}};
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);

    EXPECT_EQ(ProgramUpdater::runUpdater(7, argv, scripted.watch(), errors), 2);

    std::rewind(errors);
    char text[128] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, errors);
    std::fclose(errors);
    EXPECT_EQ(std::string(text, length), "Unable to wait for the game process.\n");
    EXPECT_EQ(fixture.snapshot(), fixture.original());
}

TEST(ProcessWaitTest, TheWaitedProcessIdAcceptsTheCLibraryForms)
{
    for (const char* text : {"42", " 42", "+42"}) {
        SCOPED_TRACE(text);
        const char* argv[] = {"vesk-program-updater", "--release-root", "/r", "--target", "linux", "--wait-pid", text};
        const auto options = ProgramUpdater::parseCommandLine(7, argv);
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(options->processId, 42u);
        EXPECT_TRUE(options->handedOn.empty());
    }
}

}  // namespace
