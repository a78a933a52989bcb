// The program update in the scene: the program action button, opening the
// offer and its refusals, the checks before the download starts, and the
// start-up clean-up of the program update cache. The test's folder is a
// release tree whose "bin/linux/veskara" is this test executable and whose
// "packs" folder is the writable collection.
#include "../scene/SceneFixture.h"

#include "../../update/CatalogTextBuilder.h"

#include "resourceselect/install/FreeSpace.h"
#include "resourceselect/install/NetworkConnection.h"
#include "resourceselect/programupdate/ProgramUpdateLayout.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "update/catalog/CatalogParser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SceneTest {
namespace {

namespace fs = std::filesystem;
using Mode = Access::Mode;

// Fixture for driving the scene without a real check or click: tests put state into the scene
// through Access, call the real method and read back the dialog, the status text and the folders.
// SetUp fills `layout`, and stage(), reset() and restage() build or remove the folders it names,
// so they depend on SetUp having reached its last line.
class ProgramUpdateScene : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        fs::create_directories(folder / "bin/linux");
        // The layout is accepted only if the release's program is the running one, so without this
        // link the last assertion of SetUp fails. The link is given the resolved path, since
        // "/proc/self/exe" itself means a different file to each process that opens it.
        fs::create_symlink(fs::read_symlink("/proc/self/exe"), folder / "bin/linux/veskara");
        pack("a", manifest("first"));
        ASSERT_TRUE(startManager());
        s = startedScene();
        // Fixed answers replace the machine's own connection and free space, so that results do
        // not vary with where the test runs. The space is 1 << 40 bytes, 1 TiB, far more than an
        // ordinary package needs.
        setNetworkConnectionKindForTesting([] { return 1; });
        setAvailableSpaceForTesting([](const fs::path&, std::error_code&) { return std::uint64_t{1} << 40; });
        ASSERT_TRUE(computeProgramUpdateLayout(layout));
    }
    void TearDown() override
    {
        // The test's hold on the scene goes first, while the replaced probes are still set. The
        // probes are set through free functions and would otherwise outlive this test.
        s.reset();
        setAvailableSpaceForTesting({});
        setNetworkConnectionKindForTesting({});
        SceneLoopTest::TearDown();
    }
    // The checked application catalog offering `version` (no target: none).
    void offer(const std::string& version, const std::string& extra = "")
    {
        // An empty version yields a head without "ProgramTargets" and without a program entry,
        // which is how a case gets a catalog that has nothing for this platform.
        const std::string text = version.empty() ? CatalogText::head()
                                                 : CatalogText::head("ProgramTargets=linux\n") +
                                                       CatalogText::program("linux", version) + extra;
        // The text goes through the real parser, so the scene receives a catalog of the form a
        // check would give it, and a mistake in the built text shows up here with the text
        // printed.
        auto parsed = OnlineUpdate::parseCatalog(text.data(), text.size());
        ASSERT_TRUE(parsed.issues.empty()) << text;
        // Catalog and status are set together, because the scene acts on the catalog only while
        // the status is Ready. The button is not refreshed here; a test that looks at it has to do
        // that itself.
        Access::applicationCatalog(*s) = parsed.catalog;
        Access::catalogStatus(*s) = OnlineCatalogStatus::Ready;
    }
    // Writes the four files the completeness check asks for. One byte each is enough, since the
    // check does not judge their contents. The updater written here cannot run, so a case that
    // starts it has to put a script in its place afterwards.
    void stage()
    {
        for (const fs::path& file : {layout.stagedProgramDirectory / "veskara", layout.stagedUpdater,
                                     layout.stagedEngineDirectory / "font/font.ttf",
                                     layout.stagedCommonDirectory / "version.ini"}) {
            fs::create_directories(file.parent_path());
            folder.writeFile(file.lexically_relative(folder.path()).string(), "x");
        }
    }
    // An updater script at `path` that writes its pid and then its argument
    // list, one a line, into `record`.
    void recordingUpdater(const fs::path& path)
    {
        // The braces send the pid and the arguments through one redirection. "$$" is the shell's
        // own pid, which equals the child's pid because the script is executed directly, and "$0"
        // records the path it was started by.
        writeScript(path, "#!/bin/sh\n{ echo $$; for a in \"$0\" \"$@\"; do echo \"$a\"; done; } > '" +
                              record().string() + "'\n");
    }
    // Takes an absolute path below the test's folder and makes it relative, as writeFile expects.
    // The mode is replaced, not added to, so it is exactly 0755 even when the file was there
    // before.
    void writeScript(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        folder.writeFile(path.lexically_relative(folder.path()).string(), text);
        fs::permissions(path, fs::perms(0755), fs::perm_options::replace);
    }
    fs::path record() const { return folder / "updater-record.txt"; }
    // What the updater started as a child of this test recorded, once it has
    // ended: its pid must be the child's.
    std::string waitForRecordingUpdater()
    {
        int status = 0;
        // Blocks until the child has ended, so the record is complete when it is read, and reaps
        // it so that noChildLeft() can hold afterwards. With no child at all the call returns -1
        // at once, and the pid comparison fails instead of the test hanging.
        const pid_t ended = ::waitpid(-1, &status, 0);
        std::ifstream in(record());
        std::string pid;
        std::getline(in, pid);
        EXPECT_EQ(pid, std::to_string(ended));
        // The first line, the pid, has been consumed by getline, so what is left can be compared
        // with updaterArguments() as it is.
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // The argument list the game starts the live updater with.
    std::string updaterArguments() const
    {
        // The scene runs inside the test process, so the pid to wait for is the test's own. No
        // restart options are set in these tests, hence the list ends at the pid, without the "--"
        // part.
        return layout.liveUpdater.string() + "\n--release-root\n" + folder.path().string() +
               "\n--target\nlinux\n--wait-pid\n" + std::to_string(::getpid()) + "\n";
    }
    static bool noChildLeft()
    {
        int status = 0;
        // waitpid gives 0 for a child that still runs and a positive pid for one that ended but
        // was not reaped; both count as a child left. Only -1 with ECHILD means there is none.
        return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
    }
    // A complete staged release, no live updater and no record of one.
    void restage()
    {
        // The reset has to come before stage(), since it removes the folder that stage() fills.
        // The live updater and the record go too, so that neither can be mistaken for the work of
        // the next case.
        reset();
        fs::remove_all(folder / "bin/updater");
        fs::remove(record());
        stage();
    }
    // Closes the dialog, empties the status and removes the program update folder. The catalog and
    // its status stay, which is why one offer() ahead of a loop serves all its cases.
    void reset()
    {
        Access::dialogMode(*s) = Mode::None;
        Access::statusText(*s).clear();
        fs::remove_all(layout.programUpdateDirectory);
    }

    std::shared_ptr<ResourceSelectScene> s;
    ProgramUpdateLayout layout;
};

