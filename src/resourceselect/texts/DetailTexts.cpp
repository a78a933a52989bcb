/*
 * Picks the wording for a pack's name, compatibility and catalog state. The functions keep no
 * state and build each string from their argument alone; valueOrUndeclared also supplies the
 * placeholder for a missing online version.
 */
#include "resourceselect/texts/DetailTexts.h"

#include "platform/text/SemanticVersion.h"
#include "resources/profile/ReleaseMetadata.h"

std::string entryDisplayName(const ResourceEntry& entry)
{
    return entry.profile.name.empty() ? std::string("未命名资源") : entry.profile.name;
}

std::string valueOrUndeclared(const std::string& text)
{
    return text.empty() ? std::string("未声明") : text;
}

std::string compatibilityStatusText(const EngineCompatibility& compatibility)
{
    switch (compatibility.status) {
    case EngineCompatibilityStatus::NotDeclared:
        return "未声明版本要求";
    case EngineCompatibilityStatus::Compatible:
        return "兼容当前引擎版本";
    case EngineCompatibilityStatus::EngineTooOld: {
        std::string text = "当前无法运行：需要更高引擎版本";
        // required is dereferenced only when it is present; without it the sentence ends before
        // the bracket.
        if (compatibility.required)
            text += "（要求 " + formatSemanticVersion(*compatibility.required) + "）";
        return text;
    }
    case EngineCompatibilityStatus::RequirementInvalid:
        return "兼容性声明无效，运行结果未知";
    case EngineCompatibilityStatus::EngineVersionInvalid:
        return "当前引擎版本无法校验，运行结果未知";
    default:
        return "版本声明可读取";
    }
}

// Several flags may be set together, so the order of the tests is the priority: needsProgramUpdate
// with needsDownload reports only the program update. Each text starts with "；" because it
// continues an existing line.
std::string catalogStatusSuffix(const CatalogComparison& comparison)
{
    if (comparison.needsProgramUpdate)
        return "；更新资源需先更新主程序";
    if (comparison.localNewer)
        return "；本地版本较新";
    if (comparison.needsDownload)
        return "；资源内容仍需更新";
    if (comparison.sameVersion)
        return "；已与线上版本一致";
    return "；线上版本 " + valueOrUndeclared(comparison.onlineVersion) + " 可更新";
}
