/*
 * Turns an examined package into an install request, or a reason for refusing it. buildImportPlan
 * checks the package's identity and the writable root, sends a common package to planCommonImport,
 * and otherwise matches the id against the installed packs. The match decides between replacing
 * the writable pack, overriding a built-in one from a new folder, or adding a new pack. Files are
 * looked at but not changed here; the checks come before the request is filled.
 */
#include "resourceselect/import/ImportPlan.h"

#include "resources/collection/ResourceEntry.h"
#include "resources/manager/ResourceManagerText.h"
#include "resourceselect/import/ImportText.h"
#include "update/catalog/CatalogIdentifier.h"
#include "update/catalog/PackDirectoryName.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace ResourceSelect {

namespace import_plan_detail {

// The installed packs with the package's id, and where the package goes
// because of them.
struct SameIdPacks {
    std::size_t count = 0;
    // True as soon as a matching pack, writable or not, has the package's version.
    bool sameVersion = false;
    bool replaces = false;
    bool builtIn = false;           // the last one outside the writable collection came with the program
    std::string targetDirectory;    // the writable pack's folder name
    fs::path baseFolder;            // the writable pack's canonical folder
};

bool fail(std::string& error, const char* text)
{
    error = text;
    return false;
}

// Walks the installed packs with the package's id (letter case ignored), in
// catalog order. False with the reason when a writable one cannot be
// replaced safely.
bool findSameIdPacks(const OnlineUpdate::PackageImportPreview& package, std::span<const ResourceEntry> installed,
                     const fs::path& root, SameIdPacks& found, std::string& error)
{
    const std::string id = asciiLowerCopy(package.id);
    for (const ResourceEntry& entry : installed) {
        if (asciiLowerCopy(entry.profile.id) != id)
            continue;
        ++found.count;
        found.sameVersion = found.sameVersion || entry.profile.version == package.version;
        found.replaces = true;
        std::error_code canonicalError;
        const fs::path folder = fs::canonical(fs::path(entry.rootPath), canonicalError);
        std::error_code parentError;
        // Both paths are resolved, and equivalent compares the folders themselves, not their
        // spelling. A link inside the root that leads elsewhere is therefore not writable, nor is
        // a folder that cannot be resolved.
        const bool writable =
            !canonicalError && fs::equivalent(folder.parent_path(), root, parentError) && !parentError;
        if (!writable) {
            found.builtIn = entry.sourceKind.empty();
            continue;
        }
        std::error_code typeError;
        if (!fs::is_directory(folder, typeError) || typeError)
            return fail(error, "现有同 ID 资源目录不可安全替换");
        const std::string name = folder.filename().generic_string();
        if (!OnlineUpdate::isValidPackDirectoryName(name))
            return fail(error, "存在多个同 ID 的可写资源目录");
        // Packs whose folder names differ only in case pass here; buildImportPlan still refuses
        // them by the count.
        if (!found.targetDirectory.empty() && asciiLowerCopy(found.targetDirectory) != asciiLowerCopy(name))
            return fail(error, "存在多个同 ID 的可写资源目录");
        found.targetDirectory = name;
        found.baseFolder = folder;
    }
    return true;
}

// A folder name under the root that no entry uses yet, letter case ignored:
// the declared install folder, else the id, else "resource", with "-2",
// "-3", ... added until it is free.
bool chooseNewFolder(const OnlineUpdate::PackageImportPreview& package, const fs::path& root, std::string& folder,
                     std::string& error)
{
    // Plain files count as well as folders, since either would block a new folder of that name.
    std::set<std::string> taken;
    std::error_code listError;
    fs::directory_iterator entry(root, fs::directory_options::skip_permission_denied, listError);
    for (; !listError && entry != fs::directory_iterator(); entry.increment(listError))
        taken.insert(asciiLowerCopy(entry->path().filename().generic_string()));
    // A listing cut short could miss a taken name, so it is not used.
    if (listError)
        return fail(error, "无法读取应用专属资源目录");
    std::string base;
    if (!package.installDirectory.empty()) {
        if (!OnlineUpdate::isValidPackDirectoryName(package.installDirectory))
            return fail(error, "资源包声明的安装目录名不安全");
        base = package.installDirectory;
    } else if (OnlineUpdate::isValidPackDirectoryName(package.id)) {
        base = package.id;
    } else {
        base = "resource";
    }
    folder = base;
    // With "Demo" and "demo-2" in the root, base "demo" is taken, "demo-2" is taken, and the
    // result is "demo-3". The suffix goes onto the base each time, so suffixes do not pile up.
    for (std::uint64_t suffix = 2; taken.count(asciiLowerCopy(folder)) != 0; ++suffix)
        folder = base + "-" + std::to_string(suffix);
    return true;
}

bool planCommonImport(const OnlineUpdate::PackageImportPreview& package, const fs::path& root,
                      InstallRequest& request, std::string& error)
{
    std::error_code statusError;
    const fs::file_status common = fs::status(root / "common", statusError);
    // The type is tested rather than the error code, which a missing path may set as well.
    const bool missing = common.type() == fs::file_type::not_found;
    if (!missing && (statusError || common.type() != fs::file_type::directory))
        return fail(error, "现有 common 目录不可安全替换");
    request.id = "common";
    request.collectionRoot = root.generic_string();
    request.totalBytes = package.packageSize;
    request.replacesExisting = !missing;
    request.installTargets.push_back(ResourceInstallPackage{"common", "common", false});
    InstallConfirmationItem item;
    item.title = "公共资源 common";
    item.version = package.version;
    item.text = commonImportConfirmationText(package);
    item.targetDirectory = "common";
    item.replacesExisting = request.replacesExisting;
    item.kind = 0;
    request.confirmationItems.push_back(std::move(item));
    return true;
}

}  // namespace import_plan_detail