TEST_F(ProgramUpdateScene, TheButtonShowsOnlyWithAReleaseAndNothingOpen)
{
    const auto button = Access::programActionButton(*s);
    s->refreshCheckUpdatesButton();
    EXPECT_FALSE(button->visible) << "no catalog yet";
    // The caption depends on two things: 1.3.0 is newer than the running program and 1.2.7 equals
    // it, and the 640x480 window gets the shorter wording in a smaller font.
    const struct {
        int width;
        int height;
        const char* version;
        const char* caption;
        int fontSize;
    } cases[] = {{1280, 720, "1.3.0", "更新主程序", 17},
                 {640, 480, "1.3.0", "主程序", 12},
                 {1280, 720, "1.2.7", "可选重装线上版本", 17},
                 {640, 480, "1.2.7", "重装", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.version);
        offer(c.version);
        Access::computeLayout(*s, c.width, c.height);
        s->refreshCheckUpdatesButton();
        EXPECT_TRUE(button->visible && button->inputEnabled);
        EXPECT_EQ(button->caption.text, c.caption);
        EXPECT_EQ(button->fontSize(), c.fontSize);
    }
    // Hidden while anything else is open or under way.
    offer("1.3.0");
    // Declared ahead of the table because the install task's entry captures it by reference.
    std::atomic<bool> release{false};
    const struct {
        const char* name;
        std::function<void(bool)> block;
    } blockers[] = {
        {"a dialog", [&](bool on) { Access::dialogMode(*s) = on ? Mode::Failed : Mode::None; }},
        {"the settings page", [&](bool on) { Access::displaySettingsOpen(*s) = on; }},
        {"the cheat help", [&](bool on) { Access::cheatHelpOpen(*s) = on; }},
        {"a package picker", [&](bool on) { Access::importPending(*s) = on; }},
        {"an install task", [&](bool on) { s->setInstallRunner(on ? busyInstallRunner(release) : nullptr); }},
        {"a check that is not ready", [&](bool on) {
             Access::catalogStatus(*s) = on ? OnlineCatalogStatus::Unavailable : OnlineCatalogStatus::Ready;
         }},
    };
    // Each blocker is tried alone. The button must be back once it is lifted, which also proves
    // that the next one starts from a visible button.
    for (const auto& b : blockers) {
        SCOPED_TRACE(b.name);
        b.block(true);
        s->refreshCheckUpdatesButton();
        EXPECT_FALSE(button->visible || button->inputEnabled);
        // Raised before the blocker is lifted, so that the busy runner's task can end when its
        // runner is taken away, and lowered again for the next round. The other blockers do not
        // look at it.
        release = true;
        b.block(false);
        release = false;
        s->refreshCheckUpdatesButton();
        EXPECT_TRUE(button->visible && button->inputEnabled);
    }
}

