/*
 * Turns the outcome of a download, an unpacking or an install staging into the Chinese message the
 * player reads. A game preparation gets a main sentence chosen by its status, followed by lines
 * for the resource, the transfer code or the package stage; the common resources are recast as
 * such a preparation and take the same path. Imports, program packages and the install transaction
 * have only a status to go by, so each maps it straight to one sentence. Nothing here keeps state
 * or changes the records it reads.
 */
#include "resourceselect/install/InstallResultTexts.h"

#include "resourceselect/install/ByteSizeText.h"
#include "resourceselect/install/InstallTexts.h"
#include "resourceselect/texts/StatusTexts.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace install_result_texts_detail {

using Status = OnlineUpdate::HttpsDownloadStatus;

// Statuses are grouped by what the player can do about them: restart, free storage, refresh the
// catalog or change network. Those without a special hint here fall through to the general online
// download text.
std::string transferFailureText(const OnlineUpdate::HttpsDownloadResult& download)
{
    switch (download.status) {
    case Status::TargetExists:
    case Status::CleanupFailed:
        return "下载暂存文件无法处理。请重启游戏后再次下载；仍失败请反馈此提示。";
    case Status::TargetUnavailable:
    case Status::WriteFailed:
        return "资源文件无法写入设备。请检查存储空间和存储卡是否可用，关闭提示后重新下载。";
    case Status::HttpError:
        // A 404 is told apart because waiting or changing network does not bring a missing file
        // back, while a fresh catalog may name another one. Other codes are shown as numbers, so
        // 503 gives "HTTP 503".
        if (download.httpStatus == 404)
            return "下载源找不到资源包（404）。请关闭提示，点“检查更新”后重试；仍失败请反馈游戏名称。";
        return "下载源暂时无法提供文件（HTTP " + std::to_string(download.httpStatus) +
               "）。请稍后重试，或切换 Wi-Fi / 移动网络。";
    case Status::TooLarge:
    case Status::SizeMismatch:
        return "资源包下载不完整，或文件大小与下载目录不一致。请点“检查更新”后重新下载。";
    case Status::Unclassified:
        return "下载意外中止。请重启游戏后再次下载；仍失败请反馈游戏名称和此提示。";
    default:
        return onlineDownloadErrorText(download.status);
    }
}

// The needed size is the unpacked size alone; the 64 MiB reserve is named separately. The free
// amount appears only if the check reported one, so an unmeasured number is not shown as a fact.
std::string diskSpaceText(const OnlineUpdate::PackageInstallResult& package)
{
    std::string text = "空间不足，无法解压。解压文件需要 " + formatByteSize(package.uncompressedBytes);
    if (package.spaceReported)
        text += "，检查时可用 " + formatByteSize(package.availableBytes);
    return text + "，另需保留 64 MiB。请清理后重试。";
}

// Phase 0 and unknown numbers read as the package check, so the stage line always has a name.
const char* stageName(std::uint32_t phase)
{
    switch (phase) {
    case 1:
        return "解压文件";
    case 2:
        return "复制基础资源";
    case 3:
        return "覆盖增量文件";
    case 4:
        return "校验资源清单";
    default:
        return "校验资源包";
    }
}

// The entry a failure concerns, else its file: inside the working folder
// relative to it, anywhere else in full.
std::string fileText(const OnlineUpdate::PackageInstallResult& package, const fs::path& workDirectory)
{
    // The entry name wins over the path. With both empty this returns an empty string, and
    // stageDetail then leaves out the file line.
    if (!package.entryName.empty() || package.subjectPath.empty())
        return package.entryName;
    if (!workDirectory.empty()) {
        // The comparison is purely textual and does not touch the disk, so it still works after
        // the folder is gone. With the folder /a/work, /a/work/p/x.txt becomes p/x.txt, while
        // /a/other becomes ../other and is therefore shown in full.
        const fs::path relative = package.subjectPath.lexically_relative(workDirectory);
        // An empty result means that no relative form exists, for instance between an absolute and
        // a relative path.
        if (!relative.empty() && *relative.begin() != "..")
            return relative.generic_string();
    }
    return package.subjectPath.generic_string();
}

