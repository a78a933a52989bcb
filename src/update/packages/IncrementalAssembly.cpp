/*
 * Builds a new resource folder from a base folder with one or more package folders laid over it in
 * order. The three functions at the end turn a download, a chain or an import into an
 * IncrementalAssembly for assembleIncrementalResource, which checks all inputs before it creates
 * the target, so refused input leaves nothing new on disk. buildTarget then copies, writes the
 * records of an import and reads the finished manifest back. In catalog mode the checksums must
 * already stand in the manifests; an import writes them itself.
 */
#include "update/packages/IncrementalAssembly.h"

#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogIdentifier.h"
#include "update/packages/TemporaryCleanup.h"
#include "update/records/InstalledRecordFile.h"
#include "update/records/PackManifestRead.h"
#include "update/records/ResourceIdText.h"
#include "update/trees/TreeCopy.h"
#include "update/workspace/WorkspaceEntries.h"

#include "resources/catalog/CatalogText.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

constexpr const char* kManifestName = "game_profile.ini";

PackageInstallResult failed(PackageStatus status, fs::path subject = {}, std::error_code error = {})
{
    PackageInstallResult result;
    result.status = status;
    result.subjectPath = std::move(subject);
    result.error = error;
    return result;
}

// A manifest of the pack the assembly is for, or nothing.
bool readOwnManifest(const IncrementalAssembly& assembly, const fs::path& folder, GameProfile& profile)
{
    return readPackManifest(folder / kManifestName, assembly.limits.maxProfileBytes, profile) ==
               ManifestRead::Parsed &&
           sameNormalizedId(profile.id, assembly.resourceId);
}

// The full checksum is demanded in catalog mode only, because an import takes it from the base
// folder's manifest instead.
bool hasUsableArguments(const IncrementalAssembly& assembly)
{
    return !assembly.baseDirectory.empty() && !assembly.targetPath.empty() && !assembly.packageDirectories.empty() &&
           assembly.limits.maxProfileBytes != 0 && isEightHexDigits(assembly.installedIncrementalCrc32) &&
           (!assembly.catalogMode || isEightHexDigits(assembly.installedFullCrc32)) &&
           isValidCatalogIdentifier(assembly.resourceId) && isDirectoryNoFollow(assembly.baseDirectory);
}

// The packages' manifests: the pack's, and in catalog mode built on the
// same full archive, the last one recording the increment and chain.
bool checkPackages(const IncrementalAssembly& assembly, PackageInstallResult& result)
{
    const std::vector<fs::path>& packages = assembly.packageDirectories;
    for (std::size_t index = 0; index < packages.size(); ++index) {
        GameProfile profile;
        // Of three packages, indexes 0 and 1 need only the pack's id and the full checksum, while
        // index 2 (2 + 1 == 3) must also carry the increment and chain. Its manifest is copied
        // last and so becomes the target's. An import checks the id alone.
        const bool last = index + 1 == packages.size();
        const bool matches =
            readOwnManifest(assembly, packages[index], profile) &&
            (!assembly.catalogMode ||
             (profile.installedArtifactCrc32 == assembly.installedFullCrc32 &&
              (!last || (profile.installedIncrementalArtifactCrc32 == assembly.installedIncrementalCrc32 &&
                         profile.installedIncrementalChainCrc32s == assembly.installedChainCrc32s))));
        if (!matches) {
            result = failed(PackageStatus::GameProfileInvalid, packages[index] / kManifestName);
            return false;
        }
    }
    return true;
}