TEST_F(ProgramUpdateScene, OpeningTheOfferAndItsRefusals)
{
    const struct Case {
        const char* name;
        std::function<void()> make;
        Mode mode;
        std::string text;
        std::string status;
    } cases[] = {
        {"a newer release", [this] { offer("1.3.0"); }, Mode::Confirm, "", ""},
        {"no target", [this] { offer(""); }, Mode::None, "", "线上暂未提供当前平台的主程序"},
        {"a package too large to add room to",
         [this] {
             offer("1.3.0");
             // The smallest size for which adding the 64 MiB of room (67108864 bytes) overflows:
             // (UINT64_MAX - 67108864 + 1) + 67108864 is 2^64, which wraps to 0. A plain sum would
             // therefore seem to fit on any disk; the scene must refuse it as too large.
             Access::applicationCatalog(*s).programs.begin()->second.artifact.size = UINT64_MAX - 67108864 + 1;
         },
         Mode::Failed, "磁盘空间不足：至少需要安装包大小加 64 MiB 临时空间", ""},
        {"a file for the update folder",
         [this] {
             offer("1.3.0");
             // A plain file stands where the update folder belongs, so the folder cannot be
             // created.
             folder.writeFile("bin/.vesk-program-update", "x");
         },
         Mode::Failed, "主程序更新暂存目录不可用", ""},
        {"a staged release",
         [this] {
             offer("1.3.0");
             stage();
         },
         Mode::ReadyToApply,
         "主程序已下载并校验完成。选择“安装并退出”后，独立更新助手会更新程序、引擎资源和公共资源；游戏资源与存档不会改变。", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        fs::remove(folder / "bin/.vesk-program-update");
        c.make();
        s->beginProgramUpdate();
        EXPECT_EQ(s->dialogMode(), c.mode);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_EQ(s->statusText(), c.status);
        if (c.mode != Mode::None) {
            EXPECT_EQ(s->dialogOperation(), Access::Operation::ProgramUpdate);
            // For a program update the request's root is the release root, not the "packs"
            // collection. The check before the download compares against it, as the moved release
            // case of the next test shows.
            EXPECT_EQ(Access::installRequest(*s).collectionRoot, folder.path().generic_string());
        }
    }
    // Offered by itself once after a check, and only a newer release.
    reset();
    offer("1.2.7");
    // Set by hand in place of a finished check. Offering uses the flag up even when the release is
    // not newer and no dialog opens, so the same check does not offer twice.
    Access::programUpdateAvailable(*s) = true;
    s->offerPendingProgramUpdate();
    EXPECT_EQ(s->dialogMode(), Mode::None);
    EXPECT_FALSE(Access::programUpdateAvailable(*s));
    // An equal release is reinstalled only on request.
    s->requestProgramUpdate();
    EXPECT_EQ(s->dialogMode(), Mode::Confirm);
    // The first button's wording is what tells a reinstall of the same version from an update.
    EXPECT_EQ(Access::dialogButtons(*s)[0]->caption.text, "确认重装");
    reset();
    offer("1.3.0");
    Access::programUpdateAvailable(*s) = true;
    Access::dialogMode(*s) = Mode::Failed;
    s->offerPendingProgramUpdate();
    EXPECT_TRUE(Access::programUpdateAvailable(*s)) << "it waits for the dialog";
    Access::dialogMode(*s) = Mode::None;
    s->offerPendingProgramUpdate();
    EXPECT_EQ(s->dialogMode(), Mode::Confirm);
}

TEST_F(ProgramUpdateScene, TheChecksBeforeTheDownloadStarts)
{
    const struct Case {
        const char* name;
        std::function<void()> make;
        std::string text;  // empty: it starts
    } cases[] = {
        {"a previous release", [this] { fs::create_directories(layout.previousDirectory); },
         "主程序更新存在待恢复的旧版本，请重新运行更新助手"},
        {"a complete staging", [this] { stage(); }, "主程序已经准备完成，请重新打开更新确认"},
        {"a moved release", [this] { Access::installRequest(*s).collectionRoot = "/elsewhere"; },
         "主程序下载位置已改变，请重新确认"},
        {"leftovers are cleared",
         [this] {
             // A staging folder without the four files does not count as a prepared release, so it
             // is removed and the download starts, unlike the complete staging above.
             fs::create_directories(layout.stagingDirectory / "bin");
             fs::create_directories(layout.downloadDirectory());
             folder.writeFile("bin/.vesk-program-update/download/leftover.part", "x");
         },
         ""},
    };
    offer("1.3.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        s->beginProgramUpdate();
        ASSERT_EQ(s->dialogMode(), Mode::Confirm);
        // The obstacle appears after the offer is open, because the checks under test are those
        // made on confirming. Made earlier, a complete staging would have opened ReadyToApply
        // instead of Confirm.
        c.make();
        s->dialogPrimary();
        if (c.text.empty()) {
            EXPECT_EQ(s->dialogMode(), Mode::Working);
            EXPECT_EQ(s->dialogText(), "正在下载并校验主程序…");
            EXPECT_FALSE(fs::exists(layout.stagingDirectory));
            // Looks for the old file and not the folder, since the new download may already have
            // created the folder again.
            EXPECT_FALSE(fs::exists(layout.downloadDirectory() / "leftover.part"));
            // The catalog has no mirror: the task fails and the dialog says why.
            Access::installRunner(*s)->waitForWorker();
            // The worker only finishes its task; the scene takes over the result, and changes its
            // dialog, when it is polled on this thread.
            s->pollResourceInstall();
            EXPECT_EQ(s->dialogMode(), Mode::Failed);
            EXPECT_FALSE(fs::exists(layout.downloadDirectory()));
        } else {
            EXPECT_EQ(s->dialogMode(), Mode::Failed);
            EXPECT_EQ(s->dialogText(), c.text);
            // A refusal comes before a runner is created, so nothing is left running behind the
            // failed dialog.
            EXPECT_FALSE(Access::hasInstallRunner(*s));
        }
    }
}

TEST_F(ProgramUpdateScene, TheStartUpCleanUpKeepsOnlyAnInterruptedSwap)
{
    stage();
    fs::create_directories(layout.downloadDirectory());
    EXPECT_TRUE(ResourceSelectScene::cleanupProgramUpdateCache());
    EXPECT_FALSE(fs::exists(layout.programUpdateDirectory)) << "a staged release goes too";
    // With a file in the folder's place the clean-up returns false and logs it. This differs from
    // the cases below, where an updater that does not start still gives true. The restage() there
    // removes this file again.
    folder.writeFile("bin/.vesk-program-update", "x");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ResourceSelectScene::cleanupProgramUpdateCache());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Program update: startup cache cleanup failed"),
              std::string::npos);

    // An interrupted swap: the live updater is started to restore the
    // previous release once the game has ended, and the game runs on. An
    // updater that is missing or cannot run is logged; the folder stays.
    const struct Case {
        const char* name;
        const char* updater;  // null: none; empty: the recording one
        bool started;
    } cases[] = {
        {"a live updater", "", true},
        {"no live updater", nullptr, false},
        {"an updater that cannot run", "#!/no/such/interpreter\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restage();
        fs::create_directories(layout.previousDirectory / "bin");
        fs::create_directories(layout.downloadDirectory());
        // A null updater leaves none in place, as restage() has removed the updater's folder. The
        // test for null must come before the text is looked at.
        if (c.updater && *c.updater)
            writeScript(layout.liveUpdater, c.updater);
        else if (c.updater)
            recordingUpdater(layout.liveUpdater);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ResourceSelectScene::cleanupProgramUpdateCache());
        const std::string logged = testing::internal::GetCapturedStderr();
        if (c.started) {
            // Waiting comes before noChildLeft() below, which would fail while the updater still
            // runs or is not yet reaped. In the other cases that same check shows that a failed
            // start left no child behind.
            EXPECT_EQ(waitForRecordingUpdater(), updaterArguments());
        }
        EXPECT_EQ(logged.find("updater could not be started") == std::string::npos, c.started) << logged;
        EXPECT_TRUE(noChildLeft());
        EXPECT_TRUE(fs::is_directory(layout.previousDirectory / "bin"));
        // With a previous release present, the staged one is kept beside it and just the download
        // folder goes; without one, as at the top of this test, everything goes.
        EXPECT_TRUE(isStagedProgramReleaseComplete(layout));
        EXPECT_FALSE(fs::exists(layout.downloadDirectory()));
    }
}

