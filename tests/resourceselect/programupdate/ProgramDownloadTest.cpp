// The program release download end to end: the sample collection in a
// release tree whose program is this test executable, the sample's
// application catalog on the loopback server. A confirmed download stages a
// complete release and removes the download folder; a package with the
// wrong CRC-32 on every mirror ends in the preparation's text; a cancelled
// download leaves neither folder behind; a package that lacks a piece of
// the release is refused with its text. Without a checked catalog, asking
// for the update starts a check first.
#include "../install/DownloadSceneFixture.h"
#include "ProgramPackage.h"

#include "resourceselect/programupdate/ProgramUpdateLayout.h"

#include <gtest/gtest.h>

#include <thread>

namespace DownloadSceneTest {
namespace {

constexpr const char* kProgramArtifact = "/online/program/veskara-linux-1.2.8.zip";
constexpr const char* kReadyText = "主程序已下载并校验完成。选择“安装并退出”后，独立更新助手会更新程序、引擎资源和公共资源；"
                                   "游戏资源与存档不会改变。";

class ProgramDownload : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        fs::create_directories(folder / "bin/linux");
        fs::create_symlink(fs::read_symlink("/proc/self/exe"), folder / "bin/linux/veskara");
    }
    // The scene checked against both catalogs, with the program update confirmed.
    void confirmProgramDownload()
    {
        configure("", server().url(std::string("/online/") + SampleGen::kCurrentResourceCatalog),
                  server().url(std::string("/online/") + SampleGen::kApplicationCatalog));
        scene = checkedScene();
        ASSERT_TRUE(computeProgramUpdateLayout(layout));
        Access::programUpdateAvailable(*scene) = false;
        scene->beginProgramUpdate();
        ASSERT_EQ(scene->dialogMode(), Mode::Confirm) << scene->dialogText() << scene->statusText();
        scene->dialogPrimary();
        ASSERT_EQ(scene->dialogMode(), Mode::Working) << scene->dialogText();
    }

    ProgramUpdateLayout layout;
};

TEST_F(ProgramDownload, AConfirmedDownloadStagesACompleteRelease)
{
    confirmProgramDownload();
    waitForTask();
    collect();
    EXPECT_EQ(scene->dialogMode(), Mode::ReadyToApply) << scene->dialogText();
    EXPECT_EQ(scene->dialogText(), kReadyText);
    EXPECT_EQ(scene->statusText(), "主程序已准备完成，可安装或继续当前游戏");
    EXPECT_TRUE(isStagedProgramReleaseComplete(layout));
    EXPECT_FALSE(fs::exists(layout.downloadDirectory()));
    EXPECT_EQ(folder.readFile("bin/.vesk-program-update/staging/bin/updater/linux/vesk-program-updater"),
              "#!/bin/sh\nexit 0\n");
}

TEST_F(ProgramDownload, AWrongChecksumOnEveryMirrorEndsInThePreparationsText)
{
    std::string bytes = onlineFile("program/veskara-linux-1.2.8.zip");
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
    server().serveBytes(kProgramArtifact, bytes);
    confirmProgramDownload();
    const std::string status = scene->statusText();
    waitForTask();
    collect();
    EXPECT_EQ(scene->dialogMode(), Mode::Failed);
    EXPECT_EQ(scene->dialogText(),
              "下载文件损坏或与线上版本不一致，未安装。请点“检查更新”后重新下载；仍失败请反馈游戏名称。");
    EXPECT_EQ(scene->statusText(), status);
    EXPECT_FALSE(fs::exists(layout.stagingDirectory));
}

TEST_F(ProgramDownload, ACancelledDownloadLeavesNeitherFolder)
{
    const std::string bytes = onlineFile("program/veskara-linux-1.2.8.zip");
    TestSupport::LoopbackResponse stall;
    stall.body = bytes;
    stall.stallAfter = static_cast<std::int64_t>(bytes.size() / 2);
    server().route(kProgramArtifact, {stall});
    confirmProgramDownload();
    while (!server().stallAnnounced(kProgramArtifact))
        std::this_thread::yield();
    scene->dialogBack();
    waitForTask();
    collect();
    EXPECT_EQ(scene->dialogMode(), Mode::None);
    EXPECT_EQ(scene->statusText(), "主程序下载已取消，当前程序未改变");
    EXPECT_FALSE(fs::exists(layout.downloadDirectory()));
    EXPECT_FALSE(fs::exists(layout.stagingDirectory));
}

TEST_F(ProgramDownload, APackageLackingAPieceOfTheReleaseIsRefusedWithItsText)
{
    using ProgramPackageFixture::ProgramPackageFiles;
    const struct Case {
        const char* name;
        std::string ProgramPackageFiles::*piece;
        std::string text;
    } cases[] = {
        {"no updater", &ProgramPackageFiles::updater, "程序安装包缺少独立更新助手"},
        {"no program", &ProgramPackageFiles::program, "程序安装包缺少主程序文件"},
        {"no engine font", &ProgramPackageFiles::engineFont, "程序安装包缺少引擎启动资源"},
        {"no common version", &ProgramPackageFiles::commonVersion, "程序安装包缺少游戏公共资源"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCollection();
        ProgramPackageFiles files;
        files.*c.piece = "";
        replaceArtifact(SampleGen::kApplicationCatalog, "program/veskara-linux-1.2.8.zip",
                        ProgramPackageFixture::programPackage(files));
        confirmProgramDownload();
        const std::string status = scene->statusText();
        waitForTask();
        collect();
        EXPECT_EQ(scene->dialogMode(), Mode::Failed);
        EXPECT_EQ(scene->dialogText(), c.text);
        EXPECT_EQ(scene->statusText(), status);
        EXPECT_FALSE(isStagedProgramReleaseComplete(layout));
        EXPECT_FALSE(fs::exists(layout.downloadDirectory()));
    }
}

TEST_F(ProgramDownload, WithoutACheckedCatalogTheUpdateStartsACheckFirst)
{
    // No address at all: no check can start, and the status keeps saying why.
    configure("", "", "");
    scene = checkedScene();
    ASSERT_EQ(scene->catalogStatus(), Status::Unavailable);
    const std::string why = scene->statusText();
    scene->beginProgramUpdate();
    EXPECT_EQ(scene->catalogStatus(), Status::Unavailable);
    EXPECT_EQ(scene->statusText(), why);
    EXPECT_EQ(scene->dialogMode(), Mode::None);

    // A check that failed: asking for the update starts another, once.
    const std::string catalogPath = std::string("/online/") + SampleGen::kApplicationCatalog;
    scene.reset();
    server().serveBytes(catalogPath, "gone", 404);
    configure("", "", server().url(catalogPath));
    scene = checkedScene();
    ASSERT_EQ(scene->catalogStatus(), Status::Unavailable);
    server().serveBytes(catalogPath, onlineFile(SampleGen::kApplicationCatalog));
    server().forgetRequests();
    scene->beginProgramUpdate();
    EXPECT_EQ(scene->catalogStatus(), Status::Checking);
    EXPECT_EQ(scene->statusText(), "正在检查主程序版本…");
    EXPECT_EQ(scene->dialogMode(), Mode::None);
    scene->beginProgramUpdate();
    finishCheck(*scene);
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{catalogPath});
    ASSERT_EQ(scene->catalogStatus(), Status::Ready);
    // The newer release that check found is offered by itself.
    scene->offerPendingProgramUpdate();
    EXPECT_EQ(scene->dialogMode(), Mode::Confirm);
    EXPECT_EQ(scene->dialogOperation(), Access::Operation::ProgramUpdate);
}

}  // namespace
}  // namespace DownloadSceneTest
