// The texts of a finished download or install step, built from the record
// alone: every preparation status, the transfer cases, each addition, the
// install transaction statuses, the program package statuses and the
// package statuses of an import.
#include "resourceselect/install/InstallResultTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

using OnlineUpdate::HttpsDownloadStatus;
using OnlineUpdate::PackageStatus;
using Preparation = OnlineUpdate::PreparedResourceDownload;

// Only the status is set; the other fields keep the defaults of the type, so a row that sets
// nothing more also fixes what the text builder makes of an untouched record.
Preparation withStatus(std::uint32_t status)
{
    Preparation p;
    p.status = status;
    return p;
}

// Each row gives the whole text for a record with just that status, so an extra line would fail it
// too. 12 and 99 get the same general text as 0, the fallback for numbers without a text of their
// own. Rows 10 and 11 show that the stage line and the clean-up line come from the status even
// when the package result was never filled in; the [1] in row 10 is the default package status.
TEST(InstallResultTexts, MainTextByPreparationStatus)
{
    const struct {
        std::uint32_t status;
        const char* text;
    } cases[] = {
        {0, "资源下载失败"},
        {1, "资源下载参数无效"},
        {2, "线上目录中找不到所选资源"},
        {3, "线上资源下载地址无效"},
        {4, "已有待处理资源更新，请先重启游戏"},
        {5, "无法创建下载目录。请检查设备存储空间，重启游戏后重试。"},
        {6, "资源下载已取消"},
        {7, "在线检查参数无效"},  // the default transfer status (3) has the transfer table's text
        {8, "当前平台没有可用的新程序版本"},
        {9, "下载文件损坏或与线上版本不一致，未安装。请点“检查更新”后重新下载；仍失败请反馈游戏名称。"},
        {10, "资源包校验参数无效\n阶段：校验资源包 [1]"},
        {11, "下载失败且暂存目录清理未完成，请重启后重试\n暂存清理未完成，请重启后重试"},
        {12, "资源下载失败"},
        {99, "资源下载失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Preparation p = withStatus(c.status);
        // Status 2 takes its sentence from planStatus, so this row has to set one to get the text
        // for a resource the catalog lacks.
        if (c.status == 2)
            p.planStatus = OnlineUpdate::ResourceDownloadPlanStatus::ResourceNotFound;
        EXPECT_EQ(resourcePreparationFailureText(p), c.text);
    }
    // The planning text names its subject, and so does the resource line.
    Preparation planned = withStatus(2);
    // The id turns up twice: "river" ends the planning sentence and then stands alone on the
    // resource line below it.
    planned.planStatus = OnlineUpdate::ResourceDownloadPlanStatus::EngineTooOld;
    planned.subjectId = "river";
    EXPECT_EQ(resourcePreparationFailureText(planned), "资源要求先升级主程序：river\n资源：river");
}

// For preparation status 7 the sentence is chosen by the transfer status, and for HttpError also
// by the HTTP status: 404 has its own text, while 503 is printed inside a general one. Several
// transfer statuses share a sentence, such as TargetExists with CleanupFailed and TooLarge with
// SizeMismatch, so changing one of these texts touches more than one row.
TEST(InstallResultTexts, TransferFailuresOfStatusSeven)
{
    const std::string url404 = "下载源找不到资源包（404）。请关闭提示，点“检查更新”后重试；仍失败请反馈游戏名称。";
    const struct {
        HttpsDownloadStatus status;
        std::uint32_t http;
        // A detail code other than 0 adds a last line with the number, so 18 ends the text with
        // "下载错误：18". Zero means there is no code and the line is left out.
        std::uint64_t detail;
        std::string text;
    } cases[] = {
        {HttpsDownloadStatus::TargetExists, 0, 0, "下载暂存文件无法处理。请重启游戏后再次下载；仍失败请反馈此提示。"},
        {HttpsDownloadStatus::CleanupFailed, 0, 0, "下载暂存文件无法处理。请重启游戏后再次下载；仍失败请反馈此提示。"},
        {HttpsDownloadStatus::TargetUnavailable, 0, 13,
         "资源文件无法写入设备。请检查存储空间和存储卡是否可用，关闭提示后重新下载。\n资源：veskara-sample\n下载错误：13"},
        {HttpsDownloadStatus::WriteFailed, 0, 0,
         "资源文件无法写入设备。请检查存储空间和存储卡是否可用，关闭提示后重新下载。"},
        {HttpsDownloadStatus::HttpError, 404, 0, url404},
        {HttpsDownloadStatus::HttpError, 503, 0, "下载源暂时无法提供文件（HTTP 503）。请稍后重试，或切换 Wi-Fi / 移动网络。"},
        {HttpsDownloadStatus::TooLarge, 0, 0, "资源包下载不完整，或文件大小与下载目录不一致。请点“检查更新”后重新下载。"},
        {HttpsDownloadStatus::SizeMismatch, 200, 0,
         "资源包下载不完整，或文件大小与下载目录不一致。请点“检查更新”后重新下载。"},
        {HttpsDownloadStatus::Unclassified, 0, 0, "下载意外中止。请重启游戏后再次下载；仍失败请反馈游戏名称和此提示。"},
        {HttpsDownloadStatus::TransferFailed, 0, 18,
         "网络连接中断或超时。请确认 Wi-Fi 或移动网络可上网，再重试。\n资源：veskara-sample\n下载错误：18"},
        {HttpsDownloadStatus::StorageFull, 0, 0, "设备存储空间不足。请到系统设置清理空间，再返回游戏重试。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Preparation p = withStatus(7);
        p.downloadResult.status = c.status;
        p.downloadResult.httpStatus = c.http;
        p.downloadResult.detailCode = c.detail;
        // The id is set just for the rows with a detail code. Those rows fix the order sentence,
        // resource line, error line, and the others show that an empty id gives no resource line.
        if (c.detail != 0)
            p.subjectId = "veskara-sample";
        // A package result never adds to a transfer failure.
        p.packageResult.status = PackageStatus::InvalidEntryPath;
        // Under status 10 these same two fields would bring in a stage line and a clean-up line;
        // under status 7 the expected texts have neither.
        p.packageResult.cleanupIncomplete = true;
        EXPECT_EQ(resourcePreparationFailureText(p), c.text);
    }
}

// Under status 10 the package status gives the first sentence and the other fields add lines in a
// fixed order: resource, stage with the package status number in brackets, file, system or ZIP
// error, clean-up. A field left empty or zero adds no line. Under status 11 a package failure
// still gives the first sentence but drops out when the package step had completed, leaving the
// general clean-up sentence.
TEST(InstallResultTexts, PackageStepAdditions)
{
    namespace fs = std::filesystem;
    // A path below this folder is shown relative to it, so work / "prepared/package-0/a.txt"
    // becomes "prepared/package-0/a.txt". A path elsewhere, such as "/data/packs/x/a.txt", is
    // shown whole. The test creates neither on disk.
    const fs::path work = fs::path("/data/staging");
    const struct {
        const char* name;
        std::uint32_t status;
        PackageStatus package;
        // Phases 0 to 4 each have their own stage name. The row with 9 shows that an unknown phase
        // falls back to the name of phase 0 instead of leaving the line out.
        std::uint32_t phase;
        // An entry name inside the ZIP and a path on disk both end up on the file line. No row
        // sets the two together, so this table says nothing about which one wins.
        std::string entry;
        fs::path file;
        // The error line is a worded reason followed by category and number, for example
        // permission_denied as "(generic:13)". The numbers are the errno values of the platform.
        // An error without wording of its own, here too_many_links, gets the general "系统错误" but
        // keeps its number.
        std::error_code error;
        std::uint32_t archiveError;
        // This adds the clean-up line under status 10. Under status 11 the line appears although
        // the flag is false, because that status already says the clean-up did not finish.
        bool cleanup;
        std::string text;
    } cases[] = {
        {"an entry", 10, PackageStatus::InvalidEntryPath, 0, "../x", {}, {}, 0, false,
         "ZIP 内文件路径无效\n资源：r\n阶段：校验资源包 [10]\n文件：../x"},
        {"a file inside the working folder", 10, PackageStatus::WriteFailure, 1, "", work / "prepared/package-0/a.txt",
         std::make_error_code(std::errc::permission_denied), 0, false,
         "文件解压、复制或写入失败\n资源：r\n阶段：解压文件 [21]\n文件：prepared/package-0/a.txt\n拒绝访问 (generic:13)"},
        {"a file outside it", 10, PackageStatus::WriteFailure, 2, "", "/data/packs/x/a.txt",
         std::make_error_code(std::errc::no_space_on_device), 0, false,
         "文件解压、复制或写入失败\n资源：r\n阶段：复制基础资源 [21]\n文件：/data/packs/x/a.txt\n空间不足 (generic:28)"},
        {"read-only", 10, PackageStatus::WriteFailure, 3, "", {}, std::make_error_code(std::errc::read_only_file_system),
         0, false, "文件解压、复制或写入失败\n资源：r\n阶段：覆盖增量文件 [21]\n只读存储 (generic:30)"},
        {"missing", 10, PackageStatus::DirectoryFailure, 4, "", {}, std::make_error_code(std::errc::no_such_file_or_directory),
         0, false, "无法创建或检查解压目录\n资源：r\n阶段：校验资源清单 [20]\n文件或目录不存在 (generic:2)"},
        {"input/output", 10, PackageStatus::WriteFailure, 9, "", {}, std::make_error_code(std::errc::io_error), 0, false,
         "文件解压、复制或写入失败\n资源：r\n阶段：校验资源包 [21]\n读写错误 (generic:5)"},
        {"another error", 10, PackageStatus::WriteFailure, 1, "", {}, std::make_error_code(std::errc::too_many_links), 0,
         false, "文件解压、复制或写入失败\n资源：r\n阶段：解压文件 [21]\n系统错误 (generic:31)"},
        {"a zip error and an unfinished clean-up", 10, PackageStatus::ArchiveUnreadable, 0, "", {}, {}, 19, true,
         "无法打开 ZIP 资源包\n资源：r\n阶段：校验资源包 [6]\nZIP 错误：19\n暂存清理未完成，请重启后重试"},
        {"the disk, free space known", 10, PackageStatus::InsufficientSpace, 1, "", {}, {}, 0, false,
         "空间不足，无法解压。解压文件需要 150 MiB，检查时可用 1.0 MiB，另需保留 64 MiB。请清理后重试。\n资源：r\n阶段：解压文件 [9]"},
        {"a clean-up after a package failure", 11, PackageStatus::TooManyEntries, 0, "", {}, {}, 0, false,
         "ZIP 文件数量超过限制\n资源：r\n阶段：校验资源包 [7]\n暂存清理未完成，请重启后重试"},
        {"a clean-up alone", 11, PackageStatus::Completed, 0, "", {}, {}, 0, false,
         "下载失败且暂存目录清理未完成，请重启后重试\n资源：r\n暂存清理未完成，请重启后重试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preparation p = withStatus(c.status);
        p.subjectId = "r";
        p.workDirectory = work;
        p.packageResult.status = c.package;
        p.packageResult.phase = c.phase;
        p.packageResult.entryName = c.entry;
        p.packageResult.subjectPath = c.file;
        p.packageResult.error = c.error;
        p.packageResult.archiveError = c.archiveError;
        p.packageResult.cleanupIncomplete = c.cleanup;
        // The sizes are set for each row, but just the row about disk space prints them: 157286400
        // / 1024 / 1024 gives "150 MiB" and 1048576 gives "1.0 MiB", the small value with one
        // decimal. The other rows prove that known sizes do not leak into unrelated failures.
        p.packageResult.uncompressedBytes = 157286400;
        p.packageResult.availableBytes = 1048576;
        // This flag decides whether the free space is mentioned; the record further down leaves it
        // at its default and gets the sentence without that part.
        p.packageResult.spaceReported = true;
        EXPECT_EQ(resourcePreparationFailureText(p), c.text);
    }
    // Free space unknown: the required size alone. No working folder: the whole path.
    Preparation p = withStatus(10);
    p.packageResult.status = PackageStatus::InsufficientSpace;
    // 2048 bytes come out as "2.0 KiB", so the unit follows the size. The path below looks like
    // one inside the earlier working folder but stays whole, because this record has no
    // workDirectory to shorten it by.
    p.packageResult.uncompressedBytes = 2048;
    p.packageResult.subjectPath = "/data/staging/x";
    EXPECT_EQ(resourcePreparationFailureText(p),
              "空间不足，无法解压。解压文件需要 2.0 KiB，另需保留 64 MiB。请清理后重试。\n阶段：校验资源包 [9]\n文件：/data/staging/x");

    // The common resources name themselves on the resource line.
    OnlineUpdate::PreparedCommonDownload common;
    // No subject id is set on this record, yet the text ends with "资源：common". The transfer
    // sentence is the one the game download gets for a 404.
    common.status = 7;
    common.downloadResult.status = HttpsDownloadStatus::HttpError;
    common.downloadResult.httpStatus = 404;
    EXPECT_EQ(commonPreparationFailureText(common),
              "下载源找不到资源包（404）。请关闭提示，点“检查更新”后重试；仍失败请反馈游戏名称。\n资源：common");
}

// Two small tables: the install transaction status is a plain number, the program package status
// an enum value. Both functions give a general text for what they do not single out.
TEST(InstallResultTexts, InstallTransactionAndProgramPackageStatuses)
{
    // The index is the status number, so the order matters. 3 and 4 share a text, and 0, 1 and 9
    // share the general one.
    const char* transactions[] = {"无法准备资源安装",
                                  "无法准备资源安装",
                                  "资源安装目标无效",
                                  "无法写入资源更新事务记录",
                                  "无法写入资源更新事务记录",
                                  "资源更新暂存目录存在冲突，请重启后重试",
                                  "待替换资源目录在下载期间发生变化",
                                  "资源更新回滚失败",
                                  "资源准备失败且暂存目录清理未完成",
                                  "无法准备资源安装"};
    // The bounds match the ten texts above; a new status needs a longer array as well as a higher
    // limit.
    for (int status = 0; status <= 9; ++status)
        EXPECT_EQ(installTransactionStatusText(status), transactions[status]) << status;
    // A negative number gets the general text too, which matters if the function is ever turned
    // into a table lookup.
    EXPECT_EQ(installTransactionStatusText(-1), "无法准备资源安装");

    // The three rows about bad entries share one sentence, and so do ArchiveUnreadable and
    // InvalidArguments. The program texts differ from those an import gives for the same
    // PackageStatus, so the two functions must not be merged.
    const struct {
        PackageStatus status;
        const char* text;
    } programs[] = {
        {PackageStatus::PackageMismatch, "程序安装包 CRC32 校验不一致"},
        {PackageStatus::TargetExists, "已有待安装的主程序，请先完成或清理该更新"},
        {PackageStatus::InsufficientSpace, "磁盘空间不足，无法解压程序安装包"},
        {PackageStatus::InvalidEntryPath, "程序安装包包含不安全或重复的文件"},
        {PackageStatus::ConflictingEntryPaths, "程序安装包包含不安全或重复的文件"},
        {PackageStatus::UnsupportedEntry, "程序安装包包含不安全或重复的文件"},
        {PackageStatus::MissingCommonVersion, "程序安装包缺少游戏公共资源"},
        {PackageStatus::MissingEngineFiles, "程序安装包缺少引擎启动资源"},
        {PackageStatus::MissingProgram, "程序安装包缺少主程序文件"},
        {PackageStatus::MissingUpdater, "程序安装包缺少独立更新助手"},
        {PackageStatus::CleanupIncomplete, "程序更新暂存目录清理失败，请重启后重试"},
        {PackageStatus::ArchiveUnreadable, "程序安装包无法安全解压"},
        {PackageStatus::InvalidArguments, "程序安装包无法安全解压"},
    };
    for (const auto& c : programs)
        EXPECT_EQ(programExtractionFailureText(c.status), c.text) << static_cast<int>(c.status);
}

// Every status of the package step, by number, and values beyond them.
TEST(InstallResultTexts, PackageImportStatuses)
{
    const char* unreadable = "所选资源包无法读取或不是有效 ZIP";
    const char* staging = "无法创建安全的资源包导入暂存目录";
    const char* limits = "资源包文件数量或解压大小超过安全限制";
    const char* unsafe = "资源包包含不安全、重复或不支持的文件";
    const char* profile = "资源包缺少有效的根目录 game_profile.ini";
    const char* other = "资源包校验或解压失败";
    // The position is the numeric value of PackageStatus, so renumbering the enum breaks this
    // table even when no text changes. Some failures that have their own sentence in the download
    // text get the general one here: 21, a write failure, is an example.
    const char* texts[] = {
        other,                                               // 0
        other,                                               // 1
        unreadable,                                          // 2
        other,                                               // 3
        staging,                                             // 4
        staging,                                             // 5
        unreadable,                                          // 6
        limits,                                              // 7
        limits,                                              // 8
        "磁盘空间不足，无法解压资源包",                      // 9
        unsafe,                                              // 10
        unsafe,                                              // 11
        unsafe,                                              // 12
        profile,                                             // 13
        other,                                               // 14
        other,                                               // 15
        other,                                               // 16
        other,                                               // 17
        other,                                               // 18
        other,                                               // 19
        staging,                                             // 20
        other,                                               // 21
        profile,                                             // 22
        profile,                                             // 23
        "资源包的 Game.Id 无效",                             // 24
        "资源包的 Game.Version 缺失或无效",                  // 25
        "资源包的 MinimumEngineVersion 缺失或无效",          // 26
        "资源包声明了无效或自身依赖",                        // 27
        "第一版导入只接受可直接运行的完整游戏资源包",        // 28
        "资源包导入失败且暂存目录清理未完成，请重启后重试",  // 29
        other,                                               // 30
    };
    // The limit is tied to the 31 texts above; raising it without adding a text would read past
    // the array.
    for (int status = 0; status <= 30; ++status)
        EXPECT_EQ(packageImportStatusText(static_cast<PackageStatus>(status)), texts[status]) << status;
    // A value below the enum's range must end in the general text as well.
    EXPECT_EQ(packageImportStatusText(static_cast<PackageStatus>(-1)), other);
}

}  // namespace
