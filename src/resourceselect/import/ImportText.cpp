/*
 * Builds the Chinese texts of the import confirmation page. importPackageWarnings compares the
 * package with the engine version and the installed packs; its list is then passed to
 * importConfirmationText, which appends it after the package's own details. A common package gets
 * its own short text without warnings.
 */
#include "resourceselect/import/ImportText.h"

#include "resources/collection/ResourceEntry.h"
#include "resources/manager/ResourceManagerText.h"
#include "resources/profile/ReleaseMetadata.h"
#include "resourceselect/texts/DetailTexts.h"

namespace ResourceSelect {

std::vector<std::string> importPackageWarnings(const OnlineUpdate::PackageImportPreview& package,
                                               std::span<const ResourceEntry> installed,
                                               std::string_view engineVersion)
{
    std::vector<std::string> warnings;
    // Results other than these two add no warning.
    switch (checkMinimumEngineVersion(package.minimumEngineVersion, engineVersion)) {
    case EngineCompatibilityStatus::EngineTooOld:
        warnings.emplace_back("警告：当前引擎版本过低；允许导入，但当前版本不能进入");
        break;
    case EngineCompatibilityStatus::RequirementInvalid:
        warnings.emplace_back("警告：兼容性声明无效，运行结果未知");
        break;
    default:
        break;
    }
    // Each listed dependency on its own, so one listed twice is warned about twice.
    for (const std::string& dependency : package.dependencies) {
        const std::string folded = asciiLowerCopy(dependency);
        // Zero matches means missing and two or more means ambiguous; exactly one adds nothing.
        // Dependency "Core" with packs "core" and "CORE" counts 2 and gives the duplicate warning.
        std::size_t count = 0;
        for (const ResourceEntry& entry : installed) {
            if (asciiLowerCopy(entry.profile.id) == folded)
                ++count;
        }
        if (count == 0)
            warnings.push_back("警告：缺少依赖 " + dependency);
        else if (count > 1)
            warnings.push_back("警告：依赖 ID 重复 " + dependency);
    }
    if (package.resourceOnly)
        warnings.emplace_back("提示：这是 ResourceOnly 资源包，不能作为独立游戏进入");
    return warnings;
}

std::string importConfirmationText(const OnlineUpdate::PackageImportPreview& package, bool incremental,
                                   bool overridesBuiltIn, const std::vector<std::string>& warnings)
{
    // The wording follows how the two kinds install: an incremental package is laid over a copy of
    // the base, so old files it does not cover remain.
    std::string text = incremental ? "导入类型：增量包\n增量导入会保留 ZIP 中未覆盖的旧文件。"
                                     "如果误选了完整包，可能残留旧文件，可重新导入正确完整包修复。"
                                   : "导入类型：完整包\n完整导入会完全替换同 ID 资源。"
                                     "如果选择的不是完整包，游戏可能无法运行，可重新导入正确完整包修复。";
    if (overridesBuiltIn)
        text += "\n内置资源不可修改，本次会在应用专属目录安装覆盖版本；删除覆盖版本后可恢复使用内置资源。";
    text += "\n最低引擎版本：" + valueOrUndeclared(package.minimumEngineVersion);
    if (!package.author.empty())
        text += "\n作者：" + package.author;
    if (!package.dependencies.empty()) {
        text += "\n依赖：";
        // The parentheses pick the separator first, then join it to the std::string; dependencies
        // "a" and "b" give "a, b".
        for (std::size_t index = 0; index < package.dependencies.size(); ++index)
            text += (index == 0 ? "" : ", ") + package.dependencies[index];
    }
    for (const std::string& warning : warnings)
        text += "\n" + warning;
    return text;
}

std::string commonImportConfirmationText(const OnlineUpdate::PackageImportPreview& package)
{
    return "common 版本：" + valueOrUndeclared(package.version) +
           "\n将完整替换应用专属 common。内容不兼容时，可重新导入正确 common 修复。";
}

}  // namespace ResourceSelect
