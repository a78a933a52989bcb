/*
 * Runs the whole program through runProgram and judges it from outside, by exit status, standard
 * output, standard error and the files it leaves. The tests follow a start from its earliest exits
 * onwards: a wrong command line, a user-data root that cannot be used, the log file, the resource
 * probe, and finally the hand-over to the game or to an editor run. Each test makes its own
 * temporary folders, so nothing written by one can influence another.
 */
#include "ProgramRun.h"
#include "Headless.h"
#include "SampleCollection.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using GameTestSupport::kProgramName;
using GameTestSupport::ProgramResult;
using GameTestSupport::runProgram;

// Program arguments are strings, so the path is converted once here.
std::string sampleAssets()
{
    return TestSupport::sampleAssetsRoot().string();
}

TEST(ProgramEntry, CommandLineErrorsExitWith64BeforeAnythingStarts)
{
    TestSupport::TempDir userData;
    const std::string logPath = (userData / "first.log").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Three rows give a valid --log-file ahead of the mistake and the last gives it after
    // --editor-run, so an option that was already read must still have no effect once the command
    // line is refused.
    const std::vector<Case> cases = {
        {{kProgramName, "--log-file", logPath, "--pack-id", "-x"}, "Missing value for --pack-id\n"},
        {{kProgramName, "--log-file", logPath, "--assets"}, "Missing value for --assets\n"},
        {{kProgramName, "--log-file", logPath, "--automation-pipe", "pipe"},
         "Automation pipe is unavailable in this build\n"},
        {{kProgramName, "--automation-local-date", "2020-01-01"}, "Automation date is unavailable in this build\n"},
        {{kProgramName, "--editor-run", "a.json", "--editor-run", "b.json"}, "Duplicate --editor-run argument\n"},
        {{kProgramName, "--editor-run", "a.json", "--log-file", logPath},
         "--editor-run cannot be combined with other arguments\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramResult result = runProgram(c.arguments);
        EXPECT_EQ(result.status, 64);
        // Compared as a whole, newline included, so no other line may reach standard error.
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.out, "");
    }
    // Nothing was started, so not even the log file was opened.
    EXPECT_FALSE(std::filesystem::exists(logPath));
}

TEST(ProgramEntry, UnresolvableUserDataRootExitsWith64)
{
    TestSupport::TempDir folder;
    // A regular file stands where a folder is needed, so the root can be neither this path nor
    // anything below it.
    const std::string blocked = folder.writeFile("plain-file", "x").string();
    // The probe is requested so that a run which got past the root would report and end instead of
    // starting the game.
    const ProgramResult named = runProgram({kProgramName, "--user-data-root", blocked, "--probe-resource"});
    EXPECT_EQ(named.status, 64);
    EXPECT_EQ(named.err, "Cannot resolve user data root: " + blocked + "\n");
    EXPECT_EQ(named.out, "");

    // Without the option the root is the folder of the collection, which
    // here is below a regular file.
    const std::string assets = blocked + "/assets";
    const ProgramResult defaulted = runProgram({kProgramName, "--assets", assets, "--probe-resource"});
    EXPECT_EQ(defaulted.status, 64);
    // No path follows the message here, unlike above where the option named one.
    EXPECT_EQ(defaulted.err, "Cannot resolve user data root\n");
}

