/*
 * Collects the pack entries of a resource collection: first the collection root itself, then its
 * direct child folders, then extra roots supplied by the caller. Each candidate has its directory
 * checked and its manifest read, and is registered before its entry is appended. The builder's
 * entries, registered roots and read budget are shared by these steps, so the primary packs must
 * be in place before the supplemental ones, which are checked against them. A false result stops
 * the build, while problems confined to one pack or to the configuration become diagnostics and
 * the rest is kept.
 */
#include "CollectionDiscovery.h"

#include "platform/ini/IniDocument.h"
#include "resources/catalog/CatalogPaths.h"
#include "resources/catalog/CatalogText.h"
#include "resources/catalog/ResourceCatalogBuilder.h"
#include "resources/catalog/ResourceCatalogLimits.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* kManifestName = "game_profile.ini";
constexpr const char* kCollectionConfigName = "resources.ini";

// Lets the path checks below split on one separator, so `a\b` and `a/b` are treated alike on every
// platform.
std::string slashed(std::string_view text)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// The entry of the collection root or one of its direct children, whose
// manifest was read.
ResourceCatalogEntry primaryEntry(const std::string& key, const fs::path& root, const fs::path& manifest,
                                  GameProfile profile)
{
    ResourceCatalogEntry entry;
    entry.key = key;
    entry.rootPath = root;
    entry.manifestPath = manifest;
    entry.profile = std::move(profile);
    entry.primary = true;
    return entry;
}

// A vanished entry or a link to nothing is no folder, not a failed listing.
bool isMissing(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// Child folders of `root`, links to folders included. Any other error of
// the listing fails the whole enumeration.
CatalogChildDirectories listChildDirectoriesOnDisk(const fs::path& root)
{
    CatalogChildDirectories result;
    std::error_code error;
    fs::directory_iterator it(root, error);
    if (error)
        return result;
    // `increment` turns the iterator into the end iterator when it fails, so an error there leaves
    // the loop and is caught by the check after it.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const fs::file_type ownType = it->symlink_status(error).type();
        if (error && !isMissing(error))
            return result;
        // A vanished entry is tolerated, so its error must not linger and be mistaken for a failed
        // listing.
        error.clear();
        bool isDirectory = ownType == fs::file_type::directory;
        // The entry's own type does not settle the matter in these cases, so the link is followed
        // to see whether it ends at a folder.
        if (ownType == fs::file_type::symlink || ownType == fs::file_type::unknown ||
            ownType == fs::file_type::none) {
            const fs::file_status target = fs::status(it->path(), error);
            if (error && !isMissing(error))
                return result;
            isDirectory = !error && fs::is_directory(target);
            error.clear();
        }
        std::string name = it->path().filename().string();
        if (isDirectory && !name.empty())
            result.names.push_back(std::move(name));
    }
    // Errors about single entries were cleared inside the loop, so one left here means the
    // iteration broke off and the names are incomplete.
    if (error)
        return result;
    result.failed = false;
    return result;
}

// Names may come from a file access adapter as well as from disk, so they are held to a single
// path component. A leading dot rules out `.` and `..` along with hidden folders, and a separator
// such as in `a/b` would reach below the direct children.
bool isExaminedChildName(const std::string& name)
{
    return !name.empty() && name.front() != '.' && name.find('\0') == std::string::npos &&
           name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// Restores the primary phase's budget when the supplemental phase ends,
// however it ends.
class SupplementalBudgetPhase {
public:
    // Starts the phase with a zero byte count and no read keys, so what the primary packs consumed
    // does not shorten the supplemental reading. If the count stood at 300, it runs from 0 during
    // the phase and is 300 again afterwards.
    explicit SupplementalBudgetPhase(ResourceCatalogBuilder& builder)
        : builder_(builder), savedBytes_(std::exchange(builder.iniBytesRead, 0)),
          savedKeys_(std::exchange(builder.readFileKeys, {}))
    {
    }
    ~SupplementalBudgetPhase()
    {
        builder_.iniBytesRead = savedBytes_;
        builder_.readFileKeys = std::move(savedKeys_);
    }
    // A copy would put the saved values back a second time, from its own destructor.
    SupplementalBudgetPhase(const SupplementalBudgetPhase&) = delete;
    SupplementalBudgetPhase& operator=(const SupplementalBudgetPhase&) = delete;

private:
    // Held by reference, so the builder must outlive the phase.
    ResourceCatalogBuilder& builder_;
    uint64_t savedBytes_;
    std::set<std::string> savedKeys_;
};

}  // namespace

