/*
 * Supplies the install behaviour used until another handler is set: it touches no transaction and
 * reports that there is none, whatever the verdict passed to it. One shared slot holds the current
 * handler for the whole program.
 */
#include "InstallTransactionHandler.h"

#include "InstallStaging.h"

#include <utility>

namespace fs = std::filesystem;

namespace {

// Built on first use, so a handler exists however early it is asked for.
std::shared_ptr<InstallTransactionHandler>& currentHandler()
{
    static std::shared_ptr<InstallTransactionHandler> handler = std::make_shared<InstallTransactionHandler>();
    return handler;
}

}  // namespace

fs::path InstallTransactionHandler::stagingPath(const fs::path& collectionRoot) const
{
    return installStagingPath(collectionRoot);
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
    return isCommonResourcesFolder(directory);
}

// The slot owns the object, so a reference kept across a later set may dangle.
InstallTransactionHandler& installTransactionHandler()
{
    return *currentHandler();
}

// Null is swapped for a fresh built-in handler, which keeps the dereference in the getter valid.
void setInstallTransactionHandler(std::shared_ptr<InstallTransactionHandler> handler)
{
    currentHandler() = handler ? std::move(handler) : std::make_shared<InstallTransactionHandler>();
}
