/*
 * Translates catalog entries and import calls into package requests and hands them to
 * verifyAndExtractPackage. Each download function first checks its catalog data and answers with
 * refused() when it is unusable. It then sets the size and CRC-32 expected of the archive, next to
 * the values to be recorded for a resource. Imports have nothing to compare with and pass a
 * preview to be filled instead.
 */
#include "update/packages/PackageKinds.h"

#include "update/artifacts/CommonVersionFile.h"
#include "update/catalog/CatalogIdentifier.h"
#include "update/https/HttpsUrl.h"
#include "update/packages/PackageVerification.h"
#include "update/records/ResourceIdText.h"

#include "platform/text/SemanticVersion.h"
#include "resources/profile/ReleaseMetadata.h"

#include <array>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// The columns are the target's name, its program folder, the program's file name and the updater's
// full entry name. finishProgramPackage recognizes the Linux program by the file name "veskara",
// so a change here has to be made there too.
constexpr std::array<ProgramReleaseTarget, 2> kProgramReleaseTargets{{
    {"windows", "bin/win32", "veskara.exe", "bin/updater/win32/vesk-program-updater.exe"},
    {"linux", "bin/linux", "veskara", "bin/updater/linux/vesk-program-updater"},
}};

// A default-made result stands for a refusal. It is returned before any request is run, so the
// package is not read and the target is not created.
PackageInstallResult refused()
{
    return PackageInstallResult{};
}

// Sets what all kinds share. Other fields keep their defaults, and the callers add what their kind
// needs.
PackageRequest requestFor(PackageKind kind, const fs::path& packagePath, const fs::path& targetPath,
                          const PackageLimits& limits)
{
    PackageRequest request;
    request.kind = kind;
    request.packagePath = packagePath;
    request.targetPath = targetPath;
    request.limits = limits;
    return request;
}

// A resource download of `entry` checked against `artifact`.
PackageRequest resourceDownload(const CatalogResource& entry, const CatalogArtifact& artifact,
                                const std::string& programVersion, const fs::path& packagePath,
                                const fs::path& targetPath, const PackageLimits& limits)
{
    PackageRequest request = requestFor(PackageKind::Resource, packagePath, targetPath, limits);
    request.expectedSize = artifact.size;
    // The expected CRC-32 belongs to the archive being fetched, the installed one below to the
    // entry's full archive. If the full archive has 11111111 and an increment 22222222, an
    // incremental download is checked against 22222222 and records 11111111 as its full archive.
    // For a full download the two are equal.
    request.expectedCrc32 = artifact.crc32;
    request.installedFullCrc32 = entry.artifact.crc32;
    request.catalogResource = entry;
    // This is the program's version, not the pack's; checkPackageArguments refuses the request
    // unless it parses as a semantic version.
    request.version = programVersion;
    return request;
}

// What a full or an incremental download needs of its entry.
bool isDownloadableEntry(const CatalogResource& entry)
{
    // The full archive's path must be valid even for an incremental download. Chain steps do not
    // use this check and test their own path instead.
    return isValidCatalogIdentifier(entry.id) && !entry.version.empty() && !entry.minimumEngineVersionText.empty() &&
           isValidArtifactPath(entry.artifact.path);
}

bool sameArtifact(const CatalogArtifact& a, const CatalogArtifact& b)
{
    return a.path == b.path && a.size == b.size && a.crc32 == b.crc32;
}

PackageImportResult importAs(PackageKind kind, bool keepRecords, const fs::path& packagePath,
                             const fs::path& targetPath, const PackageLimits& limits)
{
    PackageImportResult imported;
    PackageRequest request = requestFor(kind, packagePath, targetPath, limits);
    // The request points into the result being built, which works because the pointer is needed
    // only during the call below.
    request.preview = &imported.preview;
    request.keepPackageRecords = keepRecords;
    // Only the base part is assigned, so the preview filled during the call keeps its values.
    static_cast<PackageInstallResult&>(imported) = verifyAndExtractPackage(request);
    return imported;
}

}  // namespace

const ProgramReleaseTarget* findProgramReleaseTarget(const std::string& name)
{
    // Names must match exactly. The pointer returned leads into the constant table above, so it
    // stays valid and the caller does not own it.
    for (const ProgramReleaseTarget& target : kProgramReleaseTargets) {
        if (name == target.name)
            return &target;
    }
    return nullptr;
}

PackageInstallResult extractFullResourcePackage(const CatalogResource& entry, const std::string& programVersion,
                                                const fs::path& packagePath, const fs::path& targetPath,
                                                const PackageLimits& limits)
{
    if (!isDownloadableEntry(entry))
        return refused();
    return verifyAndExtractPackage(
        resourceDownload(entry, entry.artifact, programVersion, packagePath, targetPath, limits));
}