TEST_F(ProgramUpdateScene, InstallingAndExitingStartsTheStagedUpdaterOrSaysWhyNot)
{
    const std::string unchanged = "当前程序没有改变";
    const struct Case {
        const char* name;
        std::function<void()> make;
        std::string text;  // empty: the updater starts
    } cases[] = {
        {"an interrupted swap", [this] { fs::create_directories(layout.previousDirectory); },
         "已准备的主程序或更新目录不可用，" + unchanged},
        {"a staged release that went away", [this] { fs::remove(layout.stagedUpdater); },
         "已准备的主程序或更新目录不可用，" + unchanged},
        {"an updater that cannot run", [this] { writeScript(layout.stagedUpdater, "#!/no/such/interpreter\n"); },
         "无法启动独立更新助手，" + unchanged},
        {"a ready release", [this] { recordingUpdater(layout.stagedUpdater); }, ""},
    };
    offer("1.3.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restage();
        // A complete staging takes the scene straight to ReadyToApply, without Confirm. The case
        // then changes the folders while that dialog is open, so the press of the button has to
        // notice it.
        s->beginProgramUpdate();
        ASSERT_EQ(s->dialogMode(), Mode::ReadyToApply);
        c.make();
        // Cleared so that the value read after the press comes from this case.
        s->flags = 0;
        testing::internal::CaptureStderr();
        s->dialogPrimary();
        const std::string logged = testing::internal::GetCapturedStderr();
        if (c.text.empty()) {
            // The script was written at the staged path, yet the expected list begins with the
            // live path: the staged updater was installed first and then started from there.
            EXPECT_EQ(waitForRecordingUpdater(), updaterArguments());
            EXPECT_NE(logged.find("ResourceSelectScene: desktop program updater started (target=linux, release-root=" +
                                  folder.path().generic_string() + ")"),
                      std::string::npos)
                << logged;
            EXPECT_EQ(s->flags, 2u) << "the scene ends with the quit result";
            EXPECT_EQ(fs::status(layout.liveUpdater).permissions(), fs::perms(0755));
        } else {
            EXPECT_EQ(s->dialogMode(), Mode::Failed);
            EXPECT_EQ(s->dialogText(), c.text);
            EXPECT_EQ(s->flags, 0u) << "the program runs on";
            EXPECT_TRUE(noChildLeft());
        }
    }
}

}  // namespace
}  // namespace SceneTest

