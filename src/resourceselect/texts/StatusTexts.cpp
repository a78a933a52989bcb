/*
 * Maps numeric results of downloads and package steps to fixed user texts, and offers small
 * helpers for lowering ASCII, testing paths and stopping a transfer. Nothing here keeps state
 * between calls. Both text functions return pointers to string literals, so callers must not free
 * them and may hold them for as long as they like.
 */
#include "resourceselect/texts/StatusTexts.h"

#include <system_error>
#include <utility>

const char* onlineDownloadErrorText(OnlineUpdate::HttpsDownloadStatus status)
{
    using Status = OnlineUpdate::HttpsDownloadStatus;
    switch (status) {
    case Status::Unsupported:
        return "当前平台尚未接入在线下载";
    case Status::InvalidUrl:
        return "在线目录地址无效";
    case Status::InvalidArguments:
        return "在线检查参数无效";
    case Status::TransferFailed:
        return "网络连接中断或超时。请确认 Wi-Fi 或移动网络可上网，再重试。";
    case Status::HttpError:
        return "服务器返回错误";
    case Status::TooLarge:
        return "在线目录超过大小限制";
    case Status::StorageFull:
        return "设备存储空间不足。请到系统设置清理空间，再返回游戏重试。";
    case Status::Unclassified:
        return "下载过程发生未分类错误";
    case Status::Cancelled:
        return "检查已取消";
    default:
        return "在线目录读取失败";
    }
}

const char* packageProcessingErrorText(std::int32_t status)
{
    // The position in the table is the status number, so 0 is the finished text and 9 is "存储空间不足".
    // Inserting or moving a line shifts the meaning of every status after it.
    static constexpr const char* kTexts[] = {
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
    constexpr std::int32_t kCount = static_cast<std::int32_t>(sizeof kTexts / sizeof kTexts[0]);
    // The range is checked before indexing: with 30 texts, -1 and 30 both give the unknown error.
    return status >= 0 && status < kCount ? kTexts[status] : "未知资源包错误";
}

std::string asciiLowerMove(std::string text)
{
    // Bytes of multi-byte UTF-8 characters lie above 0x7F and never match this range, and the
    // result does not depend on the locale.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isExistingDirectory(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code overload reports a failed query through error instead of throwing.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::is_directory(status);
}

bool isExistingRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::is_regular_file(status);
}

OnlineUpdate::HttpsProgressFunction continueUnlessCancelled(GameLoading::LoadingCancellationToken token)
{
    // The callback owns its token, so it stays usable after this function returns. It ignores both
    // progress numbers and returns false once cancellation is requested.
    return [token = std::move(token)](std::uint64_t, std::uint64_t) { return !token.isCancellationRequested(); };
}
