/*
 * Accepts packages one at a time, remembering lower-cased ids and targets so that "Abc" after
 * "abc" is refused.
 */
#include "InstallPackageRules.h"

#include "platform/text/StringUtils.h"
#include "update/catalog/CatalogIdentifier.h"
#include "update/workspace/TargetDirectoryName.h"

namespace OnlineUpdate {

bool InstallPackageRules::accept(const ResourceInstallPackage& package)
{
    if (!isValidCatalogIdentifier(package.gameId) ||
        !isValidTargetDirectoryName(package.targetDirectory, package.isCommonResources()))
        return false;
    // Both inserts run before the verdict, so a package refused for one repeat can still leave its
    // other name behind.
    const bool newId = gameIds_.insert(toLowerCopy(package.gameId)).second;
    const bool newTarget = targetNames_.insert(toLowerCopy(package.targetDirectory)).second;
    return newId && newTarget;
}

}  // namespace OnlineUpdate