// Gives the first folder of the configured path in lower case, ready to compare with lowered child
// names: `Shared\Art` becomes `shared`. An empty path, or one made only of separators, yields
// `common`.
std::string commonFolderName(std::string_view commonPath)
{
    std::string path = slashed(catalogTrim(commonPath));
    // With nothing but slashes the search returns npos and the whole text is erased, which leads
    // to the default name below.
    path.erase(0, path.find_first_not_of('/'));
    path = path.substr(0, path.find('/'));
    return path.empty() ? std::string("common") : catalogLower(path);
}

// Judges the text alone, without touching the disk. An empty path stays inside, as it means that
// nothing is configured.
bool commonPathLeavesCollection(std::string_view commonPath)
{
    const std::string path = slashed(catalogTrim(commonPath));
    if (path.empty())
        return false;
    // After slashing, a leading separator covers absolute and network paths, and a colon covers
    // drive prefixes such as `C:`.
    if (path.front() == '/' || path.find(':') != std::string::npos)
        return true;
    size_t start = 0;
    // Looks at each component in turn. For `a/..` the first is `a`, then `start` is 2 and the
    // rest, `..`, is refused. Even `a/../b`, which would end up inside, is refused, while `a..b`
    // passes because only a whole component counts. The `<=` lets a trailing slash give one last
    // empty component.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (catalogTrim(std::string_view(path).substr(start, end - start)) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

bool ResourceCatalogBuilder::readCollection(const fs::path& root, ResourceCatalogResolution& resolution,
                                            const ResourceCatalogFileAccess* adapter)
{
    // Stored before anything is read, because child discovery later chooses between the adapter
    // and the local disk by this pointer. Null selects the disk.
    fileAccess = adapter;
    if (adapter && !adapter->isComplete()) {
        resolution.fail(ResourceCatalogStatus::ConfigurationInvalid, "resource.catalog.file_access_invalid",
                        "Resource catalog file access adapter is incomplete", "", root);
        return false;
    }
    fs::path normalised;
    if (!checkCollectionDirectory(root, normalised, true)) {
        resolution.fail(ResourceCatalogStatus::AssetsRootUnavailable, "editor_run.resource.assets_root_unavailable",
                        "Assets collection root is unavailable", "", root);
        return false;
    }
    collectionRoot = normalised;

    // The collection root may itself be a pack.
    const fs::path rootManifest = collectionRoot / kManifestName;
    GameProfile rootProfile;
    bool sanitized = false;
    const CatalogReadStatus manifestStatus = readManifest(collectionRoot, kManifestName, rootProfile, sanitized);
    // Also true for a manifest that exists but could not be used, which then yields no entry.
    rootHasManifest = manifestStatus != CatalogReadStatus::NotFound;
    if (manifestStatus == CatalogReadStatus::Ok) {
        // Registering comes before the entry is appended, so a refused root never appears among
        // the entries.
        if (!registerPackRoot(collectionRoot, resolution, rootProfile.id))
            return false;
        entries.push_back(primaryEntry("root", collectionRoot, rootManifest, std::move(rootProfile)));
        // The profile has been moved into the entry by now, so its id is read from there.
        if (sanitized)
            addDiagnostic(CatalogSeverity::Warning, "resource.catalog.root_manifest_sanitized",
                          "Lines containing embedded NUL bytes were ignored; usable manifest fields remain available",
                          "root", entries.back().profile.id, rootManifest);
    } else if (failOnIniBudget(static_cast<int32_t>(manifestStatus), resolution, rootManifest, "")) {
        // The budget is asked about before the general failure branch, because running out ends
        // the build while a merely invalid manifest costs only this one entry.
        return false;
    } else if (manifestStatus != CatalogReadStatus::NotFound) {
        addDiagnostic(CatalogSeverity::Error, "resource.catalog.root_manifest_invalid",
                      "Collection-root resource manifest is invalid or unavailable; direct-child resources remain "
                      "available",
                      "root", "", rootManifest);
    }

    const fs::path configPath = collectionRoot / kCollectionConfigName;
    const CatalogReadResult config = readCatalogFile(collectionRoot, kCollectionConfigName);
    // A collection without this file is normal: NotFound passes through all the branches silently
    // and the settings keep the values they had.
    if (config.status == CatalogReadStatus::Ok) {
        if (config.sanitized)
            addDiagnostic(CatalogSeverity::Warning, "resource.catalog.collection_config_sanitized",
                          "resources.ini lines containing embedded NUL bytes were ignored", "", "", configPath);
        const IniDocument document(config.text);
        commonPath = catalogTrim(document.get("Collection", "CommonPath", ""));  // folder of the common resources
        updateSourceUrl = catalogTrim(document.get("Collection", "UpdateSourceUrl", ""));  // update mirror list
        resourceCatalogUrl = catalogTrim(document.get("Collection", "ResourceCatalogUrl", ""));  // online packs
        applicationCatalogUrl = catalogTrim(document.get("Collection", "ApplicationCatalogUrl", ""));
        // The common folder becomes a read root of every pack; a collection
        // file must not be able to point it elsewhere on the machine.
        if (commonPathLeavesCollection(commonPath)) {
            addDiagnostic(CatalogSeverity::Error, "resource.catalog.common_path_outside_collection",
                          "Configured CommonPath leaves the resource collection and was ignored", "", "", configPath);
            // With the path cleared, child discovery falls back to the default name. After
            // `../shared` is refused, it is a child called `common` that gets skipped.
            commonPath.clear();
        }
    } else if (failOnIniBudget(static_cast<int32_t>(config.status), resolution, configPath, "")) {
        return false;
    } else if (config.status != CatalogReadStatus::NotFound) {
        addDiagnostic(CatalogSeverity::Error, "resource.catalog.collection_config_invalid",
                      "Resource collection configuration is invalid or unavailable; direct-child resources remain "
                      "available",
                      "", "", configPath);
    }

    return discoverDirectChildPacks(resolution);
}

// Relies on the collection root, the common path and the file access set by `readCollection`, and
// so runs as its last step.
bool ResourceCatalogBuilder::discoverDirectChildPacks(ResourceCatalogResolution& resolution)
{
    CatalogChildDirectories children;
    if (!fileAccess)
        children = listChildDirectoriesOnDisk(collectionRoot);
    else if (fileAccess->listChildDirectories)
        children = fileAccess->listChildDirectories(*this);
    if (children.failed) {
        addDiagnostic(CatalogSeverity::Error, "resource.catalog.child_discovery_unavailable",
                      "Resource collection child directories could not be enumerated", "", "", collectionRoot);
        // Not a reason to stop: an entry for the collection root may already exist and stays
        // usable.
        return true;
    }

    std::vector<std::string>& names = children.names;
    // A directory listing has no defined order, so sorting gives the entries, and with them the
    // limits and diagnostics, a repeatable one.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lessIgnoreAsciiCase(a, b); });
    const std::string commonName = commonFolderName(commonPath);

    for (const std::string& name : names) {
        // The common folder holds shared resources, so it does not become a pack even if it
        // contains a manifest.
        if (!isExaminedChildName(name) || catalogLower(name) == commonName)
            continue;
        fs::path root;
        // An unusable folder or an already registered root is passed over without a diagnostic,
        // since these names were found by listing and not asked for by anyone.
        if (!checkCollectionDirectory(collectionRoot / name, root, true) || isRootRegistered(root))
            continue;

        const fs::path manifest = root / kManifestName;
        GameProfile profile;
        bool sanitized = false;
        const CatalogReadStatus status = readManifest(root, kManifestName, profile, sanitized);
        if (status == CatalogReadStatus::NotFound)
            continue;  // a folder without a manifest is no pack
        // Lowering the name makes the key independent of how the folder is spelt: `MyPack` gives
        // `pack.mypack`.
        const std::string key = "pack." + catalogLower(name);
        if (failOnIniBudget(static_cast<int32_t>(status), resolution, manifest, ""))
            return false;
        if (status != CatalogReadStatus::Ok) {
            addDiagnostic(CatalogSeverity::Error, "resource.catalog.discovered_manifest_invalid",
                          "Direct child resource manifest is invalid or unavailable", key, "", manifest);
            // The child is neither registered nor listed, and the remaining children are still
            // examined.
            continue;
        }
        // Done only once the manifest has proved readable, so folders that are not packs take no
        // place among the registered roots.
        if (!registerPackRoot(root, resolution, profile.id))
            return false;

        entries.push_back(primaryEntry(key, root, manifest, std::move(profile)));
        if (sanitized)
            addDiagnostic(CatalogSeverity::Warning, "resource.catalog.discovered_manifest_sanitized",
                          "Manifest lines containing embedded NUL bytes were ignored", key, entries.back().profile.id,
                          manifest);
    }
    return true;
}

// Adds the external roots after the primary ones. Reaching a limit here still returns true and
// keeps what was collected, so external roots cannot cost the collection its own packs that way.
bool ResourceCatalogBuilder::addSupplementalRoots(const std::vector<SupplementalRootCandidate>& candidates,
                                                  ResourceCatalogResolution& resolution)
{
    std::vector<SupplementalRootCandidate> sorted = candidates;
    // Order decides which candidate keeps a contested key or root and which ones fall beyond a
    // limit. The stable sort leaves candidates that compare equal in the order given.
    std::stable_sort(sorted.begin(), sorted.end(), supplementalCandidateLess);
    if (sorted.size() > kCatalogSupplementalCandidateLimit) {
        addDiagnostic(CatalogSeverity::Warning, "resource.catalog.supplemental_candidate_limit_reached",
                      "Supplemental candidate limit was reached; excess external roots were skipped while primary "
                      "entries remain available",
                      "", "", "");
        // Cutting after the sort drops the candidates that rank last, not the ones that merely
        // came last in the input.
        sorted.resize(kCatalogSupplementalCandidateLimit);
    }

    // Lives until the function returns, so the early returns in the loop put the primary budget
    // back as well.
    const SupplementalBudgetPhase phase(*this);
    for (const SupplementalRootCandidate& candidate : sorted) {
        const std::string key = catalogTrim(candidate.stableKey);
        // The key is tested after trimming, so one made only of blanks counts as empty.
        if (key.empty() || key.find('\0') != std::string::npos) {
            addDiagnostic(CatalogSeverity::Error, "resource.catalog.supplemental_stable_key_invalid",
                          "Supplemental resource root has no valid stable entry key and was skipped", key, "",
                          candidate.rootPath);
            continue;
        }
        const std::string lowerKey = catalogLower(key);
        // Entries accepted earlier in this loop are searched too, so the first of two candidates
        // with the same key wins. Case is ignored: `Pack.Foo` collides with `pack.foo`.
        const bool keyTaken = std::any_of(entries.begin(), entries.end(), [&](const ResourceCatalogEntry& entry) {
            return matchesLowerKey(lowerKey, entry.key);
        });
        if (keyTaken) {
            addDiagnostic(CatalogSeverity::Error, "resource.catalog.supplemental_stable_key_conflict",
                          "Supplemental stable entry key is already owned and this root was skipped", key, "",
                          candidate.rootPath);
            continue;
        }
        fs::path root;
        if (!checkCollectionDirectory(candidate.rootPath, root, false)) {
            addDiagnostic(CatalogSeverity::Error, "resource.catalog.supplemental_root_unavailable",
                          "Supplemental resource root is unavailable and was skipped", key, "", candidate.rootPath);
            continue;
        }
        // The checked path is compared here, not the candidate's own spelling. A repeat is only a
        // warning, because the pack is already available under its first key.
        if (isRootRegistered(root)) {
            addDiagnostic(CatalogSeverity::Warning, "resource.catalog.supplemental_duplicate_root",
                          "Supplemental resource root is already registered and was skipped", key, "", root);
            continue;
        }

        const fs::path manifest = root / kManifestName;
        GameProfile profile;
        bool sanitized = false;
        const CatalogReadStatus status = readManifest(root, kManifestName, profile, sanitized);
        // Handled here and not through `failOnIniBudget`, since running out must only end this
        // phase. Later candidates are not tried, even if their manifests are small.
        if (status == CatalogReadStatus::BudgetExceeded) {
            addDiagnostic(CatalogSeverity::Warning, "resource.catalog.supplemental_ini_budget_reached",
                          "Supplemental INI byte budget was reached; remaining external roots were skipped while "
                          "primary entries remain available",
                          key, "", manifest);
            return true;
        }
        // A missing manifest counts as an error too, unlike with child folders: this root was
        // named explicitly as a pack.
        if (status != CatalogReadStatus::Ok) {
            addDiagnostic(CatalogSeverity::Error, "resource.catalog.supplemental_manifest_invalid",
                          "Supplemental root manifest is invalid or unavailable and was skipped", key, "", manifest);
            continue;
        }
        // Tested before `registerPackRoot`, whose refusal would stop the build, so a full catalog
        // ends the phase with a warning instead.
        if (registeredRoots.size() >= kCatalogPackLimit) {
            addDiagnostic(CatalogSeverity::Warning, "resource.catalog.supplemental_pack_limit_reached",
                          "Supplemental pack limit was reached; remaining external roots were skipped while primary "
                          "entries remain available",
                          key, profile.id, root);
            return true;
        }
        if (!registerPackRoot(root, resolution, key))
            return false;

        // The key keeps the spelling of the candidate, trimmed but not lowered, so later lookups
        // have to ignore case as the conflict check does.
        ResourceCatalogEntry entry;
        entry.key = key;
        entry.rootPath = root;
        entry.manifestPath = manifest;
        entry.sourceKind = candidate.sourceKind;
        entry.profile = std::move(profile);
        entry.primary = false;
        entry.replacesPrimary = candidate.replacesPrimary;
        entries.push_back(std::move(entry));
        if (sanitized)
            addDiagnostic(CatalogSeverity::Warning, "resource.catalog.supplemental_manifest_sanitized",
                          "Supplemental manifest lines containing embedded NUL bytes were ignored; usable fields "
                          "remain available",
                          key, entries.back().profile.id, manifest);
    }
    return true;
}
