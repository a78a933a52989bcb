/*
 * Judges a package request by the values it carries and folds every rule into one verdict, so a
 * contradiction anywhere ends as the same InvalidArguments status.
 */
#include "update/packages/PackageRun.h"

#include "update/artifacts/Crc32Text.h"

#include "platform/text/SemanticVersion.h"

namespace OnlineUpdate {

namespace {

bool hasValidRecordValues(const PackageRequest& request)
{
    // The parsed list is thrown away; the call is made for its verdict on the text.
    std::vector<std::string> chain;
    return isEightHexDigits(request.installedFullCrc32) &&
           (request.installedIncrementalCrc32.empty() || isEightHexDigits(request.installedIncrementalCrc32)) &&
           parseCrc32List(request.installedChainCrc32s, chain);
}

bool isKnownKind(PackageKind kind)
{
    return kind == PackageKind::Resource || kind == PackageKind::Common || kind == PackageKind::Program;
}

}  // namespace

bool checkPackageArguments(PackageRun& run)
{
    const PackageRequest& request = run.request;
    const PackageLimits& limits = request.limits;
    // Keeping the package's own records is allowed for this combination alone, the one
    // importIncrementalPackage asks for.
    const bool resourceImport = request.kind == PackageKind::Resource && run.isLocalImport();
    // Conditional rules read "not A, or B": a download needs a nonzero size and an eight-digit
    // CRC-32, while a local import may leave both unset.
    const bool valid =
        isKnownKind(request.kind) && (!request.catalogResource || hasValidRecordValues(request)) &&
        !request.packagePath.empty() && !request.targetPath.empty() && limits.maxEntries != 0 &&
        limits.maxUncompressedBytes != 0 && limits.maxProfileBytes != 0 &&
        (!request.keepPackageRecords || resourceImport) &&
        (run.isLocalImport() || (request.expectedSize != 0 && isEightHexDigits(request.expectedCrc32))) &&
        (!request.catalogResource || parseSemanticVersion(request.version).status == SemanticVersionStatus::Ok);
    return valid || run.fail(PackageStatus::InvalidArguments);
}

}  // namespace OnlineUpdate
