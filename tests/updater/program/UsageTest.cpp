/*
 * Runs the updater once for each argument list in a table and checks the exit code, both output
 * streams and the release tree against the row's verdict. The rows hold placeholders because the
 * release root is known only once a fixture exists, so the test fills them in just before each
 * run. An accepted row must be silent and leave the new release live, while a refused one must
 * print the usage line alone and change nothing.
 */
#include "ReleaseFixture.h"
#include "program/UpdaterProcess.h"
#include "updater/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "{R}" stands for the release root and "{P}" for a process that is gone.
struct UsageCase {
    std::vector<std::string> arguments;
    bool accepted;
};

std::vector<UsageCase> usageCases()
{
    const std::string R = "{R}";
    const std::string P = "{P}";
    // The first six rows are the 3! = 6 orders of the three option pairs. A "--" after all three
    // pairs ends the options and whatever follows is ignored, but in place of an option name it is
    // refused. 2147483648 is one more than a signed 32-bit integer can hold.
    return {
        {{"--release-root", R, "--target", "linux", "--wait-pid", P}, true},
        {{"--release-root", R, "--wait-pid", P, "--target", "linux"}, true},
        {{"--target", "linux", "--release-root", R, "--wait-pid", P}, true},
        {{"--target", "linux", "--wait-pid", P, "--release-root", R}, true},
        {{"--wait-pid", P, "--release-root", R, "--target", "linux"}, true},
        {{"--wait-pid", P, "--target", "linux", "--release-root", R}, true},
        {{"--release-root", R, "--target", "linux", "--wait-pid", " " + P}, true},
        {{"--release-root", R, "--target", "linux", "--wait-pid", "+" + P}, true},
        {{"--release-root", R, "--target", "linux", "--wait-pid", P, "--"}, true},
        {{"--release-root", R, "--target", "linux", "--wait-pid", P, "--", "--user-data-root", "x", "odd"}, true},
        {{}, false},
        {{"--release-root"}, false},
        {{"--", R, "--target", "linux", "--wait-pid", P}, false},
        {{"--release-root", R, "--", "linux", "--wait-pid", P}, false},
        {{"--release-root", R, "--target", "linux", "--", P}, false},
        {{"--release-root", R, "--target", "linux", "--wait-pid", "0"}, false},
        {{"--release-root", R, "--target", "linux", "--wait-pid", "2147483648"}, false},
        {{"--release-root", R, "--target", "linux", "--wait-pid", "-1"}, false},
        {{"--release-root", R, "--target", "linux", "--wait-pid", "42x"}, false},
        {{"--release-root", R, "--target", "linux", "--wait-pid", ""}, false},
        {{"--release-root", R, "--target", "win32", "--wait-pid", P}, false},
        {{"--release-root", R, "--target", "win64", "--wait-pid", P}, false},
        {{"--release-root", R, "--target", "Linux", "--wait-pid", P}, false},
        {{"--release-dir", R, "--target", "linux", "--wait-pid", P}, false},
        {{"--release-root", "", "--target", "linux", "--wait-pid", P}, false},
        {{"--release-root", R, "--target", "linux", "--wait-pid", P, "extra"}, false},
        {{"--release-root", R, "--target", "linux", "--wait-pid", P, "--target", "linux"}, false},
        {{"--release-root", R, "--release-root", R, "--target", "linux"}, false},
    };
}

// The brackets keep an empty argument visible in the trace: "--wait-pid" and "" give "[--wait-pid]
// [] ".
std::string describe(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += "[" + argument + "] ";
    return text;
}

TEST(UpdaterUsageTest, OnlyTheThreeOptionsAreAcceptedAndEveryOtherFormGetsTheUsageLine)
{
    const std::string usageLine = std::string(ProgramUpdater::kUsageText) + "\n";
    for (const UsageCase& c : usageCases()) {
        SCOPED_TRACE(describe(c.arguments));
        // Made anew for each row, since an accepted run replaces the live release and the next row
        // would start from the updated tree.
        const UpdaterTest::ReleaseFixture fixture;
        std::vector<std::string> arguments = c.arguments;
        for (std::string& argument : arguments) {
            // Searches inside the argument instead of comparing all of it, because rows such as "
            // {P}" and "+{P}" embed the placeholder. The 3 below is the placeholder's length.
            if (const auto at = argument.find("{R}"); at != std::string::npos)
                argument.replace(at, 3, fixture.root().string());
            if (const auto at = argument.find("{P}"); at != std::string::npos)
                argument.replace(at, 3, std::to_string(UpdaterTest::kNeverAProcess));
        }

        const UpdaterTest::ProgramOutcome outcome = UpdaterTest::runUpdater(arguments, fixture.temp());

        EXPECT_EQ(outcome.output, "");
        if (c.accepted) {
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_EQ(outcome.errors, "");
            EXPECT_TRUE(fixture.liveIs(UpdaterTest::Release::New));
        } else {
            EXPECT_EQ(outcome.exitCode, 1);
            // Compares the whole error stream, so an additional message fails too.
            EXPECT_EQ(outcome.errors, usageLine);
            EXPECT_EQ(fixture.snapshot(), fixture.original());
        }
    }
}

}  // namespace
