/*
 * Checks a group of freshly installed packs against the manager's pack list and then closes the
 * install transaction. The check resolves each target folder, sends common resources to the
 * transaction handler and matches other packs by id and folder, stopping at the first failure. It
 * reads the entries as they are, so the list must have been rebuilt after the files were put in
 * place. The verdict then goes into the completing step as its accepted flag.
 */
#include "InstalledGroupValidation.h"

#include "resources/ResourceManager.h"
#include "resources/manager/InstallTransactionHandler.h"
#include "resources/manager/ResourceManagerText.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string errorText(const std::error_code& error)
{
    return std::string(error.category().name()) + ":" + std::to_string(error.value());
}

// Lets the checks report a text without testing for a caller that passed no reason pointer.
void setReason(std::string* reason, std::string text)
{
    if (reason)
        *reason = std::move(text);
}

// Checks one installed pack (not the common resources) at `target`.
bool validatePackage(const ResourceInstallPackage& package, const fs::path& target,
                     const std::vector<ResourceEntry>& entries, bool checkDependencies, std::string& failedGameId,
                     std::string* reason)
{
    // Ids are compared in ASCII lower case, so "Demo" and "demo" count as the same pack.
    const std::string wanted = asciiLowerCopy(package.gameId);
    std::size_t owners = 0;
    const ResourceEntry* owner = nullptr;
    bool ownerIsTarget = false;
    std::error_code lastError;
    // Runs through the whole list instead of stopping at a match, because duplicates must be
    // counted. owner and ownerIsTarget describe the last match, so they may be used only once the
    // count is known to be one.
    for (const ResourceEntry& entry : entries) {
        if (asciiLowerCopy(entry.profile.id) != wanted)
            continue;
        ++owners;
        owner = &entry;
        std::error_code error;
        // Same device and inode: the listed root is the installed folder,
        // however either path is spelled.
        ownerIsTarget = fs::equivalent(fs::path(entry.rootPath), target, error);
        if (error)
            lastError = error;
    }
    if (owners == 0) {
        setReason(reason, "安装后未扫描到该资源；请检查 " + package.targetDirectory + "/game_profile.ini");
        return false;
    }
    if (owners > 1) {
        setReason(reason, "存在重复 Game.Id，共 " + std::to_string(owners) + " 份资源");
        return false;
    }
    // fs::equivalent also gives false when it fails, so lastError separates a folder that could
    // not be compared from one that is really different.
    if (!ownerIsTarget) {
        if (lastError)
            setReason(reason, "无法核对安装目录（" + errorText(lastError) + "）：" + package.targetDirectory);
        else
            setReason(reason, "扫描到的资源目录与安装目标不符：" + package.targetDirectory);
        return false;
    }
    if (!checkDependencies)
        return true;
    // Dependencies are counted over the full list, so one installed earlier or in the same group
    // will do. A count of 0 is reported as missing, 2 or more as duplicated, and failedGameId
    // changes from the pack to the dependency.
    for (const std::string& dependency : owner->profile.dependencyIds()) {
        const std::string lower = asciiLowerCopy(dependency);
        std::size_t count = 0;
        for (const ResourceEntry& entry : entries)
            count += asciiLowerCopy(entry.profile.id) == lower ? 1 : 0;
        if (count != 1) {
            failedGameId = dependency;
            setReason(reason, count > 1 ? "依赖 Game.Id 重复，共 " + std::to_string(count) + " 份资源"
                                        : std::string("安装后缺少依赖资源"));
            return false;
        }
    }
    return true;
}

}  // namespace

bool validateInstalledResourceGroup(const std::string& writableRoot, const ResourceInstallReport& report,
                                    const ResourceManager& manager, bool checkDependencies, std::string& failedGameId,
                                    std::string* reason)
{
    failedGameId.clear();
    setReason(reason, "");
    for (const ResourceInstallPackage& package : report.packages) {
        // Set before the checks, so each failure below already names this package.
        failedGameId = package.gameId;
        std::error_code error;
        // canonical needs an existing path, so a missing target folder fails here.
        const fs::path target = fs::canonical(fs::path(writableRoot) / package.targetDirectory, error);
        if (error) {
            setReason(reason, "无法访问安装目录：" + package.targetDirectory + "（" + errorText(error) + "）");
            return false;
        }
        if (package.isCommonResources()) {
            if (installTransactionHandler().isCommonResourceDirectory(target))
                continue;
            setReason(reason, "公共资源目录或 common/version.ini 无效");
            return false;
        }
        if (!validatePackage(package, target, manager.entries(), checkDependencies, failedGameId, reason))
            return false;
    }
    // Drops the id of the last package checked; on success the caller gets an empty id. A report
    // without packages also ends here as accepted.
    failedGameId.clear();
    return true;
}

ResourceInstallReport finishInstallTransactionWithFallback(const fs::path& writableRoot, bool accepted, bool& fellBack)
{
    fellBack = false;
    InstallTransactionHandler& handler = installTransactionHandler();
    ResourceInstallReport report = handler.complete(writableRoot, accepted);
    // Here the commit itself has taken effect and only the clean-up failed, so this case must not
    // lead to the rollback below.
    const bool committedButNotCleaned = report.status == ResourceInstallStatus::CleanupFailed &&
                                        report.state == ResourceInstallState::Committed;
    // Only an accepted group can fall back. A rejected one is completed once, and its report is
    // returned whatever its status.
    if (accepted && report.status != ResourceInstallStatus::Success && !committedButNotCleaned) {
        fellBack = true;
        return handler.complete(writableRoot, false);
    }
    return report;
}