// The target must not exist yet; its parent must be a real folder.
bool checkAssemblyTarget(const fs::path& target, PackageInstallResult& result)
{
    struct stat info {};
    // lstat does not follow links, so even a link that leads nowhere counts as an existing target.
    if (::lstat(target.c_str(), &info) == 0) {
        result = failed(PackageStatus::TargetExists, target);
        return false;
    }
    // Only ENOENT proves that the name is free. After any other error it is treated as taken, with
    // the error kept for the caller.
    if (errno != ENOENT) {
        result = failed(PackageStatus::TargetExists, target, std::error_code(errno, std::generic_category()));
        return false;
    }
    const fs::path parent = target.parent_path();
    // A target given as a bare name has an empty parent path and is refused too.
    if (parent.empty() || !isDirectoryNoFollow(parent)) {
        result = failed(PackageStatus::TargetInaccessible, parent);
        return false;
    }
    return true;
}

// Fills in the existing result rather than a fresh one from failed(), so the phase set by
// buildTarget survives into the report.
bool copyTree(const fs::path& from, const fs::path& target, bool overwrite, PackageInstallResult& result)
{
    fs::path failingPath;
    std::error_code error;
    if (copyDirectoryTree(from, target, overwrite, failingPath, error))
        return true;
    // A full disk or quota is what the user can mend: say so.
    result.status = writeFailureStatus(error.value());
    result.subjectPath = failingPath;
    result.error = error;
    return false;
}

// An import records what the base was built from and the package as its
// increment, and no chain.
bool writeImportRecords(const IncrementalAssembly& assembly, const std::string& baseFull, PackageInstallResult& result)
{
    InstalledRecordFile file(assembly.targetPath / kManifestName, assembly.limits.maxProfileBytes);
    // The file must be read before its keys are set, and the first step that fails skips the rest.
    if (file.read() && file.setOrRemove(kReleaseSection, kInstalledArtifactKey, baseFull) &&
        file.setOrRemove(kReleaseSection, kInstalledIncrementalKey, assembly.installedIncrementalCrc32) &&
        file.setOrRemove(kReleaseSection, kInstalledChainKey, ""))
        return true;
    result.status = PackageStatus::WriteFailure;
    result.subjectPath = file.path();
    return false;
}

// Everything from the creation of the target on; false leaves `result`
// with the failure, the target still to be removed.
bool buildTarget(const IncrementalAssembly& assembly, const std::string& baseFull, PackageInstallResult& result)
{
    // The phase is set ahead of each step, so a failed result tells which one stopped it: 3, for
    // example, while a package was being copied.
    result.phase = 2;
    if (!copyTree(assembly.baseDirectory, assembly.targetPath, false, result))
        return false;
    result.phase = 3;
    // Later packages overwrite earlier ones: when two hold the same file, the second one's copy
    // stays. The order of packageDirectories therefore decides the content.
    for (const fs::path& package : assembly.packageDirectories) {
        if (!copyTree(package, assembly.targetPath, true, result))
            return false;
    }
    result.phase = 4;
    // This has to follow the copies, since each package brings its own manifest and would
    // overwrite records written earlier.
    if (!assembly.catalogMode && !writeImportRecords(assembly, baseFull, result))
        return false;
    // The manifest is read back from the target, so success rests on what was really written
    // there. Catalog mode compares it with the catalog's checksums, an import with the base's full
    // checksum and the package's own.
    GameProfile assembled;
    const std::string& expectedFull = assembly.catalogMode ? assembly.installedFullCrc32 : baseFull;
    const std::string& expectedChain = assembly.catalogMode ? assembly.installedChainCrc32s : std::string();
    if (readOwnManifest(assembly, assembly.targetPath, assembled) &&
        assembled.installedArtifactCrc32 == expectedFull &&
        assembled.installedIncrementalArtifactCrc32 == assembly.installedIncrementalCrc32 &&
        assembled.installedIncrementalChainCrc32s == expectedChain)
        return true;
    result.status = PackageStatus::GameProfileInvalid;
    result.subjectPath = assembly.targetPath / kManifestName;
    return false;
}

}  // namespace

