// The program update end to end, across processes. The program (the driver:
// the program's own entry with a player who takes the update, see
// driver/program_update_driver.cpp) runs as a child from a release tree
// <tmp>/game/{assets,bin/linux/veskara}, its collection naming the sample's
// application catalog on the loopback server. The catalog's release package
// carries the built updater and a stub program that records each start with
// its arguments. After "安装并退出" the program exits, the real updater swaps
// the program, engine and common folders and starts the stub, which finds
// the user data the old program was started with. A swap killed half-way
// (the updater under strace, killed at its fifth move, when the new program
// folder is in place and the engine folder in the backups) is repaired from
// the next start: that program's start-up finds the backups and starts the
// updater, which restores the old release once the program has exited; the
// update after that succeeds.
#include "../install/DownloadSceneFixture.h"
#include "ProgramPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace DownloadSceneTest {
namespace {

struct ChildRun {
    int status = -1;  // the program's exit status; -1 when it did not exit
    std::string output;  // standard output and error of every process that held them
};

// Starts `program` with `arguments` (after argument 0, the program's path)
// and the test's environment with `extra` laid over it. Its standard output
// and error are one pipe, read until every process that holds it has ended:
// the program and what it started, the updater and the program the updater
// starts. The program is reaped as soon as it ends, since the updater waits
// for its process to be gone.
ChildRun runUntilAllEnded(const fs::path& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extra)
{
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        for (const std::string& added : extra)
            replaced = replaced || nameOf(added) == nameOf(text);
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    ChildRun run;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        return run;
    }
    int wstatus = 0;
    std::thread reaper([&] {
        while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
    });
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    reaper.join();
    if (WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    return run;
}

bool straceUsable()
{
    return std::system("strace -o /dev/null /bin/true >/dev/null 2>&1") == 0;
}

class ProgramUpdateEndToEnd : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        // The sample collection becomes the release's assets; the program
        // file is the driver itself (a hard link, or a copy across file
        // systems), so that the running program is the release's.
        game = folder / "game";
        fs::create_directories(game / "bin/linux");
        fs::rename(root(), game / "assets");
        std::error_code linked;
        fs::create_hard_link(VESKARA_PROGRAM_UPDATE_DRIVER, program(), linked);
        if (linked)
            fs::copy_file(VESKARA_PROGRAM_UPDATE_DRIVER, program());
        folder.writeFile("game/bin/linux/release.txt", "1.2.7");
        // An installed release has its updater.
        fs::create_directories(game / "bin/updater/linux");
        fs::copy_file(VESKARA_UPDATER_PROGRAM, game / "bin/updater/linux/vesk-program-updater");
        const std::string catalog = std::string("/online/") + SampleGen::kApplicationCatalog;
        folder.writeFile("game/assets/resources.ini", "[Collection]\nApplicationCatalogUrl=" + server().url(catalog) + "\n");
    }

    fs::path program() const { return game / "bin/linux/veskara"; }
    fs::path starts() const { return folder / "stub-starts.txt"; }
    fs::path userData() const { return folder / "user"; }

    // The release package on the server: the stub program, `updater`, and
    // the engine and common files of the next release.
    void publish(const std::string& updater)
    {
        ProgramPackageFixture::ProgramPackageFiles files;
        files.program = "#!/bin/sh\necho \"started $*\" >> '" + starts().string() + "'\n";
        files.updater = updater;
        files.engineFont = "next engine font";
        replaceArtifact(SampleGen::kApplicationCatalog, "program/veskara-linux-1.2.8.zip",
                        ProgramPackageFixture::programPackage(files));
        stubProgram = files.program;
    }
    static std::string builtUpdater()
    {
        std::ifstream in(VESKARA_UPDATER_PROGRAM, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    // One start of the release's program, to its end and the end of what it started.
    ChildRun start()
    {
        return runUntilAllEnded(program(),
                                {"--assets", (game / "assets").string(), "--user-data-root", userData().string(),
                                 "--log-file", (folder / "veskara.log").string(), "--skip-startup-videos"},
                                {"SDL_VIDEO_DRIVER=offscreen", "XDG_DATA_HOME=" + (folder / "xdg").string(),
                                 "VESKARA_TEST_CA=" + server().certificateAuthority().string()});
    }

    // The release as the old program left it: every file of the assets and
    // of the program folder, whose program must be the very same file. The
    // updater's own folder is not part of it: starting the update replaces it.
    struct Release {
        TestSupport::FolderContents assets;
        TestSupport::FolderContents programFolder;
        bool operator==(const Release&) const = default;
    };
    Release release() const
    {
        Release r;
        r.assets = TestSupport::contentsOf(game / "assets");
        for (const auto& entry : fs::directory_iterator(game / "bin/linux")) {
            const std::string name = entry.path().filename().string();
            std::error_code error;
            r.programFolder[name] = entry.path() == program()
                                        ? (fs::equivalent(program(), VESKARA_PROGRAM_UPDATE_DRIVER, error) ? "program"
                                                                                                           : "another")
                                        : folder.readFile(entry.path().lexically_relative(folder.path()).string());
        }
        return r;
    }

    // The update went through: the stub runs in place of the old program,
    // found the same user data, and the new engine and common files are in.
    void expectUpdated(const ChildRun& run, const std::string& updater)
    {
        const std::string programLog = folder.readFile("veskara.log");
        EXPECT_EQ(run.status, 2) << run.output << programLog;
        EXPECT_NE(programLog.find("ResourceSelectScene: desktop program updater started (target=linux, release-root=" +
                                  game.generic_string() + ")"),
                  std::string::npos)
            << programLog;
        EXPECT_EQ(folder.readFile("stub-starts.txt"), "started --assets " + (game / "assets").string() +
                                                          " --user-data-root " + userData().string() + "\n")
            << run.output;
        EXPECT_EQ(folder.readFile("game/bin/linux/veskara"), stubProgram);
        EXPECT_EQ(folder.readFile("game/assets/engine/font/font.ttf"), "next engine font");
        EXPECT_EQ(folder.readFile("game/assets/common/version.ini"), "[Common]\r\nVersion=1.1.0\r\n");
        EXPECT_EQ(folder.readFile("game/bin/updater/linux/vesk-program-updater"), updater);
        EXPECT_FALSE(fs::exists(game / "bin/.vesk-program-update")) << "the update's folders are gone";
        // The games are left as they were.
        const auto games = [](TestSupport::FolderContents contents) {
            std::erase_if(contents, [](const auto& entry) {
                return entry.first.starts_with("engine/") || entry.first.starts_with("common/");
            });
            return contents;
        };
        EXPECT_TRUE(games(TestSupport::contentsOf(game / "assets")) == games(assetsBefore));
    }

    fs::path game;
    std::string stubProgram;
    TestSupport::FolderContents assetsBefore;
};

TEST_F(ProgramUpdateEndToEnd, InstallingAndExitingSwapsTheReleaseAndStartsTheNewProgram)
{
    const std::string updater = builtUpdater();
    publish(updater);
    assetsBefore = release().assets;
    fs::create_directories(userData());
    folder.writeFile("user/keep.txt", "saves");

    const ChildRun run = start();
    expectUpdated(run, updater);
    EXPECT_EQ(folder.readFile("user/keep.txt"), "saves");
}

TEST_F(ProgramUpdateEndToEnd, ASwapKilledHalfWayIsRepairedFromTheNextStartAndTheNextUpdateSucceeds)
{
    if (!straceUsable())
        GTEST_SKIP() << "strace cannot trace here";
    // The first swap runs under strace, killed at its fifth move (the second
    // folder moved in); every later run is the updater as it is. The new
    // program that swap puts in place is the program itself, as a real
    // release's is, so that the next start is one that repairs.
    const std::string real = VESKARA_UPDATER_PROGRAM;
    const std::string calls = "rename,renameat,renameat2";
    const std::string updater =
        "#!/bin/sh\n"
        "if mkdir '" + (folder / "killed-once").string() + "' 2>/dev/null; then\n"
        "  staged='" + (game / "bin/.vesk-program-update/staging/bin/linux/veskara").string() + "'\n"
        "  ln -f '" VESKARA_PROGRAM_UPDATE_DRIVER "' \"$staged\" || cp -f '" VESKARA_PROGRAM_UPDATE_DRIVER "' \"$staged\"\n"
        "  export ASAN_OPTIONS=detect_leaks=0\n"
        "  exec strace -f -qq -o /dev/null -e trace=" + calls + " -e inject=" + calls + ":signal=KILL:when=5 '" +
        real + "' \"$@\"\n"
        "fi\n"
        "exec '" + real + "' \"$@\"\n";
    publish(updater);
    const Release old = release();
    assetsBefore = old.assets;
    const ChildRun killed = start();
    ASSERT_EQ(killed.status, 2) << killed.output << folder.readFile("veskara.log");
    ASSERT_TRUE(fs::is_directory(game / "bin/.vesk-program-update/previous/assets/engine"))
        << "the swap stopped half-way";
    ASSERT_FALSE(fs::exists(game / "bin/linux/release.txt")) << "the new program folder is in place";
    EXPECT_FALSE(fs::exists(starts()));

    // The next start finds the backups, starts the updater and is told to
    // let it finish; once the program has exited, the old release is back.
    const ChildRun repaired = start();
    EXPECT_EQ(repaired.status, 2) << repaired.output;
    EXPECT_NE(repaired.output.find("driver: 主程序更新存在待恢复的旧版本，请重新运行更新助手"), std::string::npos)
        << repaired.output;
    EXPECT_NE(repaired.output.find("Program update failed with status 10."), std::string::npos) << repaired.output;
    EXPECT_TRUE(release() == old);
    EXPECT_FALSE(fs::is_directory(game / "bin/.vesk-program-update/previous"));
    EXPECT_FALSE(fs::exists(starts()));

    const ChildRun updated = start();
    expectUpdated(updated, updater);
}

}  // namespace
}  // namespace DownloadSceneTest