PackageInstallResult extractIncrementalResourcePackage(const CatalogResource& entry,
                                                       const std::string& programVersion,
                                                       const fs::path& packagePath, const fs::path& targetPath,
                                                       const PackageLimits& limits)
{
    // The order matters: the optional archive is tested for presence before its path is read.
    if (!isDownloadableEntry(entry) || !entry.incrementalArtifact ||
        !isValidArtifactPath(entry.incrementalArtifact->path))
        return refused();
    PackageRequest request =
        resourceDownload(entry, *entry.incrementalArtifact, programVersion, packagePath, targetPath, limits);
    // Records the increment next to the full archive's CRC-32 that resourceDownload has set.
    request.installedIncrementalCrc32 = entry.incrementalArtifact->crc32;
    return verifyAndExtractPackage(request);
}

PackageInstallResult extractChainStepPackage(const CatalogResource& entry, const std::string& programVersion,
                                             std::size_t stepIndex, const fs::path& packagePath,
                                             const fs::path& targetPath, const PackageLimits& limits)
{
    // Steps count from 0. The bound also refuses an empty chain, where no index is valid.
    if (!isValidCatalogIdentifier(entry.id) || stepIndex >= entry.incrementalChain.size() ||
        !entry.incrementalArtifact)
        return refused();
    const CatalogArtifact& step = entry.incrementalChain[stepIndex];
    // In a chain of three steps, index 2 is the last, since 2 + 1 equals 3.
    const bool last = stepIndex + 1 == entry.incrementalChain.size();
    // The last step must be the very archive the entry offers as its increment, because its CRC-32
    // is recorded as the installed one.
    if (!isValidArtifactPath(step.path) || (last && !sameArtifact(step, *entry.incrementalArtifact)))
        return refused();
    PackageRequest request = resourceDownload(entry, step, programVersion, packagePath, targetPath, limits);
    request.finalStep = last;
    // Earlier steps leave both records empty, so a step from the middle of a chain does not claim
    // the finished state. hasValidRecordValues lets the incremental CRC-32 be empty for this.
    if (last) {
        request.installedIncrementalCrc32 = step.crc32;
        request.installedChainCrc32s = joinChainCrc32s(entry);
    }
    return verifyAndExtractPackage(request);
}

PackageInstallResult extractCommonPackage(const CatalogCommonRelease& release, const fs::path& packagePath,
                                          const fs::path& targetPath, const PackageLimits& limits)
{
    // The package's "version.ini" must carry this version byte for byte, so
    // one the file reader would trim or cut could never install.
    std::string version;
    if (!readCommonVersion("[Common]\nVersion=" + release.version + "\n", version) ||
        !isValidArtifactPath(release.artifact.path))
        return refused();
    PackageRequest request = requestFor(PackageKind::Common, packagePath, targetPath, limits);
    request.expectedSize = release.artifact.size;
    request.expectedCrc32 = release.artifact.crc32;
    // The release's presence is what makes finishCommonPackage treat the package as a download and
    // insist on its version.
    request.commonRelease = release;
    return verifyAndExtractPackage(request);
}

PackageInstallResult extractProgramPackage(const CatalogProgramRelease& target, const fs::path& packagePath,
                                           const fs::path& targetPath, const PackageLimits& limits)
{
    // An unknown target gives null and is refused before the layout is used.
    const ProgramReleaseTarget* layout = findProgramReleaseTarget(target.target);
    if (!layout || parseSemanticVersion(target.versionText).status != SemanticVersionStatus::Ok ||
        !isValidResourceId(target.target) || !isValidArtifactPath(target.artifact.path))
        return refused();
    PackageRequest request = requestFor(PackageKind::Program, packagePath, targetPath, limits);
    request.expectedSize = target.artifact.size;
    request.expectedCrc32 = target.artifact.crc32;
    // These three names decide which entries isIncluded selects and which files the layout check
    // and finishProgramPackage require.
    request.programFolder = layout->programFolder;
    request.programFile = layout->programFile;
    request.updaterEntry = layout->updaterEntry;
    return verifyAndExtractPackage(request);
}

PackageImportResult importFullPackage(const fs::path& packagePath, const fs::path& targetPath,
                                      const PackageLimits& limits)
{
    PackageImportResult imported = importAs(PackageKind::Resource, false, packagePath, targetPath, limits);
    // Only a missing game profile suggests a common package; any other outcome, success included,
    // is final. The second try uses the same target path, which must still be free because
    // createTargetFolder fails on an existing folder.
    if (imported.status != PackageStatus::MissingGameProfile)
        return imported;
    return importAs(PackageKind::Common, false, packagePath, targetPath, limits);
}

PackageImportResult importIncrementalPackage(const fs::path& packagePath, const fs::path& targetPath,
                                             const PackageLimits& limits)
{
    // There is no second try as a common package here, and checkPackageArguments would refuse one
    // that keeps its records.
    return importAs(PackageKind::Resource, true, packagePath, targetPath, limits);
}

}  // namespace OnlineUpdate