namespace SceneTest {
namespace {

// Clearing covers two places, the collection's ".vesk-update" workspace and the program update
// folder. The test checks when both are emptied and what makes the scene refuse or stop short.
TEST_F(ProgramUpdateScene, ClearingTheUpdateCaches)
{
    const fs::path workspace = folder / "packs/.vesk-update";
    const struct Case {
        const char* name;
        std::function<void()> make;
        std::string message;
        bool workspaceLeft;
    } cases[] = {
        {"under a dialog", [this] { Access::dialogMode(*s) = Mode::Failed; }, "请先结束下载或安装，再清理缓存", true},
        {"an install record in the staging area",
         [this] { folder.writeFile("packs/.vesk-update/current/install.ini", "x"); },
         "部分缓存清理失败，请结束更新后重试", true},
        {"downloads, staging and a staged release", [] {}, "缓存已清理", false},
    };
    // The scene clears only while the settings page is open, and its answer is that page's
    // message. reset() leaves both alone, so the page stays open for all cases.
    Access::displaySettingsOpen(*s) = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        fs::remove_all(workspace);
        folder.writeFile("packs/.vesk-update/downloads/part", "x");
        fs::create_directories(workspace / "current/prepared");
        stage();
        c.make();
        s->clearUpdateCaches();
        // No case clears the message first; it works because neighbouring cases expect different
        // texts, so one left from the case before cannot pass.
        EXPECT_EQ(Access::displaySettingsMessage(*s), c.message);
        EXPECT_EQ(fs::exists(workspace), c.workspaceLeft);
        if (c.message == "缓存已清理") {
            EXPECT_FALSE(fs::exists(layout.programUpdateDirectory));
        }
    }
    // An interrupted swap stays for the recovery the start-up started; a
    // second updater is not started beside it.
    restage();
    fs::create_directories(layout.previousDirectory / "bin");
    // A working updater is put in place on purpose: had clearing started it, there would be a
    // child or a record to find.
    recordingUpdater(layout.liveUpdater);
    s->clearUpdateCaches();
    EXPECT_EQ(Access::displaySettingsMessage(*s), "部分缓存清理失败，请结束更新后重试");
    EXPECT_TRUE(fs::is_directory(layout.previousDirectory / "bin"));
    EXPECT_TRUE(noChildLeft());
    EXPECT_FALSE(fs::exists(record()));
    // Nor while an install task runs.
    reset();
    folder.writeFile("packs/.vesk-update/downloads/part", "x");
    std::atomic<bool> release{false};
    s->setInstallRunner(busyInstallRunner(release));
    s->clearUpdateCaches();
    EXPECT_EQ(Access::displaySettingsMessage(*s), "请先结束下载或安装，再清理缓存");
    EXPECT_TRUE(fs::exists(workspace));
    release = true;
    s->setInstallRunner(nullptr);
    // Only with the settings page open.
    Access::displaySettingsOpen(*s) = false;
    // Emptied first, so that a message still empty afterwards shows that the call did nothing, not
    // even report a refusal.
    Access::displaySettingsMessage(*s).clear();
    s->clearUpdateCaches();
    EXPECT_TRUE(Access::displaySettingsMessage(*s).empty());
}

}  // namespace
}  // namespace SceneTest