bool buildImportPlan(const OnlineUpdate::PackageImportPreview& package, std::int32_t incremental,
                     const ImportPlanContext& context, InstallRequest& request, std::string& error)
{
    namespace detail = import_plan_detail;
    // The request is filled after the last check that can fail, so a refusal leaves it in this
    // reset state.
    request = InstallRequest{};
    error.clear();
    const bool isIncremental = incremental == 1;
    // A common package has no incremental form and its id is not checked; another package needs a
    // valid id.
    if (package.isCommon ? isIncremental : !OnlineUpdate::isValidCatalogIdentifier(package.id))
        return detail::fail(error, "资源包身份无效");

    std::error_code rootError;
    // An empty writableRoot fails to resolve and ends here. The canonical form is what
    // findSameIdPacks compares parent folders with.
    const fs::path root = fs::canonical(fs::path(context.writableRoot), rootError);
    if (rootError)
        return detail::fail(error, "应用专属资源目录无效");
    if (!fs::is_directory(root, rootError) || rootError)
        return detail::fail(error, "应用专属资源目录不可用");

    if (package.isCommon)
        return detail::planCommonImport(package, root, request, error);

    // Warnings go into the confirmation text and do not stop the import.
    std::vector<std::string> warnings = importPackageWarnings(package, context.installed, context.engineVersion);
    detail::SameIdPacks found;
    if (!detail::findSameIdPacks(package, context.installed, root, found, error))
        return false;
    if (found.count > 1)
        return detail::fail(error, "存在多个同 ID 资源，无法确定导入目标");

    std::string targetDirectory = found.targetDirectory;
    bool overridesBuiltIn = false;
    // One match without a target directory means that pack is outside the writable root. A full
    // package may then override it if it is built-in; an incremental one needs a writable base to
    // copy.
    if (found.count == 1 && targetDirectory.empty()) {
        if (!found.builtIn || isIncremental)
            return detail::fail(error, isIncremental ? "增量包只能覆盖应用专属目录中的同 ID 基包"
                                                     : "同 ID 资源位于只读或外部目录，无法安全替换");
        overridesBuiltIn = true;
    }
    // Still empty here means no pack has the id, or a built-in one is being overridden; the latter
    // is never incremental.
    if (targetDirectory.empty()) {
        if (isIncremental)
            return detail::fail(error, "增量包需要一个同 ID 的可写完整基包");
        if (!detail::chooseNewFolder(package, root, targetDirectory, error))
            return false;
    }

    request.id = package.id;
    request.collectionRoot = root.generic_string();
    request.totalBytes = package.packageSize;
    // Also true when a built-in pack is overridden, although the target is then a new folder.
    request.replacesExisting = found.replaces;
    request.sameVersion = found.sameVersion;
    request.installTargets.push_back(ResourceInstallPackage{package.id, targetDirectory, false});
    // An incremental package reaches this line with exactly one writable match, so baseFolder is
    // set.
    if (isIncremental)
        request.installedPaths[asciiLowerCopy(package.id)] = found.baseFolder;

    InstallConfirmationItem item;
    item.title = package.name.empty() ? package.id : package.name;
    item.version = package.version;
    item.text = importConfirmationText(package, isIncremental, overridesBuiltIn, warnings);
    item.targetDirectory = targetDirectory;
    item.replacesExisting = request.replacesExisting;
    item.kind = isIncremental ? 1 : 0;
    request.confirmationItems.push_back(std::move(item));
    return true;
}

}  // namespace ResourceSelect
