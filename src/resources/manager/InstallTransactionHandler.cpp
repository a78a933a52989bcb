#include "InstallTransactionHandler.h"

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::shared_ptr<InstallTransactionHandler>& currentHandler()
{
    static std::shared_ptr<InstallTransactionHandler> handler = std::make_shared<InstallTransactionHandler>();
    return handler;
}

bool hasNoFollowType(const fs::path& path, fs::file_type type)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && status.type() == type;
}

}  // namespace

fs::path InstallTransactionHandler::stagingPath(const fs::path& collectionRoot) const
{
    return collectionRoot / ".vesk-update" / "current";
}

ResourceInstallReport InstallTransactionHandler::recover(const fs::path& collectionRoot)
{
    ResourceInstallReport report;
    report.status = ResourceInstallStatus::NoTransaction;
    report.path = stagingPath(collectionRoot);
    return report;
}

ResourceInstallReport InstallTransactionHandler::complete(const fs::path& collectionRoot, bool)
{
    return recover(collectionRoot);
}

bool InstallTransactionHandler::isCommonResourceDirectory(const fs::path& directory) const
{
    if (!hasNoFollowType(directory, fs::file_type::directory) ||
        !hasNoFollowType(directory / "version.ini", fs::file_type::regular))
        return false;
    // Any entry named like a manifest, even a dangling link, makes it a pack.
    std::error_code error;
    const fs::file_status manifest = fs::symlink_status(directory / "game_profile.ini", error);
    return error && manifest.type() == fs::file_type::not_found;
}

InstallTransactionHandler& installTransactionHandler()
{
    return *currentHandler();
}

void setInstallTransactionHandler(std::shared_ptr<InstallTransactionHandler> handler)
{
    currentHandler() = handler ? std::move(handler) : std::make_shared<InstallTransactionHandler>();
}
