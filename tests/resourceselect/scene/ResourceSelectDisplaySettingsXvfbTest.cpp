// One real switch to exclusive fullscreen and back under an X server: the
// test starts its own Xvfb and runs itself again in a child process whose
// SDL uses that server (the rest of the program stays on the offscreen
// driver). Skipped where no Xvfb can be started.
#include "SceneFixture.h"

#include "platform/config/Config.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. The parent half walks the array to build the
// child's environment.
extern char** environ;

namespace SceneTest {
namespace {

// Its presence decides the role, not its value: SetUp only tests for non-null. It also ends the
// recursion, because the second run finds it set and never starts a server of its own.
constexpr const char* kChildVariable = "VESKARA_XVFB_SETTINGS_CHILD";
constexpr const char* kXvfb = "/usr/bin/Xvfb";

// One test body plays two roles. The parent starts the server, runs this program again and judges
// its exit status; the child does the real work in runInChild and reports through its gtest
// result.
class ResourceSelectDisplaySettingsXvfb : public SceneLoopTest {
protected:
    void SetUp() override
    {
        // Read before the base SetUp, so that in the child the engine already starts on the X
        // server's video driver.
        child = std::getenv(kChildVariable) != nullptr;
        if (child) {
            // Only in the child: SDL's video moves to the X server before the engine starts.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            setenv("SDL_VIDEO_DRIVER", "x11", 1);
            // Override priority lets this hint win over a driver chosen earlier with a lower
            // priority. The driver is picked when the video subsystem starts, so this has to
            // precede SDL_InitSubSystem.
            SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "x11", SDL_HINT_OVERRIDE);
            ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        }
        SceneLoopTest::SetUp();
    }

    // A file that cannot be opened gives an empty string. The readers in runInChild then fall back
    // to their defaults, which match no expectation.
    std::string settingsFile() const
    {
        std::ifstream in(folder / "home" / "save" / "config.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void runInChild();
    bool child = false;
};

// Spawns `argv` with `environment`; 0 when it cannot start.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const posix_spawn_file_actions_t* actions = nullptr)
{
    // The pointers borrow the strings' storage, so argv and environment have to live until
    // posix_spawn returns. The casts satisfy its signature; it does not change the strings.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : environment)
        env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno. It does not search PATH, so
    // argv[0] must be a full path.
    if (posix_spawn(&pid, argv[0].c_str(), actions, nullptr, args.data(), env.data()) != 0)
        return 0;
    return pid;
}

void ResourceSelectDisplaySettingsXvfb::runInChild()
{
    forgetUserDataRootForTesting();
    ASSERT_TRUE(File::initUserDataRoot((folder / "home").generic_string(), ""));
    pack("a", manifest("first"));
    ASSERT_TRUE(startManager());
    auto scene = startedScene();
    // Not a display setting: finding it in the file after each step shows that saving the display
    // settings kept the rest of the configuration.
    Config::settings().font = "default";
    scene->openDisplaySettings(false);
    ASSERT_FALSE(Access::displayList(*scene).empty()) << "the X server shows a display";
    const DisplayInfo display = Access::displayList(*scene).front();
    if (display.modes.empty())
        GTEST_SKIP() << "the X server offers no fullscreen mode";
    const DisplayModeSize mode = display.modes.back();

    // The second step undoes the first in the same scene, so the way back from fullscreen is
    // tested too. storedMode is the number expected in the file, 2 for exclusive fullscreen and 0
    // for windowed.
    const struct Step {
        DisplaySettings edited;
        int storedMode;
    } steps[] = {
        {{display.displayIndex, mode.width, mode.height, FullScreenMode::ExclusiveFullScreen,
          FullScreenSolutionMode::KeepAspect},
         2},
        {{display.displayIndex, 800, 600, FullScreenMode::Windowed, FullScreenSolutionMode::KeepAspect}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.storedMode);
        Access::editedDisplaySettings(*scene) = step.edited;
        Access::press(*scene, Access::displaySettingsButtons(*scene)[10]);
        EXPECT_EQ(Access::displaySettingsMessage(*scene), "显示设置已应用并保存");
        EXPECT_EQ(engine.getDisplaySettings().fullScreenMode, step.edited.fullScreenMode);
        // Read from disk again in each step, so a value that changed in memory alone would fail.
        const INIReader saved = INIReader::fromText(settingsFile().c_str());
        EXPECT_EQ(saved.getInteger("game", "fullscreenmode", -1), step.storedMode);
        EXPECT_EQ(saved.getInteger("game", "fullscreensolutionmode", -1), 1);
        EXPECT_EQ(saved.getString("game", "font", "?"), "default");
    }
    scene.reset();
    forgetUserDataRootForTesting();
}

TEST_F(ResourceSelectDisplaySettingsXvfb, ExclusiveFullscreenAndBackAreAppliedAndSaved)
{
    if (child) {
        runInChild();
        return;
    }
    if (access(kXvfb, X_OK) != 0)
        GTEST_SKIP() << "no Xvfb";
    // Xvfb writes its display number into the pipe once it accepts clients.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server inherits the write end under the number given to -displayfd. It has no use for
    // the read end.
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    const pid_t server = spawn({kXvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1024x768x24",
                                "-nolisten", "tcp"},
                               {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy open, a server that died before writing would leave the read below waiting
    // forever; once it is closed, read returns 0 at the end of the pipe.
    close(ready[1]);
    std::string number;
    char c = 0;
    // Stops at the newline, the end of the pipe or an error, and reads nothing when no server
    // started. The bytes \"99\\n\" give \"99\", later DISPLAY=:99.
    while (server != 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        if (server != 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        GTEST_SKIP() << "Xvfb did not start";
    }

    std::vector<std::string> environment;
    // An inherited DISPLAY is left out, so the entry added below is the only one the child can
    // find.
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("DISPLAY=", 0) != 0)
            environment.emplace_back(*entry);
    environment.push_back("DISPLAY=:" + number);
    environment.push_back(std::string(kChildVariable) + "=1");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t run = spawn({self, "--gtest_filter=ResourceSelectDisplaySettingsXvfb.*"}, environment);
    int status = -1;
    if (run != 0)
        waitpid(run, &status, 0);
    // The server is stopped and reaped before the first assertion, because a failing ASSERT
    // returns at once and would leave it running.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_NE(run, 0) << "the test program could not run again";
    // False when a signal ended the child, in which case there is no exit status to compare. A
    // child that skipped for lack of a fullscreen mode exits with 0 and passes here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
}

}  // namespace
}  // namespace SceneTest
