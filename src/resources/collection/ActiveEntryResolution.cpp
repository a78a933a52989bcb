/*
 * Turns a request for one pack, by Game.Id or by entry key, into a complete resolution. The public
 * overloads all lead to one function, which builds a catalog for that call alone, finds the single
 * owner of the requested text and settles its effective profile. Only then are the pack's identity
 * and its roots written: the active pack first, then content dependencies, UI fallbacks and the
 * common folder. Expected failures are recorded on the resolution and end the sequence early,
 * while standard exceptions are turned into a failure at the outer level.
 */
#include "ActiveEntryResolution.h"

#include "ActiveEntryRoots.h"
#include "resources/catalog/CatalogBuild.h"
#include "resources/catalog/CatalogListing.h"
#include "resources/catalog/CatalogPaths.h"
#include "resources/catalog/CatalogText.h"
#include "resources/catalog/DependencyInheritance.h"
#include "resources/catalog/ResourceCatalogBuilder.h"
#include "resources/catalog/UiDependencyResolution.h"

#include <exception>
#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<ResourceCatalogEntry>;

// The entries that own the requested text, in catalog order.
std::vector<std::size_t> findOwners(const Entries& entries, std::string_view requested, CatalogLookup lookup)
{
    // The whole catalog is searched in either case, because the caller must tell one owner from
    // several. For a key the requested text is trimmed and lower-cased once, before the loop.
    if (lookup == CatalogLookup::GameId)
        return findEntriesByGameId(entries, requested);
    const std::string wanted = catalogLower(catalogTrim(requested));
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (matchesLowerKey(wanted, entries[i].key))
            owners.push_back(i);
    }
    return owners;
}

// The one entry the request names, or none after the failure was recorded.
std::optional<std::size_t> findRequestedEntry(const ResourceCatalogBuilder& builder, std::string_view requested,
                                              CatalogLookup lookup, ResourceCatalogResolution& resolution)
{
    const std::vector<std::size_t> owners = findOwners(builder.entries, requested, lookup);
    // The failures report the text as requested, before any trimming or case folding.
    std::string subject(requested);
    if (owners.empty()) {
        resolution.fail(ResourceCatalogStatus::NotFound, kResolutionNotFoundCode,
                        lookup == CatalogLookup::EntryKey ? kResolutionKeyNotFoundMessage
                                                          : kResolutionIdNotFoundMessage,
                        std::move(subject), builder.collectionRoot);
    } else if (owners.size() > 1) {
        resolution.fail(ResourceCatalogStatus::Ambiguous, kResolutionAmbiguousCode,
                        kResolutionRequestAmbiguousMessage, std::move(subject), builder.collectionRoot);
    } else {
        // A key names one entry, but activating it is refused while another
        // pack claims the same Game.Id.
        const ResourceCatalogEntry& entry = builder.entries[owners.front()];
        // The count includes the entry itself, so below 2 means that no other pack has this id.
        if (findEntriesByGameId(builder.entries, entry.profile.id).size() < 2)
            return owners.front();
        // The subject here is the shared Game.Id, not the requested key, since the id is what the
        // packs conflict over.
        resolution.fail(ResourceCatalogStatus::Ambiguous, kResolutionAmbiguousCode,
                        kResolutionSelectedAmbiguousMessage, entry.profile.id, builder.collectionRoot);
    }
    // Without a selected entry there is nothing to filter by, so a failed lookup hands over every
    // finding of the build.
    resolution.diagnostics = builder.diagnostics;
    return std::nullopt;
}

