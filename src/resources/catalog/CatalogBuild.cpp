/*
 * Runs the steps of a catalog build in their required order and picks the common folder from what
 * the builder collected. Either reading step can fail, which ends the build before the later
 * passes.
 */
#include "CatalogBuild.h"

#include "CatalogPaths.h"
#include "CatalogText.h"

bool buildResourceCatalog(ResourceCatalogBuilder& builder, const ResourceCatalogRequest& request,
                          const ResourceCatalogFileAccess* fileAccess, ResourceCatalogResolution& sink)
{
    if (!builder.readCollection(request.collectionRoot, sink, fileAccess))
        return false;
    if (!builder.addSupplementalRoots(request.supplementalCandidates, sink))
        return false;
    // Goes before the conflict pass, so that a replaced pack does not clash with its replacement.
    builder.dropReplacedPrimaryEntries();
    builder.checkConflicts();
    return true;
}

std::filesystem::path commonRootCandidate(const ResourceCatalogBuilder& builder, bool& configured)
{
    const std::string commonPath = catalogTrim(builder.commonPath);
    // A blank CommonPath counts as not configured.
    configured = !commonPath.empty();
    if (configured)
        return resolveUnderCatalogRoot(builder.collectionRoot, commonPath);
    return builder.collectionRoot / "common";
}
