// The selection scene's status texts for transfer and package results, the
// ASCII lowering of ids, the folder and file queries, and the progress
// callback that stops a cancelled catalog transfer.
#include "resourceselect/texts/StatusTexts.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using OnlineUpdate::HttpsDownloadStatus;

// The statuses are cast from plain numbers, so the table pins the enum's numeric values too:
// renumbering an enumerator fails here even if its text is unchanged.
TEST(StatusTexts, EveryTransferStatusHasItsText)
{
    // Shared by the statuses without a text of their own, among them 0 and the out-of-range
    // 0xFFFFFFFF.
    const char* const failed = "在线目录读取失败";
    const struct {
        std::uint32_t status;
        const char* text;
    } cases[] = {
        {0, failed},
        {1, "当前平台尚未接入在线下载"},
        {2, "在线目录地址无效"},
        {3, "在线检查参数无效"},
        {4, failed},
        {5, failed},
        {6, "网络连接中断或超时。请确认 Wi-Fi 或移动网络可上网，再重试。"},
        {7, "服务器返回错误"},
        {8, "在线目录超过大小限制"},
        {9, failed},
        {10, failed},
        {11, "设备存储空间不足。请到系统设置清理空间，再返回游戏重试。"},
        {12, "下载过程发生未分类错误"},
        {13, "检查已取消"},
        {14, failed},
        {15, failed},
        {0xFFFFFFFFu, failed},
    };
    for (const auto& c : cases) {
        // The expectation prints only the two texts; the trace adds which status failed.
        SCOPED_TRACE(c.status);
        EXPECT_STREQ(onlineDownloadErrorText(static_cast<HttpsDownloadStatus>(c.status)), c.text);
    }
}

TEST(StatusTexts, EveryPackageStatusHasItsText)
{
    // The position is the status: entry 0 is the success text and entry 9 the one for lack of
    // storage space. Inserting a line in the middle shifts every later status.
    const char* const texts[] = {
        "资源包处理完成",
        "资源包校验参数无效",
        "下载的 ZIP 文件不存在或不可读取",
        "资源包大小、CRC32 或基础资源校验记录不符",
        "解压目标目录已存在",
        "目标目录不可访问或包含不支持的链接",
        "无法打开 ZIP 资源包",
        "ZIP 文件数量超过限制",
        "解压大小超过限制",
        "存储空间不足",
        "ZIP 内文件路径无效",
        "ZIP 内存在重复或冲突的文件路径",
        "ZIP 内包含不支持的文件类型",
        "缺少 game_profile.ini",
        "资源包包含不应出现的 game_profile.ini",
        "公共资源缺少 version.ini",
        "缺少引擎启动资源",
        "common/version.ini 无效或版本不符",
        "程序包缺少主程序",
        "程序包缺少更新器",
        "无法创建或检查解压目录",
        "文件解压、复制或写入失败",
        "game_profile.ini 无法读取或超过大小限制",
        "game_profile.ini 内容或增量校验记录无效",
        "资源包 Game.Id 与下载目录不一致",
        "资源包 Game.Version 与下载目录不一致",
        "最低引擎版本声明无效或高于当前程序",
        "资源包依赖与下载目录不一致",
        "资源包类型与下载目录不一致",
        "失败后的暂存目录清理未完成",
    };
    // The bound equals the number of entries above. A new status needs its text appended, this
    // bound raised and the 30 below moved on.
    for (int status = 0; status < 30; ++status)
        EXPECT_STREQ(packageProcessingErrorText(status), texts[status]) << status;
    // The first value past the table, one below it and one far beyond: each must give the fallback
    // text instead of an entry.
    for (const int status : {30, -1, 1000})
        EXPECT_STREQ(packageProcessingErrorText(status), "未知资源包错误") << status;
}

TEST(StatusTexts, AsciiLowerMoveLowersOnlyAsciiLetters)
{
    EXPECT_EQ(asciiLowerMove("Veskara-DUEL_2 中文 Zz"), "veskara-duel_2 中文 zz");
    const std::string chinese = "中文";
    // In UTF-8 each byte of these characters is 0x80 or above, so lowering byte by byte must not
    // touch them.
    EXPECT_EQ(asciiLowerMove(chinese), chinese) << "the bytes of CJK text stay as they are";
    EXPECT_EQ(asciiLowerMove(""), "");
}

TEST(StatusTexts, FolderAndFileQueriesFollowLinksAndNeverThrow)
{
    TestSupport::TempDir folder;
    folder.writeFile("real/file.txt", "x");
    std::filesystem::create_directory_symlink(folder / "real", folder / "link");
    std::filesystem::create_symlink(folder / "real/file.txt", folder / "file-link");
    // The target is never created; making a symlink does not require it. Following this link
    // therefore finds nothing.
    std::filesystem::create_symlink(folder / "gone", folder / "dangling");
    EXPECT_TRUE(isExistingDirectory(folder / "real"));
    EXPECT_TRUE(isExistingDirectory(folder / "link"));
    EXPECT_FALSE(isExistingDirectory(folder / "real/file.txt"));
    EXPECT_FALSE(isExistingDirectory(folder / "missing"));
    EXPECT_FALSE(isExistingDirectory(folder / "dangling"));
    EXPECT_TRUE(isExistingRegularFile(folder / "file-link"));
    // The link resolves to a directory, which exists but is not a regular file.
    EXPECT_FALSE(isExistingRegularFile(folder / "link"));
    EXPECT_FALSE(isExistingRegularFile(folder / "missing"));
    // A path through a file fails its query: false, not an exception.
    EXPECT_FALSE(isExistingDirectory(folder / "real/file.txt/below"));
    // One name of 5000 characters exceeds the usual 255-byte limit, so the query itself fails
    // rather than reporting a missing file. The answer must still be false.
    EXPECT_FALSE(isExistingRegularFile(std::string(5000, 'a')));
}

TEST(StatusTexts, TheCatalogTransfersStopOnceTheTaskIsCancelled)
{
    GameLoading::LoadingCancellationToken token;
    // The test supplies the shared state itself, so it can raise the cancel flag without starting
    // a runner.
    token.state = std::make_shared<GameLoading::ExclusiveLoadingSharedState>();
    const OnlineUpdate::HttpsProgressFunction goOn = continueUnlessCancelled(token);
    EXPECT_TRUE(goOn(0, 0));
    EXPECT_TRUE(goOn(100, 1000));
    // Set after goOn was made: the callback has to read the shared state at each call, not
    // remember the flag from its creation.
    token.state->cancelRequested = true;
    EXPECT_FALSE(goOn(200, 1000));
    // A token without a runner never cancels.
    EXPECT_TRUE(continueUnlessCancelled({})(1, 1));
}

}  // namespace
