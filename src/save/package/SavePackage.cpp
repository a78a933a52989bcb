/*
 * Cleans up a package's private copy and passes the compatibility question on to the save version
 * checks.
 */
#include "SavePackage.h"

#include "save/versions/SavePackageCheck.h"

#include <system_error>
#include <unistd.h>

namespace SavePackage {

Package::Source::~Source()
{
    if (stream >= 0)
        ::close(stream);
    // Without this return an empty directory would make the path below plain "package.zip", and a
    // file of that name in the working directory would be deleted.
    if (directory.empty())
        return;
    std::error_code ignored;
    // The file goes first because a folder must be empty to be removed; the error code overloads
    // keep exceptions out of the destructor.
    std::filesystem::remove(directory / kCachedPackageName, ignored);
    std::filesystem::remove(directory, ignored);  // only an empty folder goes
}

bool Package::checkTargetCompatibility(const SavePackageTarget& chosen, std::string& message) const
{
    return checkPackageCompatibility(target, slots, chosen, message);
}

}  // namespace SavePackage
