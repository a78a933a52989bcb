/*
 * Words the reasons why a game download could not be planned, and reads the installed common
 * resources' checksum out of their version file's text.
 */
#include "resourceselect/install/InstallTexts.h"

#include "update/artifacts/CommonVersionFile.h"

std::string resourcePlanFailureText(OnlineUpdate::ResourceDownloadPlanStatus status, const std::string& subjectId)
{
    using Status = OnlineUpdate::ResourceDownloadPlanStatus;
    std::string text;
    switch (status) {
    case Status::ResourceNotFound:
        text = "线上目录中找不到所选资源";
        break;
    case Status::ResourceOnlyRequested:
        text = "该资源仅供其他游戏依赖，不能直接下载启动";
        break;
    case Status::EngineVersionInvalid:
        text = "当前程序版本无法用于资源兼容检查";
        break;
    case Status::DependencyCycleFound:
        text = "线上资源依赖形成循环";
        break;
    case Status::EngineTooOld:
        text = "资源要求先升级主程序";
        break;
    case Status::SizeOverflow:
        text = "资源总下载大小无效";
        break;
    default:
        text = "无法准备资源下载";
        break;
    }
    // EngineTooOld with the id "abc" gives "资源要求先升级主程序：abc"; without an id the sentence stands
    // alone.
    if (!subjectId.empty())
        text += "：" + subjectId;
    return text;
}

std::string commonInstalledArtifactCrc(std::string_view versionFileText)
{
    OnlineUpdate::CommonVersionFile file;
    // The record is read only after a successful parse, so whatever a failed one left in it is
    // never returned.
    return OnlineUpdate::parseCommonVersionFile(versionFileText, file) ? file.installedArtifactCrc32 : std::string();
}