// Comparing with std::errc matches by meaning, so a platform's own error number fits when its
// category maps it to that condition. For the rest the text is general, and the category and
// number that stageDetail adds identify the error.
const char* systemErrorDescription(const std::error_code& error)
{
    if (error == std::errc::permission_denied)
        return "拒绝访问";
    if (error == std::errc::no_space_on_device)
        return "空间不足";
    if (error == std::errc::read_only_file_system)
        return "只读存储";
    if (error == std::errc::no_such_file_or_directory)
        return "文件或目录不存在";
    if (error == std::errc::io_error)
        return "读写错误";
    return "系统错误";
}

// Adds the technical lines below the main text. The number in brackets is the raw package status;
// file, system error and ZIP error each appear only when the record holds one.
std::string stageDetail(const OnlineUpdate::PreparedResourceDownload& preparation)
{
    const OnlineUpdate::PackageInstallResult& package = preparation.packageResult;
    std::string text = std::string("\n阶段：") + stageName(package.phase) + " [" +
                       std::to_string(static_cast<std::int32_t>(package.status)) + "]";
    const std::string file = fileText(package, preparation.workDirectory);
    if (!file.empty())
        text += "\n文件：" + file;
    if (package.error)
        text += std::string("\n") + systemErrorDescription(package.error) + " (" + package.error.category().name() +
                ":" + std::to_string(package.error.value()) + ")";
    if (package.archiveError != 0)
        text += "\nZIP 错误：" + std::to_string(package.archiveError);
    return text;
}

// Picks the first sentence only; resourcePreparationFailureText adds the details. Only the plan,
// transfer and package cases look further into the record, each at its own part of it.
std::string mainText(const OnlineUpdate::PreparedResourceDownload& preparation)
{
    namespace S = OnlineUpdate::PreparationStatus;
    const auto packageStatus = static_cast<std::int32_t>(preparation.packageResult.status);
    switch (preparation.status) {
    case S::InvalidRequest:
        return "资源下载参数无效";
    case S::PlanFailed:
        return resourcePlanFailureText(preparation.planStatus, preparation.subjectId);
    case S::ReleaseUnavailable:
        return "线上资源下载地址无效";
    case S::WorkDirectoryExists:
        return "已有待处理资源更新，请先重启游戏";
    case S::WorkDirectoryUnavailable:
        return "无法创建下载目录。请检查设备存储空间，重启游戏后重试。";
    case S::Cancelled:
        return "资源下载已取消";
    case S::DownloadFailed:
        return transferFailureText(preparation.downloadResult);
    case S::ProgramTargetMissing:
        return "当前平台没有可用的新程序版本";
    case S::VerificationFailed:
        return "下载文件损坏或与线上版本不一致，未安装。请点“检查更新”后重新下载；仍失败请反馈游戏名称。";
    case S::PackageRefused:
        // Lack of space is taken out of the general package texts because the record carries the
        // sizes to show.
        if (preparation.packageResult.status == OnlineUpdate::PackageStatus::InsufficientSpace)
            return diskSpaceText(preparation.packageResult);
        return packageProcessingErrorText(packageStatus);
    case S::RemovalFailed:
        // Below 2 there is no package failure to describe, so the text speaks of the download and
        // its clean-up. resourcePreparationFailureText adds the stage lines from 2 upwards; the
        // two limits must stay in step.
        if (packageStatus <= 1)
            return "下载失败且暂存目录清理未完成，请重启后重试";
        return packageProcessingErrorText(packageStatus);
    default:
        return "资源下载失败";
    }
}

}  // namespace install_result_texts_detail

std::string resourcePreparationFailureText(const OnlineUpdate::PreparedResourceDownload& preparation)
{
    namespace detail = install_result_texts_detail;
    namespace S = OnlineUpdate::PreparationStatus;
    std::string text = detail::mainText(preparation);
    if (!preparation.subjectId.empty())
        text += "\n资源：" + preparation.subjectId;
    // A transfer failure ends here, so neither stage lines nor the clean-up line follow it.
    if (preparation.status == S::DownloadFailed) {
        if (preparation.downloadResult.detailCode != 0)
            text += "\n下载错误：" + std::to_string(preparation.downloadResult.detailCode);
        return text;
    }
    const auto packageStatus = static_cast<std::int32_t>(preparation.packageResult.status);
    if (preparation.status == S::PackageRefused || (preparation.status == S::RemovalFailed && packageStatus >= 2))
        text += detail::stageDetail(preparation);
    // Clean-up can remain unfinished beside another failure, so the flag is asked as well as the
    // status; when both hold, the line still appears once.
    if (preparation.packageResult.cleanupIncomplete || preparation.status == S::RemovalFailed)
        text += "\n暂存清理未完成，请重启后重试";
    return text;
}

