// Stand-in until the save-folder code brings the real identity check: it
// accepts every identity, so only the package check's own tests run against
// it. Delete this file when the real definition lands.
#include "PackageIdentityStandIn.h"

bool SaveFileManager::isValidPackageIdentity(std::string_view /*gameId*/, std::string_view /*gameName*/,
                                             std::string_view /*saveNamespace*/)
{
    return true;
}