// Settles Game.Type, the inherited content rules and the UI profile of
// `effective`. False when the resolution failed and must stop.
bool settleEffectiveProfile(const ResourceCatalogBuilder& builder, const std::vector<bool>& eligible,
                            std::size_t index, ResourceCatalogResolution& resolution, GameProfile& effective)
{
    const ResourceCatalogEntry& entry = builder.entries[index];
    if (!effective.hasGameType) {
        int32_t inherited = 0;
        if (inheritGameType(builder.entries, eligible, index, resolution, inherited)) {
            effective.gameType = inherited;
        } else {
            // A false answer means either a recorded failure or merely no type to inherit. Only
            // the second may fall back to the default.
            if (resolution.status != ResourceCatalogStatus::Ok)
                return false;
            resolution.addDiagnostic("resource.catalog.game_type_defaulted",
                                     "Game.Type could not be inherited; the VESK2 default was used", entry.key,
                                     entry.profile.id, entry.rootPath);
            effective.gameType = GameType::Vesk2;
        }
        // Set for an inherited and a defaulted type alike, so the effective profile carries a type
        // from here on.
        effective.hasGameType = true;
    }

    // A depth failure here is kept, but the rest of the resolution still runs.
    inheritContentRules(builder.entries, eligible, index, resolution, effective);

    // An unsupported name is emptied and so falls through to the selection below. A pack with
    // UI.Profile "FOO" and no BaseId gets the warning, then the profile of its Game.Type.
    if (!effective.uiProfile.empty()) {
        std::string text = effective.uiProfile;
        effective.uiProfile = canonicalUiProfile(text);
        if (effective.uiProfile.empty())
            resolution.addDiagnostic("resource.catalog.ui_profile_defaulted",
                                     "Unsupported UI.Profile was ignored; a default UI profile was selected",
                                     entry.key, entry.profile.id, entry.rootPath);
    }
    if (effective.uiProfile.empty()) {
        std::string candidate;
        // The base walk runs only for a pack that names a base. Its false answer stops the
        // resolution only together with a failed status; otherwise `candidate` is empty and the
        // Game.Type decides, with "VESK2" as the last resort.
        if (!effective.uiBaseId.empty() &&
            !resolveUiBaseProfile(builder.entries, eligible, index, resolution, candidate) &&
            resolution.status != ResourceCatalogStatus::Ok)
            return false;
        if (candidate.empty())
            candidate = uiProfileForGameType(effective.gameType);
        if (candidate.empty())
            candidate = "VESK2";
        effective.uiProfile = std::move(candidate);
    }
    return true;
}

// Adds the collection's common folder to the roots when it is usable; a
// configured one that is not is reported, a missing default one is not.
void addCommonRoot(const ResourceCatalogBuilder& builder, const ResourceCatalogEntry& entry,
                   ResourceCatalogResolution& resolution)
{
    bool configured = false;
    // `configured` is set by the call and decides below whether an unusable folder is worth a
    // warning.
    const fs::path candidate = commonRootCandidate(builder, configured);
    fs::path accepted;
    // The last argument matters only with an adapter, and is then true in either case, so an
    // "unconfirmed" common folder is accepted.
    if (builder.checkCollectionDirectory(candidate, accepted, configured || builder.fileAccess != nullptr)) {
        resolution.commonRoot = accepted;
        // A common folder that is already among the roots is not listed twice, but `commonRoot` is
        // still set.
        if (findRoot(resolution.roots, accepted) == resolution.roots.end())
            resolution.roots.push_back(ResourceCatalogRoot{CatalogRootKind::Common, accepted, ""});
    } else if (configured) {
        resolution.addDiagnostic(
            "resource.catalog.common_root_unavailable",
            "Configured collection Common resource root is unavailable; local content remains available", entry.key,
            entry.profile.id, candidate);
    }
}

// Fills `resolution` step by step. Each early return leaves in place what was recorded up to then,
// so callers must look at the status before using the other fields.
void resolveInto(ResourceCatalogResolution& resolution, const ResourceCatalogRequest& request,
                 std::string_view requested, CatalogLookup lookup, const ResourceCatalogFileAccess* fileAccess)
{
    ResourceCatalogBuilder builder;
    if (!buildResourceCatalog(builder, request, fileAccess, resolution))
        return;
    // One flag per catalog entry, all set: here every pack of the build may serve as a dependency.
    const std::vector<bool> eligible(builder.entries.size(), true);
    const std::optional<std::size_t> found = findRequestedEntry(builder, requested, lookup, resolution);
    if (!found)
        return;
    const std::size_t index = *found;
    const ResourceCatalogEntry& entry = builder.entries[index];

    // Keeps the findings about the collection as a whole, which have no key, and those of the
    // selected pack. With "pack.demo" active, a finding for "pack.other" is left out.
    for (const ResourceCatalogDiagnostic& diagnostic : builder.diagnostics) {
        if (diagnostic.entryKey.empty() || equalsIgnoreAsciiCase(diagnostic.entryKey, entry.key))
            resolution.diagnostics.push_back(diagnostic);
    }

    // A copy, so the catalog entry keeps its declared values. The root walks below start from
    // `entry.profile`, not from this settled version.
    GameProfile effective = entry.profile;
    if (!settleEffectiveProfile(builder, eligible, index, resolution, effective))
        return;

    // Written only after the profile is settled; a failure before this point leaves the active
    // root, id and profile at their defaults.
    resolution.collectionRoot = builder.collectionRoot;
    resolution.activeRoot = entry.rootPath;
    resolution.profile = std::move(effective);
    resolution.activeId = entry.profile.id;
    resolution.activeEntryKey = entry.key;
    // Read from `resolution.profile` because `effective` has been moved from.
    resolution.preferLocalUi = resolution.profile.uiPreferLocal;
    resolution.saveNamespace = entry.saveNamespace;
    // The active pack has to head the list before the dependency walk and the common folder add to
    // it.
    resolution.roots = {ResourceCatalogRoot{CatalogRootKind::ActivePack, entry.rootPath, entry.profile.id}};

    std::vector<fs::path> visiting;
    std::vector<fs::path> finished;
    collectContentDependencyRoots(builder.entries, eligible, entry.rootPath, entry.profile, resolution, visiting,
                                  finished);
    inheritRulesAlongRoots(builder.entries, builder.diagnostics, resolution);

    // Both walks share these lists, and the UI walk needs them empty. Were the active root still
    // listed as finished, its first frame would be dropped at once and `uiRoots` would stay empty.
    visiting.clear();
    finished.clear();
    if (!collectUiDependencyRoots(builder.entries, eligible, entry.rootPath, entry.profile, resolution, visiting,
                                  finished))
        return;
    // Comes last so that the common folder ranks behind the active pack and its dependencies. An
    // ambiguous UI base returns above and never gets here.
    addCommonRoot(builder, entry, resolution);
}

