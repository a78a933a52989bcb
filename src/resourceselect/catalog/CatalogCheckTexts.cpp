/*
 * Turns the record of a catalog check into the status line shown to the player. The success text
 * joins a resource part and a program part, each of which tells a failed check from a catalog that
 * was never configured. The failure text explains one half only, going from not started, through a
 * malformed catalog, to a download error. Names quoted from a catalog are shortened on the way.
 */
#include "resourceselect/catalog/CatalogCheckTexts.h"

#include "resourceselect/texts/StatusTexts.h"

namespace catalog_check_texts_detail {

std::string programPart(const CatalogCheckSides& sides, const OnlineUpdate::Catalog& applicationCatalog,
                        bool& programUpdateAvailable)
{
    using OnlineUpdate::ProgramReleaseStatus;
    // Cleared first so that early returns cannot leave a caller's old value standing; only a newer
    // release that is actually present sets it.
    programUpdateAvailable = false;
    if (!sides.applicationReady)
        return sides.applicationHasSources ? "；主程序目录检查失败" : "；未配置主程序目录";
    const OnlineUpdate::ProgramReleaseLookup lookup =
        OnlineUpdate::findProgramRelease(applicationCatalog, kRunningProgramTarget, kRunningProgramVersion);
    switch (lookup.status) {
    case ProgramReleaseStatus::Newer:
        programUpdateAvailable = lookup.release != nullptr;
        return lookup.release ? "；线上主程序：" + lookup.release->versionText + "，高于当前版本" : std::string();
    case ProgramReleaseStatus::NotNewer:
        if (!lookup.release)
            return {};
        return "；线上主程序：" + lookup.release->versionText +
               (lookup.comparison == 0 ? "，与当前版本一致，无需更新；可选重装" : "，低于当前版本，无需更新；可选重装");
    case ProgramReleaseStatus::NoTarget:
        return "；线上暂未提供当前平台主程序";
    default:
        return "；无法判断主程序版本";
    }
}

}  // namespace catalog_check_texts_detail

std::string cutForStatusLine(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // Since the text is longer than maxBytes, text[end] is in range. Stepping back over UTF-8
    // continuation bytes keeps characters whole: "目录" is six bytes, so a limit of 4 falls inside
    // the second character, end drops to 3 and the result is "目…". The ellipsis comes on top of
    // the limit.
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    return std::string(text.substr(0, end)) + "…";
}

std::string catalogCheckFailureText(const CatalogCheckWorkerResult& result)
{
    // The resource half speaks for the whole check whenever it had sources; the application half
    // is used only if it had none.
    const OnlineUpdate::CatalogFetchResult& half = result.resource.hasSources ? result.resource : result.application;
    if (!half.attempted)
        return "无法启动在线检查，当前资源仍可直接进入";
    // A download that succeeded points to the content as the cause, so the first parse issue is
    // quoted. Section "app" with key "url" adds "：app.url"; a key without a section is not shown.
    if (half.download.status == OnlineUpdate::HttpsDownloadStatus::Ok) {
        if (half.parse.issues.empty())
            return "检查失败，当前资源仍可直接进入";
        const OnlineUpdate::CatalogIssue& first = half.parse.issues.front();
        std::string text = "在线目录格式错误";
        if (!first.section.empty()) {
            text += "：" + cutForStatusLine(first.section, kMaxQuotedCatalogNameBytes);
            if (!first.key.empty())
                text += "." + cutForStatusLine(first.key, kMaxQuotedCatalogNameBytes);
        }
        return text;
    }
    std::string text = onlineDownloadErrorText(half.download.status);
    // An HTTP status of 0 is left out, as there is no response code to show.
    if (half.download.httpStatus != 0)
        text += "（HTTP " + std::to_string(half.download.httpStatus) + "）";
    return text;
}

CatalogCheckSides CatalogCheckSides::of(const CatalogCheckWorkerResult& result)
{
    return {result.resource.ready(), result.resource.hasSources, result.application.ready(),
            result.application.hasSources};
}

std::string catalogCheckSuccessText(const CatalogCheckSides& sides, const OnlineUpdate::Catalog& applicationCatalog,
                                    const CatalogCheckCounts& counts, bool& programUpdateAvailable)
{
    std::string text = "检查完成：";
    if (sides.resourceReady)
        text += std::to_string(counts.localMatches) + " 个本地资源可获取线上版本，" +
                std::to_string(counts.onlineOnly) + " 个线上资源尚未安装";
    else
        text += sides.resourceHasSources ? "资源目录检查失败" : "未配置资源目录";
    // The program part brings its own leading "；" or is empty, so it can be appended directly.
    return text + catalog_check_texts_detail::programPart(sides, applicationCatalog, programUpdateAvailable);
}