PackageInstallResult assembleIncrementalResource(const IncrementalAssembly& assembly)
{
    if (!hasUsableArguments(assembly))
        return failed(PackageStatus::InvalidArguments);
    for (const fs::path& package : assembly.packageDirectories) {
        if (!isDirectoryNoFollow(package))
            return failed(PackageStatus::InvalidArguments, package);
    }
    GameProfile base;
    // Only the base's checksum is lowered, so "ABCD1234" in its manifest matches "abcd1234" in the
    // assembly, but installedFullCrc32 itself must already be lower case. The packages' manifests
    // are later compared exactly as they stand.
    if (!readOwnManifest(assembly, assembly.baseDirectory, base) ||
        (assembly.catalogMode && catalogLower(base.installedArtifactCrc32) != assembly.installedFullCrc32))
        return failed(PackageStatus::PackageMismatch, assembly.baseDirectory / kManifestName);
    PackageInstallResult result;
    if (!checkPackages(assembly, result) || !checkAssemblyTarget(assembly.targetPath, result))
        return result;

    // mkdir fails if something took the name after the check above. That entry is not this call's,
    // so this return leaves it alone, while the failures below go through the cleanup.
    if (::mkdir(assembly.targetPath.c_str(), 0777) != 0)
        return failed(PackageStatus::DirectoryFailure, assembly.targetPath,
                      std::error_code(errno, std::generic_category()));
    if (!isDirectoryNoFollow(assembly.targetPath))
        return finishWithTemporaryCleanup(failed(PackageStatus::DirectoryFailure, assembly.targetPath),
                                          assembly.targetPath, true);
    if (!buildTarget(assembly, base.installedArtifactCrc32, result))
        return finishWithTemporaryCleanup(result, assembly.targetPath, true);
    result.status = PackageStatus::Completed;
    result.subjectPath = assembly.targetPath;
    return result;
}

PackageInstallResult assembleIncrementalDownload(const CatalogResource& entry, const fs::path& installedDirectory,
                                                 const fs::path& packageDirectory, const fs::path& targetPath,
                                                 const PackageLimits& limits)
{
    // Tested first because the increment's checksum is read through it below.
    if (!entry.incrementalArtifact)
        return failed(PackageStatus::InvalidArguments);
    return assembleIncrementalResource({entry.id, entry.artifact.crc32, true, installedDirectory, {packageDirectory},
                                        entry.incrementalArtifact->crc32, "", targetPath, limits});
}

PackageInstallResult assembleChainDownload(const CatalogResource& entry, const fs::path& installedDirectory,
                                           const std::vector<fs::path>& stepDirectories, const fs::path& targetPath,
                                           const PackageLimits& limits)
{
    // An empty chain must stop here, as back() has no last step to return.
    if (entry.incrementalChain.empty() || !entry.incrementalArtifact)
        return failed(PackageStatus::InvalidArguments);
    // The last step's checksum is recorded as the increment and the joined list as the chain. For
    // steps a, b and c the increment is c. stepDirectories must follow the chain's order, because
    // the last folder's manifest is the one checked for both.
    return assembleIncrementalResource({entry.id, entry.artifact.crc32, true, installedDirectory, stepDirectories,
                                        entry.incrementalChain.back().crc32, joinChainCrc32s(entry), targetPath,
                                        limits});
}

PackageInstallResult assembleIncrementalImport(const PackageImportPreview& preview, const fs::path& baseDirectory,
                                               const fs::path& packageDirectory, const fs::path& targetPath,
                                               const PackageLimits& limits)
{
    // Common resources are refused: the assembly recognises its folders by the id in a game
    // profile. The package's checksum must be eight hex digits because it is written into the new
    // manifest as the increment.
    if (preview.isCommon || !isValidCatalogIdentifier(preview.id) || !isEightHexDigits(preview.packageCrc32))
        return failed(PackageStatus::InvalidArguments);
    return assembleIncrementalResource(
        {preview.id, "", false, baseDirectory, {packageDirectory}, preview.packageCrc32, "", targetPath, limits});
}

}  // namespace OnlineUpdate
