// The built program started as a player would start it, on the sample
// collection with SDL's offscreen video driver: the start-up reaches the
// title in the logged order, SIGTERM ends it as a quit, a machine without a
// usable display gets a plain message and one without a sound output plays
// silent.
#include "../ProgramRun.h"
#include "Headless.h"
#include "SampleCollection.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameProgramTests {
namespace {

using GameTestSupport::kProgramName;
using GameTestSupport::ProgramResult;

struct Launch {
    TestSupport::TempDir folder;
    std::string logPath = (folder / "veskara.log").string();
    // The preferences (the remembered pack) stay in the test's folder.
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + (folder / "xdg").string(),
                                            "SDL_VIDEO_DRIVER=offscreen"};

    std::vector<std::string> arguments() const
    {
        // The collection offers two packs; the sample pack is named so
        // that no choice is asked for.
        return {kProgramName,       "--assets",    TestSupport::sampleAssetsRoot().string(),
                "--user-data-root", (folder / "user").string(), "--log-file", logPath,
                "--resource-id",    SampleGen::kSamplePackId};
    }
};

TEST(GameProgram, HeadlessStartUpReachesTheTitleAndEndsWithTwoOnSigterm)
{
    Launch launch;
    const ProgramResult result = GameTestSupport::runProgramUntilLogged(
        launch.arguments(), launch.environment, launch.logPath, "Begin Game Title", 120000);
    const std::string log = launch.folder.readFile("veskara.log");
    EXPECT_EQ(result.status, 2) << result.err << log;
    const std::vector<std::string> ordered = {"Game Run!",           "Init Game Engine",
                                              "Game: resource scan screen submitted",
                                              "Init ResourceManager", "Init Game Font",
                                              "Init Cursor",          "Begin Game Title"};
    std::size_t from = 0;
    for (const std::string& line : ordered) {
        const std::size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        from = at + line.size();
    }
    // A requested pack: nobody is asked to choose.
    EXPECT_EQ(log.find("Resource selection is required"), std::string::npos) << log;
    EXPECT_EQ(result.out, "");
}

TEST(GameProgram, WithoutARequestedPackTheStartUpOpensThePackList)
{
    Launch launch;
    std::vector<std::string> arguments = launch.arguments();
    arguments.resize(arguments.size() - 2);  // no --resource-id: the player chooses
    const ProgramResult result = GameTestSupport::runProgramUntilLogged(
        arguments, launch.environment, launch.logPath, "Resource selection is required, showing selection scene",
        120000);
    const std::string log = launch.folder.readFile("veskara.log");
    EXPECT_EQ(result.status, 2) << result.err << log;
    EXPECT_EQ(log.find("Begin Game Title"), std::string::npos) << log;
}

TEST(GameProgram, VideoDriverThatCannotStartEndsWith255AndSaysSo)
{
    Launch launch;
    launch.environment.back() = "SDL_VIDEO_DRIVER=no-such-driver";
    const ProgramResult result = GameTestSupport::runProgram(launch.arguments(), launch.environment);
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.err.find("Cannot open the game window: "), std::string::npos) << result.err;
    const std::string log = launch.folder.readFile("veskara.log");
    EXPECT_EQ(log.find("Init ResourceManager"), std::string::npos) << log;
}

TEST(GameProgram, SoundOutputThatCannotOpenStartsSilentAndReachesTheTitle)
{
    Launch launch;
    // SDL's file-writing driver starts, but its output cannot be created.
    launch.environment.push_back("SDL_AUDIO_DRIVER=disk");
    launch.environment.push_back("SDL_AUDIO_DISK_OUTPUT_FILE=" + (launch.folder / "missing" / "out.raw").string());
    const ProgramResult result = GameTestSupport::runProgramUntilLogged(
        launch.arguments(), launch.environment, launch.logPath, "Begin Game Title", 120000);
    const std::string log = launch.folder.readFile("veskara.log");
    EXPECT_EQ(result.status, 2) << result.err << log;
    EXPECT_NE(log.find("Begin Game Title"), std::string::npos) << log;
    EXPECT_NE(log.find("Cannot open the sound output, playing silent: "), std::string::npos) << log;
    EXPECT_EQ(log.find("Init Sound Error!"), std::string::npos) << log;
    EXPECT_EQ(result.err.find("Cannot start the sound"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace GameProgramTests
