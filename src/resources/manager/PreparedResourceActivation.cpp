#include "platform/log/Log.h"
#include "InstallTransactionHandler.h"
#include "resources/ResourceManager.h"
#include "resources/collection/InstalledGroupValidation.h"

#include <filesystem>
#include <string>

// Taking over an online install or a package import that online update has
// switched into the writable collection: finish what recovery finds,
// validate the installed group against the rebuilt pack list, and commit it
// or roll it back, with one message for the player.

namespace fs = std::filesystem;

namespace {

// Recovery left a group in place that waits for this manager's verdict.
bool hasGroupToValidate(const ResourceInstallReport& report)
{
    if (!report.validationPending)
        return false;
    return report.status == ResourceInstallStatus::Success || report.status == ResourceInstallStatus::NoTransaction ||
           report.rolledBack ||
           (report.status == ResourceInstallStatus::CleanupFailed &&
            (report.state == ResourceInstallState::None || report.state == ResourceInstallState::Committed));
}

const char* const kRestartToRecover = "资源恢复未完成，请重启后重试";

}  // namespace

bool ResourceManager::activatePreparedResources(std::string& message, bool imported)
{
    message.clear();
    if (hasActivePack()) {
        message = "游戏资源已经载入，不能在当前场景切换资源文件";
        return false;
    }
    if (writableCollectionRoot_.empty()) {
        message = "可写资源目录不可用";
        return false;
    }

    const fs::path writable(writableCollectionRoot_);
    const ResourceInstallReport recovered = installTransactionHandler().recover(writable);
    if (!hasGroupToValidate(recovered)) {
        if (recovered.status == ResourceInstallStatus::NoTransaction)
            message = "没有已准备的资源更新";
        else
            message = std::string("无法启用已下载资源：") + installTransactionStatusName(recovered.status);
        return false;
    }

    refreshCatalog();
    std::string failedGameId;
    std::string reason;
    // An imported package may rely on packs the player installs later; a
    // download brings its dependencies along, so they must be there.
    const bool valid =
        validateInstalledResourceGroup(writableCollectionRoot_, recovered, *this, !imported, failedGameId, &reason);
    if (!valid)
        logMessage("ResourceManager: installed resource validation failed id=%s reason=%s\n", failedGameId.c_str(),
                   reason.c_str());

    bool fellBack = false;
    const ResourceInstallReport finished = finishInstallTransactionWithFallback(writable, valid, fellBack);
    if (valid && !fellBack) {
        if (finished.status == ResourceInstallStatus::CleanupFailed)
            logMessage("ResourceManager: live resource activation committed; cleanup will retry on next startup\n");
        return true;
    }
    if (finished.rolledBack)
        refreshCatalog();
    if (valid) {
        message = finished.rolledBack ? "资源安装失败，旧资源已恢复" : kRestartToRecover;
        return false;
    }
    message = "已下载资源验证失败";
    if (!failedGameId.empty())
        message += "：" + failedGameId;
    message += "\n" + reason;
    if (!finished.rolledBack)
        message += std::string("；") + kRestartToRecover;
    return false;
}
