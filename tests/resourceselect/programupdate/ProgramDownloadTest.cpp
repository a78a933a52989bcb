// The program release download end to end: the sample collection in a
// release tree whose program is this test executable, the sample's
// application catalog on the loopback server. A confirmed download stages a
// complete release and removes the download folder; a package with the
// wrong CRC-32 on every mirror ends in the preparation's text; a cancelled
// download leaves neither folder behind.
#include "../install/DownloadSceneFixture.h"

#include "resourceselect/programupdate/ProgramUpdateLayout.h"

#include <gtest/gtest.h>

#include <thread>

namespace DownloadSceneTest {
namespace {

constexpr const char* kProgramArtifact = "/online/program/veskara-linux-1.2.8.zip";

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

}  // namespace
}  // namespace DownloadSceneTest
