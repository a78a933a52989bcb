/*
 * Holds an extracted resource pack to its own "game_profile.ini" and settles the
 * installed-artifact records in it. Both finishing functions parse the manifest in the target
 * folder, test its fields and write records only once the tests have passed. A download is
 * compared with the catalog entry; an import has none, so its fields are only validated and then
 * copied into the caller's preview. A refusal sets the run's result and returns false, and
 * removing the folder is left to the caller.
 */
#include "update/packages/PackageRun.h"

#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogIdentifier.h"
#include "update/records/InstalledRecordFile.h"
#include "update/records/PackManifestRead.h"
#include "update/records/ResourceIdText.h"

#include "platform/text/SemanticVersion.h"
#include "resources/profile/ReleaseMetadata.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// Values for the three record keys, filled by position in the order full, incremental, chain. All
// are plain strings, so a swapped pair would still compile.
struct InstalledRecords {
    std::string full;
    std::string incremental;
    std::string chain;
};

fs::path profileFileOf(const PackageRun& run)
{
    return run.request.targetPath / "game_profile.ini";
}

bool readExtractedManifest(PackageRun& run, GameProfile& profile)
{
    const fs::path file = profileFileOf(run);
    switch (readPackManifest(file, run.request.limits.maxProfileBytes, profile)) {
    case ManifestRead::Parsed:
        return true;
    case ManifestRead::Unreadable:
        return run.fail(PackageStatus::GameProfileUnreadable, file);
    case ManifestRead::Invalid:
        break;
    }
    return run.fail(PackageStatus::GameProfileInvalid, file);
}

// Writes the three records (an empty one removed) and reads them back.
bool writeInstalledRecords(PackageRun& run, const InstalledRecords& records)
{
    InstalledRecordFile file(profileFileOf(run), run.request.limits.maxProfileBytes);
    GameProfile written;
    // The steps stop at the first failure. Parsing the edited text again proves that the manifest
    // parser reads back exactly what was meant, and that an empty record reads back as empty.
    const bool done = file.read() && file.setOrRemove(kReleaseSection, kInstalledArtifactKey, records.full) &&
                      file.setOrRemove(kReleaseSection, kInstalledIncrementalKey, records.incremental) &&
                      file.setOrRemove(kReleaseSection, kInstalledChainKey, records.chain) &&
                      parsePackManifest(file.text(), written) && written.installedArtifactCrc32 == records.full &&
                      written.installedIncrementalArtifactCrc32 == records.incremental &&
                      written.installedIncrementalChainCrc32s == records.chain;
    // Any failed step, the first read included, ends as WriteFailure.
    return done || run.fail(PackageStatus::WriteFailure, file.path());
}

// Both texts must parse, so a malformed minimum version refuses a download. A running version
// equal to the required one passes; running 2.0.9 against a required 2.1.0 does not.
bool isEngineCompatible(const GameProfile& profile, const std::string& programVersion)
{
    const SemanticVersion required = parseSemanticVersion(profile.minimumEngineVersion);
    const SemanticVersion running = parseSemanticVersion(programVersion);
    return required.status == SemanticVersionStatus::Ok && running.status == SemanticVersionStatus::Ok &&
           compareSemanticVersions(running, required) >= 0;
}

// The import refuses a bad version text, cover or description path and
// lets a bad date or minimum engine version pass.
bool hasRefusedReleaseIssue(const GameProfile& profile)
{
    const std::vector<ReleaseMetadataIssue> issues = validateReleaseMetadata(profile);
    return std::any_of(issues.begin(), issues.end(), [](const ReleaseMetadataIssue& issue) {
        return issue.field == ReleaseMetadataField::Version || issue.field == ReleaseMetadataField::Cover ||
               issue.field == ReleaseMetadataField::DescriptionFile;
    });
}

}  // namespace

bool finishResourceDownload(PackageRun& run)
{
    const PackageRequest& request = run.request;
    // Dereferenced without a test: a resource request that is no import must carry its catalog
    // entry.
    const CatalogResource& entry = *request.catalogResource;
    const fs::path file = profileFileOf(run);
    GameProfile profile;
    if (!readExtractedManifest(run, profile))
        return false;
    if (!sameNormalizedId(profile.id, entry))
        return run.fail(PackageStatus::GameIdMismatch, file);
    // A chain step before the last leaves the pack at some state between releases, so its version,
    // dependencies and kind are not compared with the catalog.
    if (request.finalStep) {
        // A full archive of an entry that also offers an incremental one may
        // be older than the catalog's release; the increments bring it there.
        const bool fullBeforeIncrement = request.installedIncrementalCrc32.empty() && entry.incrementalArtifact;
        // With a catalog version of 1.3 and an incremental archive on offer, a full archive that
        // says 1.2 passes while no increment is being recorded. Once one is, only 1.3 passes. An
        // empty version is refused in both cases.
        if (profile.version.empty() || (!fullBeforeIncrement && profile.version != entry.version))
            return run.fail(PackageStatus::GameVersionMismatch, file);
    }
    // Unlike the checks around it, this one holds for each chain step.
    if (!isEngineCompatible(profile, request.version))
        return run.fail(PackageStatus::EngineVersionIncompatible, file);
    if (request.finalStep) {
        // Both lists are normalized first, so only differences that survive normalizing count as a
        // mismatch.
        if (normalizedIdList(profile.dependencyIds()) != normalizedIdList(entry.dependencies))
            return run.fail(PackageStatus::DependencyMismatch, file);
        if (profile.resourceOnly != entry.resourceOnly)
            return run.fail(PackageStatus::ResourceKindMismatch, file);
    }
    return writeInstalledRecords(
        run, {request.installedFullCrc32, request.installedIncrementalCrc32, request.installedChainCrc32s});
}

bool finishResourceImport(PackageRun& run)
{
    const fs::path file = profileFileOf(run);
    GameProfile profile;
    if (!readExtractedManifest(run, profile))
        return false;
    if (!isValidCatalogIdentifier(profile.id))
        return run.fail(PackageStatus::GameIdMismatch, file);
    const std::vector<std::string> dependencies = profile.dependencyIds();
    // An empty list passes. The status is shared with the download's comparison, but here it means
    // a malformed id.
    if (!std::all_of(dependencies.begin(), dependencies.end(), isValidCatalogIdentifier))
        return run.fail(PackageStatus::DependencyMismatch, file);
    if (hasRefusedReleaseIssue(profile))
        return run.fail(PackageStatus::GameProfileInvalid, file);
    const std::string packageCrc32 = formatCrc32Hex(run.packageCrc32);
    // A full import records the package's own CRC-32 and drops any incremental and chain records
    // the package brought along. With keepPackageRecords the manifest stays as extracted.
    if (!run.request.keepPackageRecords && !writeInstalledRecords(run, {packageCrc32, {}, {}}))
        return false;

    // Filled last, so a refusal above leaves the preview as it was reset. The pointer is set
    // because finish() comes here only for a local import.
    PackageImportPreview& preview = *run.request.preview;
    preview.id = profile.id;
    preview.installDirectory = profile.installDirectory;
    preview.name = profile.name;
    preview.author = profile.author;
    preview.version = profile.version;
    preview.minimumEngineVersion = profile.minimumEngineVersion;
    preview.dependencies = dependencies;
    preview.packageSize = run.packageSize;
    preview.packageCrc32 = packageCrc32;
    preview.isCommon = false;
    preview.resourceOnly = profile.resourceOnly;
    return true;
}

}  // namespace OnlineUpdate
