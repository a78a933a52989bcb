/*
 * Runs one catalog build on a local builder and copies its findings into a listing that stands on
 * its own. The four public overloads wrap a bare collection root in a request where needed and
 * pass the file access as a pointer, null when the caller gave none; all of them end in
 * listCatalog. A build that fails, or a standard exception on the way, becomes a failure status in
 * the listing instead of reaching the caller.
 */
#include "CatalogListing.h"

#include "CatalogBuild.h"
#include "ResourceCatalogBuilder.h"

#include <exception>
#include <utility>

namespace fs = std::filesystem;

namespace {

void copyFailure(const ResourceCatalogResolution& sink, ResourceCatalogListing& listing)
{
    listing.status = sink.status;
    listing.failureCode = sink.failureCode;
    listing.failurePath = sink.failurePath;
    listing.failureMessage = sink.failureMessage;
}

// A configured CommonPath is listed whether or not its folder exists (the
// resolution reports a missing one); the default folder only when present.
fs::path listedCommonRoot(const ResourceCatalogBuilder& builder)
{
    // The flag is an output of commonRootCandidate and decides whether the folder check below is
    // skipped.
    bool configured = false;
    const fs::path candidate = commonRootCandidate(builder, configured);
    if (configured)
        return candidate;
    fs::path accepted;
    // With a file access, a folder whose existence is unconfirmed is listed as well; on disk the
    // last argument has no effect. The path returned is the normalised one from the check, not the
    // candidate.
    if (builder.checkCollectionDirectory(candidate, accepted, builder.fileAccess != nullptr))
        return accepted;
    return {};
}

ResourceCatalogListedEntry listedEntry(const ResourceCatalogEntry& entry, uint64_t index)
{
    ResourceCatalogListedEntry listed;
    listed.key = entry.key;
    listed.rootPath = entry.rootPath;
    listed.manifestPath = entry.manifestPath;
    listed.sourceKind = entry.sourceKind;
    listed.profile = entry.profile;
    listed.saveNamespace = entry.saveNamespace;
    listed.saveNamespaceAdjusted = entry.saveNamespaceAdjusted;
    listed.catalogIndex = index;
    return listed;
}

ResourceCatalogListing listCatalog(const ResourceCatalogRequest& request, const ResourceCatalogFileAccess* fileAccess)
{
    ResourceCatalogListing listing;
    try {
        ResourceCatalogResolution sink;
        ResourceCatalogBuilder builder;
        // The sink receives the reason for a failure. Just its status, code, path and message are
        // copied, so the entries and settings of a listing that failed here keep their defaults.
        if (!buildResourceCatalog(builder, request, fileAccess, sink)) {
            copyFailure(sink, listing);
            return listing;
        }
        listing.collectionRoot = builder.collectionRoot;
        listing.rootHasManifest = builder.rootHasManifest;
        listing.updateSourceUrl = builder.updateSourceUrl;
        listing.resourceCatalogUrl = builder.resourceCatalogUrl;
        listing.applicationCatalogUrl = builder.applicationCatalogUrl;
        listing.diagnostics = builder.diagnostics;
        listing.commonRoot = listedCommonRoot(builder);
        listing.entries.reserve(builder.entries.size());
        // Entries are appended in builder order, so catalogIndex equals the position in both
        // lists.
        for (std::size_t i = 0; i < builder.entries.size(); ++i)
            listing.entries.push_back(listedEntry(builder.entries[i], i));
    } catch (const std::exception&) {
        // Fields copied before the exception stay filled, so a caller must look at the status
        // before using the entries. The path reported is the root as requested, because the
        // normalised one may not exist yet.
        listing.status = ResourceCatalogStatus::ConfigurationInvalid;
        listing.failureCode = kCatalogListingInvalidCode;
        listing.failurePath = request.collectionRoot;
        listing.failureMessage = kCatalogUnrepresentableMessage;
    }
    return listing;
}

ResourceCatalogRequest requestFor(const fs::path& collectionRoot)
{
    ResourceCatalogRequest request;
    request.collectionRoot = collectionRoot;
    return request;
}

}  // namespace

ResourceCatalogListing listResourceCatalog(const fs::path& collectionRoot)
{
    return listCatalog(requestFor(collectionRoot), nullptr);
}

ResourceCatalogListing listResourceCatalog(const fs::path& collectionRoot, const ResourceCatalogFileAccess& fileAccess)
{
    return listCatalog(requestFor(collectionRoot), &fileAccess);
}

ResourceCatalogListing listResourceCatalog(const ResourceCatalogRequest& request)
{
    return listCatalog(request, nullptr);
}

ResourceCatalogListing listResourceCatalog(const ResourceCatalogRequest& request,
                                           const ResourceCatalogFileAccess& fileAccess)
{
    return listCatalog(request, &fileAccess);
}
