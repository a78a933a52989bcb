#pragma once

// Building a new pack folder from an installed pack and extracted
// incremental packages: the installed pack (the base) is copied into the
// new folder, each package is copied over it in order, and the
// installed-artifact records are checked on the way (see
// records/InstalledRecordFile.h for their keys). The base and the packages
// are only read; a package can add and replace files, never delete them.
// A failure after the new folder exists removes it again.

#include "update/catalog/Catalog.h"
#include "update/packages/PackageRequest.h"
#include "update/packages/PackageResult.h"

#include <filesystem>
#include <string>
#include <vector>

namespace OnlineUpdate {

struct IncrementalAssembly {
    std::string resourceId;          // the id every manifest must carry
    std::string installedFullCrc32;  // catalog mode: what the base and every package record; else empty
    bool catalogMode = true;         // a download; false for an import
    std::filesystem::path baseDirectory;
    std::vector<std::filesystem::path> packageDirectories;  // applied in this order
    std::string installedIncrementalCrc32;  // what the result records as its incremental archive
    std::string installedChainCrc32s;       // what the result records as its chain; empty for none
    std::filesystem::path targetPath;       // the folder to create
    PackageLimits limits;                   // maxProfileBytes caps every manifest read and edit
};

// Statuses: 1 unusable arguments (a package that is no real folder named);
// 3 the base is another pack or was built from another archive; 23 a
// package or the result is another pack or records other archives; 4 and 5
// the target exists or its parent is no real folder; 20 the target cannot
// be made; 21 a copy or a record edit failed (9 for a copy that ran out of
// space or quota). `phase` is 2 while the base is copied, 3 while the
// packages are, 4 once the records are written.
PackageInstallResult assembleIncrementalResource(const IncrementalAssembly& assembly);

// An incremental download: the entry must offer an incremental archive.
PackageInstallResult assembleIncrementalDownload(const CatalogResource& entry,
                                                 const std::filesystem::path& installedDirectory,
                                                 const std::filesystem::path& packageDirectory,
                                                 const std::filesystem::path& targetPath, const PackageLimits& limits);

// A chain download, the extracted steps in chain order: the entry must have
// a chain and offer an incremental archive.
PackageInstallResult assembleChainDownload(const CatalogResource& entry,
                                           const std::filesystem::path& installedDirectory,
                                           const std::vector<std::filesystem::path>& stepDirectories,
                                           const std::filesystem::path& targetPath, const PackageLimits& limits);

// A local incremental package over an installed pack: the preview must be
// a resource pack's with a usable id and CRC-32. The result records the
// base's full archive and the package's own CRC-32 as its increment.
PackageInstallResult assembleIncrementalImport(const PackageImportPreview& preview,
                                               const std::filesystem::path& baseDirectory,
                                               const std::filesystem::path& packageDirectory,
                                               const std::filesystem::path& targetPath, const PackageLimits& limits);

}  // namespace OnlineUpdate