TEST(ProgramEntry, LogFileOptionWritesUseLogFile)
{
    TestSupport::TempDir userData;
    // The log lies inside the user-data folder, so it disappears with it when the test ends.
    const std::string logPath = (userData / "veskara.log").string();
    const ProgramResult result = runProgram({kProgramName, "--log-file", logPath, "--assets", sampleAssets(),
                                             "--user-data-root", userData.path().string(), "--pack-id",
                                             "veskara-sample", "--probe-resource"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Only the phrase is looked for, so other lines and prefixes in the log do not matter.
    EXPECT_NE(userData.readFile("veskara.log").find("Use Log File"), std::string::npos);
}

TEST(ProgramEntry, ProbeReportsTheRequestedSamplePack)
{
    // Two ids are given under the two names of one option, and the later one has to win. If "nope"
    // won, the run would fail, as an unlisted id does in the next test.
    TestSupport::TempDir userData;
    // The program name may itself be the probe option.
    const ProgramResult result = runProgram({"--probe-resource", "--assets", sampleAssets(), "--user-data-root",
                                             userData.path().string(), "--resource-id", "nope", "--pack-id",
                                             "veskara-sample"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The program prints a resolved path, so symbolic links and dot parts have to be resolved here
    // as well before the texts are compared.
    const std::string root = std::filesystem::weakly_canonical(TestSupport::sampleAssetsRoot() / "sample").string();
    const std::string expected = "ActiveResourceRoot=" + root +
                                 "/\n"
                                 "Id=veskara-sample\n"
                                 "Name=" +
                                 SampleGen::kSamplePackName +
                                 "\n"
                                 "Save.Namespace=veskara-sample\n";
    // The first four lines must match exactly and in this order. For the two after them only the
    // key is checked, with a newline in front so that it has to begin a line.
    EXPECT_EQ(result.out.substr(0, expected.size()), expected);
    EXPECT_NE(result.out.find("\nTitle.Menu="), std::string::npos);
    EXPECT_NE(result.out.find("\nNewGame.Script="), std::string::npos);
    // Four lines from `expected` plus Title.Menu and NewGame.Script make six, so any additional
    // line fails.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 6);
}

TEST(ProgramEntry, ProbeFailuresWriteOnlyToStandardError)
{
    TestSupport::TempDir userData;
    TestSupport::TempDir emptyCollection;
    // The collection file exists but lists no pack, which leads to status 5 rather than to a
    // failure over a missing file.
    emptyCollection.writeFile("resources.ini", "");
    struct Case {
        std::string assets;
        std::string id;
        int status;
        std::string message;
    };
    // Each cause has its own status: 3 for an id that is not listed, 4 when several packs exist
    // and none is chosen, 5 when there is none at all.
    const std::vector<Case> cases = {
        {sampleAssets(), "unlisted-pack", 3, "Resource probe failed: resource id was not found: unlisted-pack\n"},
        {sampleAssets(), "", 4, "Resource probe failed: multiple resource packs require selection\n"},
        {emptyCollection.path().string(), "", 5, "Resource probe failed: no active resource pack\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {kProgramName, "--probe-resource", "--assets", c.assets,
                                              "--user-data-root", userData.path().string()};
        // Without an id the option is left out entirely. An empty value would count as missing and
        // end the run with 64 before the probe.
        if (!c.id.empty())
            arguments.insert(arguments.end(), {"--resource-id", c.id});
        const ProgramResult result = runProgram(arguments);
        EXPECT_EQ(result.status, c.status);
        // Searched for rather than compared whole, since a run that gets this far may write other
        // lines to standard error too.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST(ProgramEntry, OtherRoadsHandOverToTheirEntries)
{
    TestSupport::TempDir userData;
    // The game itself: without a usable video driver it stops at its window.
    const ProgramResult game = runProgram({kProgramName, "--assets", sampleAssets(), "--user-data-root",
                                           userData.path().string(), "--unknown-word"},
                                          {"SDL_VIDEO_DRIVER=no-such-driver"});
    // SDL has no driver of the name given, so the window fails to open and the test needs no
    // display. Reaching that point also shows that --unknown-word was passed over.
    EXPECT_EQ(game.status, 255) << game.err;
    EXPECT_NE(game.err.find("Cannot open the game window: "), std::string::npos) << game.err;
    EXPECT_EQ(game.out, "");

    // A relative descriptor path is refused by the session load.
    const ProgramResult editorRun = runProgram({kProgramName, "--editor-run", "scene.json"});
    // Not 64, because the command line itself is valid; the refusal comes later, from the
    // descriptor it names.
    EXPECT_EQ(editorRun.status, 67);
    EXPECT_NE(editorRun.err.find(" field=descriptorPath"), std::string::npos) << editorRun.err;
}

}  // namespace
