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

#include <filesystem>
#include <functional>
#include <string>

namespace SceneTest {
namespace {

namespace fs = std::filesystem;
using Mode = Access::Mode;

class ProgramUpdateScene : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        fs::create_directories(folder / "bin/linux");
        fs::create_symlink(fs::read_symlink("/proc/self/exe"), folder / "bin/linux/veskara");
        pack("a", manifest("first"));
        ASSERT_TRUE(startManager());
        s = startedScene();
        setNetworkConnectionKindForTesting([] { return 1; });
        setAvailableSpaceForTesting([](const fs::path&, std::error_code&) { return std::uint64_t{1} << 40; });
        ASSERT_TRUE(computeProgramUpdateLayout(layout));
    }
    void TearDown() override
    {
        s.reset();
        setAvailableSpaceForTesting({});
        setNetworkConnectionKindForTesting({});
        SceneLoopTest::TearDown();
    }
    // The checked application catalog offering `version` (no target: none).
    void offer(const std::string& version, const std::string& extra = "")
    {
        const std::string text = version.empty() ? CatalogText::head()
                                                 : CatalogText::head("ProgramTargets=linux\n") +
                                                       CatalogText::program("linux", version) + extra;
        auto parsed = OnlineUpdate::parseCatalog(text.data(), text.size());
        ASSERT_TRUE(parsed.issues.empty()) << text;
        Access::applicationCatalog(*s) = parsed.catalog;
        Access::catalogStatus(*s) = OnlineCatalogStatus::Ready;
    }
    void stage()
    {
        for (const fs::path& file : {layout.stagedProgramDirectory / "veskara", layout.stagedUpdater,
                                     layout.stagedEngineDirectory / "font/font.ttf",
                                     layout.stagedCommonDirectory / "version.ini"}) {
            fs::create_directories(file.parent_path());
            folder.writeFile(file.lexically_relative(folder.path()).string(), "x");
        }
    }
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
    const struct {
        int width;
        int height;
        const char* version;
        const char* caption;
    } cases[] = {{1280, 720, "1.3.0", "更新主程序"},
                 {640, 480, "1.3.0", "主程序"},
                 {1280, 720, "1.2.7", "可选重装线上版本"},
                 {640, 480, "1.2.7", "重装"}};
    for (const auto& c : cases) {
        offer(c.version);
        Access::computeLayout(*s, c.width, c.height);
        s->refreshCheckUpdatesButton();
        EXPECT_TRUE(button->visible && button->inputEnabled) << c.version;
        EXPECT_EQ(button->caption.text, c.caption);
    }
    Access::dialogMode(*s) = Mode::Failed;
    s->refreshCheckUpdatesButton();
    EXPECT_FALSE(button->visible) << "a dialog is open";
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
             Access::applicationCatalog(*s).programs.begin()->second.artifact.size = UINT64_MAX - 67108864 + 1;
         },
         Mode::Failed, "磁盘空间不足：至少需要安装包大小加 64 MiB 临时空间", ""},
        {"a file for the update folder",
         [this] {
             offer("1.3.0");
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
            EXPECT_EQ(Access::installRequest(*s).collectionRoot, folder.path().generic_string());
        }
    }
    // Offered by itself once after a check, and only a newer release.
    reset();
    offer("1.2.7");
    Access::programUpdateAvailable(*s) = true;
    s->offerPendingProgramUpdate();
    EXPECT_EQ(s->dialogMode(), Mode::None);
    EXPECT_FALSE(Access::programUpdateAvailable(*s));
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
             fs::create_directories(layout.stagingDirectory / "bin");
             fs::create_directories(layout.downloadDirectory());
         },
         ""},
    };
    offer("1.3.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        s->beginProgramUpdate();
        ASSERT_EQ(s->dialogMode(), Mode::Confirm);
        c.make();
        s->dialogPrimary();
        if (c.text.empty()) {
            EXPECT_EQ(s->dialogMode(), Mode::Working);
            EXPECT_EQ(s->dialogText(), "正在下载并校验主程序…");
            EXPECT_FALSE(fs::exists(layout.stagingDirectory));
            // The catalog has no mirror: the task fails and the dialog says why.
            Access::installRunner(*s)->waitForWorker();
            s->pollResourceInstall();
            EXPECT_EQ(s->dialogMode(), Mode::Failed);
            EXPECT_FALSE(fs::exists(layout.downloadDirectory()));
        } else {
            EXPECT_EQ(s->dialogMode(), Mode::Failed);
            EXPECT_EQ(s->dialogText(), c.text);
            EXPECT_FALSE(Access::hasInstallRunner(*s));
        }
    }
}

TEST_F(ProgramUpdateScene, TheStartUpCleanUpKeepsOnlyAnInterruptedSwap)
{
    stage();
    EXPECT_TRUE(ResourceSelectScene::cleanupProgramUpdateCache());
    EXPECT_FALSE(fs::exists(layout.programUpdateDirectory)) << "a staged release goes too";
    folder.writeFile("bin/.vesk-program-update", "x");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ResourceSelectScene::cleanupProgramUpdateCache());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Program update: startup cache cleanup failed"),
              std::string::npos);
}

}  // namespace
}  // namespace SceneTest

namespace SceneTest {
namespace {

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
        EXPECT_EQ(Access::displaySettingsMessage(*s), c.message);
        EXPECT_EQ(fs::exists(workspace), c.workspaceLeft);
        if (c.message == "缓存已清理")
            EXPECT_FALSE(fs::exists(layout.programUpdateDirectory));
    }
    // Only with the settings page open.
    Access::displaySettingsOpen(*s) = false;
    Access::displaySettingsMessage(*s).clear();
    s->clearUpdateCaches();
    EXPECT_TRUE(Access::displaySettingsMessage(*s).empty());
}

}  // namespace
}  // namespace SceneTest
