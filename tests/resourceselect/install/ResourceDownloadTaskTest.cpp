// The game download end to end on a copy of the sample collection: the
// update and the online-only game arrive and are activated, a cancelled
// download leaves nothing behind, a cancel after staging no longer stops
// it, and a lying server or a hostile archive ends in its text with every
// installed pack as it was and no staging left.
#include "DownloadSceneFixture.h"

#include "ZipWriter.h"

#include "update/artifacts/CommonVersionFile.h"

#include <gtest/gtest.h>

#include <thread>

namespace DownloadSceneTest {
namespace {

// These paths are relative to the online folder: onlineFile reads them from there and the loopback
// server offers them under "/online/".
constexpr const char* kSampleArtifact = "packs/veskara-sample-1.1.0.zip";
constexpr const char* kCommonArtifact = "common/common-1.1.0.zip";

// The task and the collecting step share the work. The task downloads, unpacks and stages without
// touching an installed pack; collect then activates what is staged and removes the staging area.
// The checks between the two steps hold that boundary.
TEST_F(DownloadTest, TheUpdateOfferDownloadsThePackAndTheCommonResourcesAndActivatesThem)
{
    start(SampleGen::kUpdateResourceCatalog);
    confirmDownload(SampleGen::kSamplePackId);
    const auto& request = Access::installRequest(*scene);
    ASSERT_TRUE(request.includesCommon);
    ASSERT_EQ(request.installTargets.size(), 2u);
    const auto record = Access::installResult(*scene);
    waitForTask();

    // Staged, not yet live: the common resources took the last position.
    EXPECT_TRUE(fs::is_regular_file(staging() / "install.ini"));
    // With two install targets the staged folders are package-0 and package-1, so the common
    // resources are at index 1.
    EXPECT_TRUE(fs::is_regular_file(staging() / "prepared/package-1/version.ini"));
    EXPECT_FALSE(fs::exists(staging() / "common-download"));
    // The keys in before start with the pack's folder name, while contentsOf on the pack gives
    // names inside it. Cutting the prefix makes the maps comparable: "<folder>/game_profile.ini"
    // becomes "game_profile.ini".
    const std::string packPrefix = std::string(SampleGen::kSamplePackFolder) + "/";
    std::map<std::string, std::string> packBefore;
    for (const auto& [name, bytes] : before) {
        if (name.rfind(packPrefix, 0) == 0)
            packBefore[name.substr(packPrefix.size())] = bytes;
    }
    EXPECT_EQ(TestSupport::contentsOf(root() / SampleGen::kSamplePackFolder), packBefore)
        << "no task changes an installed pack";
    // Read before collect: the counters show the state in which the task itself ended.
    EXPECT_EQ(record->transferredBytes.load(), record->totalBytes);
    EXPECT_EQ(record->phase.load(), 2);

    collect();
    EXPECT_EQ(scene->dialogMode(), Mode::Succeeded) << scene->dialogText();
    EXPECT_EQ(scene->dialogText(),
              "游戏资源及运行所需文件已下载、解压并启用。资源列表已刷新，请关闭此提示后选择要进入的游戏。");
    EXPECT_EQ(scene->statusText(), "资源已更新，请选择要进入的游戏");
    EXPECT_EQ(packVersion(SampleGen::kSamplePackId), "1.1.0");
    OnlineUpdate::CommonVersionFile common;
    ASSERT_TRUE(OnlineUpdate::parseCommonVersionFile(folder.readFile("packs/common/version.ini"), common));
    EXPECT_EQ(common.version, "1.1.0");
    // The installed common resources record the CRC-32 of the archive they came from, so it must
    // equal that of the served ZIP.
    EXPECT_EQ(common.installedArtifactCrc32, PackageFixtures::crcOf(onlineFile(kCommonArtifact)));
    EXPECT_FALSE(fs::exists(staging()));
    // The other pack is untouched.
    const auto duel = TestSupport::contentsOf(root() / SampleGen::kDuelPackFolder);
    // A file that was not there before makes at() throw, which fails the test as well.
    for (const auto& [name, bytes] : duel)
        EXPECT_EQ(before.at(std::string(SampleGen::kDuelPackFolder) + "/" + name), bytes) << name;
}

TEST_F(DownloadTest, TheOnlineOnlyGameArrivesWithItsDependency)
{
    start(SampleGen::kCurrentResourceCatalog);
    confirmDownload(SampleGen::kTrialPackId);
    EXPECT_FALSE(Access::installRequest(*scene).includesCommon) << "the common resources are current";
    waitForTask();
    collect();
    ASSERT_EQ(scene->dialogMode(), Mode::Succeeded) << scene->dialogText();
    // The game is listed as installed and enterable; its resource-only
    // dependency is installed beside it without a row of its own.
    const int row = rowOf(SampleGen::kTrialPackId);
    // Has to stop the test here: a row of -1 cast to size_t would index far outside the rows.
    ASSERT_GE(row, 0);
    const ResourceListRow& trial = scene->rows()[static_cast<std::size_t>(row)];
    EXPECT_GE(trial.localIndex, 0);
    EXPECT_TRUE(trial.errorText.empty()) << trial.errorText;
    EXPECT_EQ(rowOf(SampleGen::kTrialAssetsId), -1);
    // The text is compared with its CR LF ending, so unpacking must not convert line ends.
    EXPECT_EQ(folder.readFile("packs/trial-assets/assets/readme.txt"), "试玩素材。\r\n");
}

// Cancelling is a request, not an end: the dialog shows Cancelling until the task has stopped and
// been collected, and closes after that.
TEST_F(DownloadTest, CancellingDuringATransferLeavesNothing)
{
    const std::string bytes = onlineFile(kSampleArtifact);
    TestSupport::LoopbackResponse stall;
    stall.body = bytes;
    // The server sends half of the archive and then holds the connection, so the transfer cannot
    // finish before the cancel.
    stall.stallAfter = static_cast<std::int64_t>(bytes.size() / 2);
    server().route(std::string("/online/") + kSampleArtifact, {stall});
    start(SampleGen::kUpdateResourceCatalog);
    confirmDownload(SampleGen::kSamplePackId);
    // Waits for the server to report the stall; cancelling earlier might hit the task before the
    // transfer has begun.
    while (!server().stallAnnounced(std::string("/online/") + kSampleArtifact))
        std::this_thread::yield();
    scene->dialogBack();
    EXPECT_EQ(scene->dialogMode(), Mode::Cancelling);
    waitForTask();
    collect();
    EXPECT_EQ(scene->dialogMode(), Mode::None);
    EXPECT_EQ(scene->statusText(), "资源下载已取消，现有资源未改变");
    // An empty id means that the request was cleared, so nothing of the cancelled download is left
    // to be picked up.
    EXPECT_TRUE(Access::installRequest(*scene).id.empty());
    expectCollectionUnchanged();
    EXPECT_EQ(packVersion(SampleGen::kSamplePackId), "1.0.0");
}

// The cancel falls between the end of the task and collect. The install record is already written
// by then, and collect activates the staged packs regardless.
TEST_F(DownloadTest, ACancelOnceStagedNoLongerStopsTheInstall)
{
    start(SampleGen::kUpdateResourceCatalog);
    confirmDownload(SampleGen::kSamplePackId);
    waitForTask();
    ASSERT_TRUE(fs::is_regular_file(staging() / "install.ini"));
    scene->dialogBack();
    collect();
    EXPECT_EQ(scene->dialogMode(), Mode::Succeeded) << scene->dialogText();
    EXPECT_EQ(packVersion(SampleGen::kSamplePackId), "1.1.0");
}

// The first five cases spoil the response, the last three replace the archive itself. Each one
// starts from a fresh collection and must end in its own text, with version 1.0.0 still installed.
TEST_F(DownloadTest, LyingServersAndHostileArchivesChangeNothing)
{
    const std::string pack = onlineFile(kSampleArtifact);
    const std::string manifest = PackageFixtures::manifest(SampleGen::kSamplePackId, "1.1.0");
    std::vector<TestSupport::ZipEntrySpec> many{{"game_profile.ini", manifest}};
    // Together with the manifest this makes 500001 entries, enough to get the text about too many
    // files.
    for (int i = 0; i < 500000; ++i)
        many.push_back({"f/" + std::to_string(i), "", 0});
    // The leading line break makes the search match a line of its own and not a mention inside the
    // sentence.
    const std::string sampleLine = "\n资源：veskara-sample";
    const struct Case {
        const char* name;
        std::function<void()> serve;
        std::vector<std::string> parts;  // the text starts with the first and holds the others
    } cases[] = {
        {"a cut body",
         [&] {
             TestSupport::LoopbackResponse cut;
             cut.body = pack.substr(0, pack.size() / 2);
             // The full length is announced but just half is sent, so the client sees a connection
             // that ended early.
             cut.declaredLength = static_cast<std::int64_t>(pack.size());
             server().route(std::string("/online/") + kSampleArtifact, {cut});
         },
         {"网络连接中断或超时。", sampleLine + "\n下载错误：18"}},
        {"503", [&] { server().serveBytes(std::string("/online/") + kSampleArtifact, "busy", 503); },
         {"下载源暂时无法提供文件（HTTP 503）。", sampleLine}},
        {"404", [&] { server().serveBytes(std::string("/online/") + kSampleArtifact, "", 404); },
         {"下载源找不到资源包（404）。", sampleLine}},
        {"a longer body",
         [&] { server().serveBytes(std::string("/online/") + kSampleArtifact, pack + "tail"); },
         {"资源包下载不完整，或文件大小与下载目录不一致。", sampleLine}},
        {"a wrong CRC-32",
         [&] {
             std::string changed = pack;
             // An XOR with a nonzero value is certain to change the byte while the length stays
             // the same. The size check therefore passes and the CRC-32 has to find the damage.
             changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x5a);
             server().serveBytes(std::string("/online/") + kSampleArtifact, changed);
         },
         {"下载文件损坏或与线上版本不一致，未安装。", sampleLine}},
        {"an entry climbing out",
         [&] {
             // The replacement names the catalog too. The expected text comes from unpacking, so
             // the archive has to get through the size and CRC-32 checks first.
             replaceArtifact(SampleGen::kUpdateResourceCatalog, kSampleArtifact,
                               TestSupport::buildZip({{"game_profile.ini", manifest}, {"../x", "x"}}));
         },
         {"ZIP 内文件路径无效", sampleLine, "\n阶段：校验资源包 [10]", "\n文件：../x"}},
        {"500001 entries",
         [&] {
             replaceArtifact(SampleGen::kUpdateResourceCatalog, kSampleArtifact, TestSupport::buildZip(many, {true, ""}));
         },
         {"ZIP 文件数量超过限制", sampleLine}},
        {"a broken common package",
         [&] { replaceArtifact(SampleGen::kUpdateResourceCatalog, kCommonArtifact, "no zip archive at all"); },
         {"无法打开 ZIP 资源包", "\n资源：common"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: reset the collection, then change what the server offers, and start
        // the scene last so that it works with the changed files.
        freshCollection();
        c.serve();
        start(SampleGen::kUpdateResourceCatalog);
        // Taken after the start, so the comparison below shows that the failed download alone did
        // not alter the status line.
        const std::string status = scene->statusText();
        confirmDownload(SampleGen::kSamplePackId);
        waitForTask();
        collect();
        EXPECT_EQ(scene->dialogMode(), Mode::Failed);
        const std::string text = scene->dialogText();
        // rfind with position 0 tests for a prefix: the sentence must open the text, while the
        // other parts may stand anywhere after it.
        EXPECT_EQ(text.rfind(c.parts.front(), 0), 0u) << text;
        for (const std::string& part : c.parts)
            EXPECT_NE(text.find(part), std::string::npos) << text << "\nmissing: " << part;
        EXPECT_EQ(scene->statusText(), status) << "the status line stays";
        EXPECT_EQ(packVersion(SampleGen::kSamplePackId), "1.0.0");
        expectCollectionUnchanged();
    }
}

TEST_F(DownloadTest, TargetsThatDoNotMatchThePlanAreRefusedAtStaging)
{
    // The steps to the confirmation are done by hand here, because the request has to be altered
    // after the plan was made and before the download starts.
    start(SampleGen::kUpdateResourceCatalog);
    const int row = rowOf(SampleGen::kSamplePackId);
    Access::packList(*scene)->select(row);
    scene->activateSelectedResource();
    ASSERT_EQ(scene->dialogMode(), Mode::Confirm);
    // The pack's target claims another game.
    Access::installRequest(*scene).installTargets.front().gameId = SampleGen::kDuelPackId;
    scene->dialogPrimary();
    ASSERT_TRUE(Access::hasInstallRunner(*scene));
    waitForTask();
    collect();
    EXPECT_EQ(scene->dialogMode(), Mode::Failed);
    // This is the text installTransactionStatusText gives for status 2. The refusal comes when the
    // downloaded packs are to be staged, and the collection must be as it was.
    EXPECT_EQ(scene->dialogText(), "资源安装目标无效");
    expectCollectionUnchanged();
}

}  // namespace
}  // namespace DownloadSceneTest
