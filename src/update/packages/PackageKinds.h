#pragma once

// The doors to the package operation, one per kind of package. Each checks
// the catalog values it relies on (a failed check gives status 1 without
// the package being opened) and fills in the operation's request for its
// kind; the result is the operation's, unchanged.
//
// Program release targets, the only two ("windows" keeps the catalog's name,
// while its files sit under "win32"):
//
//   target     program folder  program      updater
//   "windows"  "bin/win32"     veskara.exe  bin/updater/win32/vesk-program-updater.exe
//   "linux"    "bin/linux"     veskara      bin/updater/linux/vesk-program-updater

#include "update/catalog/Catalog.h"
#include "update/packages/PackageRequest.h"
#include "update/packages/PackageResult.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace OnlineUpdate {

// An import's outcome and what it learned about the package.
struct PackageImportResult : PackageInstallResult {
    PackageImportPreview preview;
};

// Where a program package holds the program and the updater for a target.
struct ProgramReleaseTarget {
    const char* name;
    const char* programFolder;
    const char* programFile;
    const char* updaterEntry;
};

// The target of that exact name (letter case counts), or null.
const ProgramReleaseTarget* findProgramReleaseTarget(const std::string& name);

// A full archive of a catalog entry, recorded as its full archive.
PackageInstallResult extractFullResourcePackage(const CatalogResource& entry, const std::string& programVersion,
                                                const std::filesystem::path& packagePath,
                                                const std::filesystem::path& targetPath, const PackageLimits& limits);
// The entry's incremental archive, recorded over its full archive.
PackageInstallResult extractIncrementalResourcePackage(const CatalogResource& entry,
                                                       const std::string& programVersion,
                                                       const std::filesystem::path& packagePath,
                                                       const std::filesystem::path& targetPath,
                                                       const PackageLimits& limits);
// Step `stepIndex` (from 0) of the entry's incremental chain; the last step
// must be the entry's incremental archive, and only it records the
// increment and the chain and is held to the catalog's release.
PackageInstallResult extractChainStepPackage(const CatalogResource& entry, const std::string& programVersion,
                                             std::size_t stepIndex, const std::filesystem::path& packagePath,
                                             const std::filesystem::path& targetPath, const PackageLimits& limits);
PackageInstallResult extractCommonPackage(const CatalogCommonRelease& release, const std::filesystem::path& packagePath,
                                          const std::filesystem::path& targetPath, const PackageLimits& limits);
PackageInstallResult extractProgramPackage(const CatalogProgramRelease& target,
                                           const std::filesystem::path& packagePath,
                                           const std::filesystem::path& targetPath, const PackageLimits& limits);

// A local package: a resource pack, or, when it has no "game_profile.ini"
// at its root, the common resources (tried afresh: the first attempt wrote
// nothing).
PackageImportResult importFullPackage(const std::filesystem::path& packagePath,
                                      const std::filesystem::path& targetPath, const PackageLimits& limits);
// A local incremental package of a resource pack, keeping the records its
// manifest has; an assembly over the installed pack follows.
PackageImportResult importIncrementalPackage(const std::filesystem::path& packagePath,
                                             const std::filesystem::path& targetPath, const PackageLimits& limits);

}  // namespace OnlineUpdate
