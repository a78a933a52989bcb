/*
 * Passes the resource manager's recover and complete calls on to the install transaction, keeping
 * no state between them.
 */
#include "ResourceInstallHandler.h"

#include "InstallTransaction.h"

namespace OnlineUpdate {

ResourceInstallReport ResourceInstallHandler::recover(const std::filesystem::path& collectionRoot)
{
    return recoverInstallTransaction(collectionRoot);
}

ResourceInstallReport ResourceInstallHandler::complete(const std::filesystem::path& collectionRoot, bool accepted)
{
    return completeInstallTransaction(collectionRoot, accepted);
}

}  // namespace OnlineUpdate