// Copies the common record into a game preparation so that both share one set of texts. The fixed
// id yields the line "资源：common".
std::string commonPreparationFailureText(const OnlineUpdate::PreparedCommonDownload& preparation)
{
    OnlineUpdate::PreparedResourceDownload converted;
    converted.status = preparation.status;
    converted.subjectId = "common";
    converted.workDirectory = preparation.workDirectory;
    converted.downloadResult = preparation.downloadResult;
    converted.packageResult = preparation.packageResult;
    return resourcePreparationFailureText(converted);
}

// Meant for a staging that has failed: numbers without a case, 0 included, also read as a failure
// to prepare the installation.
std::string installTransactionStatusText(std::int32_t status)
{
    switch (status) {
    case 2:
        return "资源安装目标无效";
    case 3:
    case 4:
        return "无法写入资源更新事务记录";
    case 5:
        return "资源更新暂存目录存在冲突，请重启后重试";
    case 6:
        return "待替换资源目录在下载期间发生变化";
    case 7:
        return "资源更新回滚失败";
    case 8:
        return "资源准备失败且暂存目录清理未完成";
    default:
        return "无法准备资源安装";
    }
}

// Related causes share one sentence, such as an unreadable file and a broken archive. Only the
// status arrives here, so the space text cannot give sizes as diskSpaceText does.
std::string packageImportStatusText(OnlineUpdate::PackageStatus status)
{
    using P = OnlineUpdate::PackageStatus;
    switch (status) {
    case P::PackageUnreadable:
    case P::ArchiveUnreadable:
        return "所选资源包无法读取或不是有效 ZIP";
    case P::TargetExists:
    case P::TargetInaccessible:
    case P::DirectoryFailure:
        return "无法创建安全的资源包导入暂存目录";
    case P::TooManyEntries:
    case P::UncompressedTooLarge:
        return "资源包文件数量或解压大小超过安全限制";
    case P::InsufficientSpace:
        return "磁盘空间不足，无法解压资源包";
    case P::InvalidEntryPath:
    case P::ConflictingEntryPaths:
    case P::UnsupportedEntry:
        return "资源包包含不安全、重复或不支持的文件";
    case P::MissingGameProfile:
    case P::GameProfileUnreadable:
    case P::GameProfileInvalid:
        return "资源包缺少有效的根目录 game_profile.ini";
    case P::GameIdMismatch:
        return "资源包的 Game.Id 无效";
    case P::GameVersionMismatch:
        return "资源包的 Game.Version 缺失或无效";
    case P::EngineVersionIncompatible:
        return "资源包的 MinimumEngineVersion 缺失或无效";
    case P::DependencyMismatch:
        return "资源包声明了无效或自身依赖";
    case P::ResourceKindMismatch:
        return "第一版导入只接受可直接运行的完整游戏资源包";
    case P::CleanupIncomplete:
        return "资源包导入失败且暂存目录清理未完成，请重启后重试";
    default:
        return "资源包校验或解压失败";
    }
}

// Some statuses shared with packageImportStatusText read differently here: an existing target
// means a program update that is still waiting, and a package mismatch is named as a failed CRC32
// check.
std::string programExtractionFailureText(OnlineUpdate::PackageStatus status)
{
    using P = OnlineUpdate::PackageStatus;
    switch (status) {
    case P::PackageMismatch:
        return "程序安装包 CRC32 校验不一致";
    case P::TargetExists:
        return "已有待安装的主程序，请先完成或清理该更新";
    case P::InsufficientSpace:
        return "磁盘空间不足，无法解压程序安装包";
    case P::InvalidEntryPath:
    case P::ConflictingEntryPaths:
    case P::UnsupportedEntry:
        return "程序安装包包含不安全或重复的文件";
    case P::MissingCommonVersion:
        return "程序安装包缺少游戏公共资源";
    case P::MissingEngineFiles:
        return "程序安装包缺少引擎启动资源";
    case P::MissingProgram:
        return "程序安装包缺少主程序文件";
    case P::MissingUpdater:
        return "程序安装包缺少独立更新助手";
    case P::CleanupIncomplete:
        return "程序更新暂存目录清理失败，请重启后重试";
    default:
        return "程序安装包无法安全解压";
    }
}