// Leaves the supplemental candidates empty, so the overloads that take a path offer no pack roots
// beyond the collection.
ResourceCatalogRequest requestFor(const fs::path& collectionRoot)
{
    ResourceCatalogRequest request;
    request.collectionRoot = collectionRoot;
    return request;
}

}  // namespace

ResourceCatalogResolution resolveCatalogEntry(const ResourceCatalogRequest& request, std::string_view requested,
                                              CatalogLookup lookup, const ResourceCatalogFileAccess* fileAccess)
{
    // Declared outside the try block, so whatever was gathered before an exception is returned
    // along with the failure.
    ResourceCatalogResolution resolution;
    try {
        resolveInto(resolution, request, requested, lookup, fileAccess);
    } catch (const std::exception&) {
        // Reports the root as the caller gave it, because the exception may have come before a
        // normalised one existed.
        resolution.fail(ResourceCatalogStatus::ConfigurationInvalid, kResolutionInvalidCode,
                        kCatalogUnrepresentableMessage, "", request.collectionRoot);
    }
    return resolution;
}

ResourceCatalogResolution resolveCatalogEntryByKey(const fs::path& collectionRoot, std::string_view key)
{
    return resolveCatalogEntry(requestFor(collectionRoot), key, CatalogLookup::EntryKey, nullptr);
}

// The adapter is needed only during the call: the builder that holds its address is local to the
// resolution step, and the returned value keeps no pointer to it.
ResourceCatalogResolution resolveCatalogEntryByKey(const fs::path& collectionRoot, std::string_view key,
                                                   const ResourceCatalogFileAccess& fileAccess)
{
    return resolveCatalogEntry(requestFor(collectionRoot), key, CatalogLookup::EntryKey, &fileAccess);
}

// Supplemental candidates in the request take part, so `key` may also name one of their entries.
ResourceCatalogResolution resolveCatalogEntryByKey(const ResourceCatalogRequest& request, std::string_view key)
{
    return resolveCatalogEntry(request, key, CatalogLookup::EntryKey, nullptr);
}

ResourceCatalogResolution resolveCatalogEntryByKey(const ResourceCatalogRequest& request, std::string_view key,
                                                   const ResourceCatalogFileAccess& fileAccess)
{
    return resolveCatalogEntry(request, key, CatalogLookup::EntryKey, &fileAccess);
}

// An id owned by several packs gives Ambiguous rather than the first match.
ResourceCatalogResolution resolveCatalogEntryById(const fs::path& collectionRoot, std::string_view id)
{
    return resolveCatalogEntry(requestFor(collectionRoot), id, CatalogLookup::GameId, nullptr);
}

ResourceCatalogResolution resolveCatalogEntryById(const fs::path& collectionRoot, std::string_view id,
                                                  const ResourceCatalogFileAccess& fileAccess)
{
    return resolveCatalogEntry(requestFor(collectionRoot), id, CatalogLookup::GameId, &fileAccess);
}

ResourceCatalogResolution resolveCatalogEntryById(const ResourceCatalogRequest& request, std::string_view id)
{
    return resolveCatalogEntry(request, id, CatalogLookup::GameId, nullptr);
}

ResourceCatalogResolution resolveCatalogEntryById(const ResourceCatalogRequest& request, std::string_view id,
                                                  const ResourceCatalogFileAccess& fileAccess)
{
    return resolveCatalogEntry(request, id, CatalogLookup::GameId, &fileAccess);
}
