// The program update's folders in a release tree whose program is this test
// executable, the check that a staged release is complete, and the start of
// the updater: the staged one replaces the live one and runs with exactly
// the release root, the target and this process's id, seeing no descriptor
// but 0 to 2; an updater that cannot run is reaped and reported.
#include "TempDir.h"

#include "resourceselect/programupdate/ProgramUpdateLayout.h"
#include "resourceselect/programupdate/UpdaterLaunch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ProgramUpdateTree : public testing::Test {
protected:
    void SetUp() override
    {
        game = dir.path() / "game";
        fs::create_directories(game / "assets");
        fs::create_directories(game / "bin/linux");
        fs::create_symlink(fs::read_symlink("/proc/self/exe"), game / "bin/linux/veskara");
    }
    ProgramUpdateLayout layout()
    {
        ProgramUpdateLayout made;
        EXPECT_TRUE(computeProgramUpdateLayoutFor((game / "assets").generic_string() + "/", made));
        return made;
    }
    // A complete staged release below the layout's staging folder.
    void stage(const ProgramUpdateLayout& l, const std::string& updater = "#!/bin/sh\nexit 0\n")
    {
        fs::create_directories(l.stagedProgramDirectory);
        dir.writeFile(fs::relative(l.stagedProgramDirectory / "veskara", dir.path()).string(), "program");
        fs::create_directories(l.stagedUpdater.parent_path());
        dir.writeFile(fs::relative(l.stagedUpdater, dir.path()).string(), updater);
        fs::create_directories(l.stagedEngineDirectory / "font");
        dir.writeFile(fs::relative(l.stagedEngineDirectory / "font/font.ttf", dir.path()).string(), "font");
        fs::create_directories(l.stagedCommonDirectory);
        dir.writeFile(fs::relative(l.stagedCommonDirectory / "version.ini", dir.path()).string(), "[Common]\n");
    }

    TestSupport::TempDir dir;
    fs::path game;
};

TEST_F(ProgramUpdateTree, TheLayoutFollowsTheCollectionAndTheRunningProgram)
{
    const ProgramUpdateLayout l = layout();
    EXPECT_EQ(l.releaseRoot, game);
    EXPECT_EQ(l.liveUpdater, game / "bin/updater/linux/vesk-program-updater");
    EXPECT_EQ(l.stagedUpdater, game / "bin/.vesk-program-update/staging/bin/updater/linux/vesk-program-updater");
    EXPECT_EQ(l.previousDirectory, game / "bin/.vesk-program-update/previous");
    EXPECT_EQ(l.target, "linux");

    ProgramUpdateLayout none;
    EXPECT_FALSE(computeProgramUpdateLayoutFor("/", none));
    EXPECT_TRUE(none.releaseRoot.empty());
    EXPECT_EQ(none.target, "linux");
    EXPECT_FALSE(computeProgramUpdateLayoutFor("", none));
    // Another program in the release: an update there would not reach this one.
    fs::remove(game / "bin/linux/veskara");
    dir.writeFile("game/bin/linux/veskara", "another program");
    EXPECT_FALSE(computeProgramUpdateLayoutFor((game / "assets").generic_string(), none));
}

TEST_F(ProgramUpdateTree, AStagedReleaseIsCompleteOnlyWithEveryPieceAndNoLinks)
{
    const ProgramUpdateLayout l = layout();
    stage(l);
    EXPECT_TRUE(isStagedProgramReleaseComplete(l));
    const fs::path pieces[] = {l.stagedProgramDirectory / "veskara", l.stagedUpdater,
                               l.stagedEngineDirectory / "font/font.ttf", l.stagedCommonDirectory / "version.ini"};
    for (const fs::path& piece : pieces) {
        SCOPED_TRACE(piece.string());
        const fs::path aside = piece.string() + ".aside";
        fs::rename(piece, aside);
        EXPECT_FALSE(isStagedProgramReleaseComplete(l)) << "missing";
        fs::create_symlink(aside, piece);
        EXPECT_FALSE(isStagedProgramReleaseComplete(l)) << "a link";
        fs::remove(piece);
        fs::rename(aside, piece);
    }
    EXPECT_TRUE(isStagedProgramReleaseComplete(l));
}

TEST_F(ProgramUpdateTree, TheUpdaterStartsWithItsArgumentsAndNoOtherDescriptors)
{
    const ProgramUpdateLayout l = layout();
    const fs::path record = dir.path() / "argv.txt";
    // A descriptor this process leaves inheritable: the updater must not see it.
    const int inheritable = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inheritable, 3);
    const std::string fd = std::to_string(inheritable);
    stage(l, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > '" + record.string() +
                 "'\nif [ -e /proc/$$/fd/" + fd + " ]; then echo leaked >> '" + record.string() + "'; fi\n");
    // A leftover temporary file is replaced.
    fs::create_directories(l.liveUpdater.parent_path());
    dir.writeFile(fs::relative(l.liveUpdater.string() + ".next", dir.path()).string(), "stale");
    ASSERT_TRUE(installStagedUpdater(l));
    EXPECT_EQ(fs::status(l.liveUpdater).permissions(), fs::perms(0755));
    EXPECT_FALSE(fs::exists(l.liveUpdater.string() + ".next"));
    // The restarted game finds the same collection and saves.
    setProgramRestartOptions({"--user-data-root", "/data/saves", "--assets", "/data/packs"});
    const bool started = startProgramUpdater(l);
    setProgramRestartOptions({});
    ASSERT_TRUE(started);
    ::close(inheritable);
    int status = 0;
    ASSERT_GT(::waitpid(-1, &status, 0), 0);  // the updater is this process's child
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, l.liveUpdater.string() + "\n--release-root\n" + game.string() + "\n--target\nlinux\n--wait-pid\n" +
                        std::to_string(::getpid()) + "\n--\n--user-data-root\n/data/saves\n--assets\n/data/packs\n");

    // A ".next" folder refuses the install, and so does a link in place of
    // the staged updater.
    fs::create_directories(l.liveUpdater.string() + ".next");
    EXPECT_FALSE(installStagedUpdater(l));
    fs::remove(l.liveUpdater.string() + ".next");
    const fs::path aside = l.stagedUpdater.string() + ".aside";
    fs::rename(l.stagedUpdater, aside);
    fs::create_symlink(aside, l.stagedUpdater);
    EXPECT_FALSE(installStagedUpdater(l));
    EXPECT_FALSE(fs::exists(l.liveUpdater.string() + ".next"));
    fs::remove(l.stagedUpdater);
    fs::rename(aside, l.stagedUpdater);
    // An updater without execute permission: its errno arrives and the child is reaped.
    fs::permissions(l.liveUpdater, fs::perms(0644), fs::perm_options::replace);
    EXPECT_FALSE(startProgramUpdater(l));
    EXPECT_LT(::waitpid(-1, &status, WNOHANG), 0) << "no child is left to reap";
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
