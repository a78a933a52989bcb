#pragma once

// What a package operation is asked to do: which kind of package, what the
// catalog says it must be, what to record once it is installed, and where
// to put it. The entry points of the package kinds fill it; nothing else
// calls the operation.

#include "update/catalog/Catalog.h"
#include "update/packages/PackageResult.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace OnlineUpdate {

enum class PackageKind : std::int32_t {
    Resource = 0,  // a game pack: "game_profile.ini" at the root, everything else below it
    Common = 1,    // the common resources: an optional root "version.ini" (required for an import)
    Program = 2,   // a program release: the program, the updater, "assets/engine/" and "assets/common/"
};

// What an import learned about its package, for the user to confirm.
struct PackageImportPreview {
    std::string id;
    std::string installDirectory;
    std::string name;
    std::string author;
    std::string version;
    std::string minimumEngineVersion;
    std::vector<std::string> dependencies;
    std::uint64_t packageSize = 0;
    std::string packageCrc32;  // 8 lower-case hexadecimal digits
    bool isCommon = false;
    bool resourceOnly = false;

    bool operator==(const PackageImportPreview&) const = default;
};

// The five shapes the callers use:
//   resource download  kind 0 with catalogResource, expectedSize, expectedCrc32, the three
//                      installed values and version; finalStep false only for a chain step
//                      before the last
//   resource import    kind 0 with preview (keepPackageRecords for an incremental package)
//   common download    kind 1 with commonRelease, expectedSize, expectedCrc32
//   common import      kind 1 with preview
//   program download   kind 2 with programFolder, programFile, updaterEntry, expectedSize,
//                      expectedCrc32
// An import has no catalog size or CRC-32: the package's own CRC-32 is recorded instead.
struct PackageRequest {
    std::uint64_t expectedSize = 0;
    std::string expectedCrc32;
    std::string installedFullCrc32;
    std::string installedIncrementalCrc32;  // empty for none
    std::string installedChainCrc32s;       // empty for none
    bool finalStep = true;
    std::optional<CatalogResource> catalogResource;
    std::optional<CatalogCommonRelease> commonRelease;
    PackageKind kind = PackageKind::Resource;
    std::string programFolder;  // e.g. "bin/linux"
    std::string programFile;    // "veskara" or "veskara.exe"
    std::string updaterEntry;   // the updater's full entry name
    PackageImportPreview* preview = nullptr;  // given by imports, reset first
    bool keepPackageRecords = false;          // an incremental import keeps the package's records
    std::filesystem::path packagePath;
    std::filesystem::path targetPath;  // the folder to create and fill
    PackageLimits limits;
    std::string version;  // resource download: the running program's version
};

}  // namespace OnlineUpdate
