#pragma once

// An optional replacement of the file system for a catalog build, for
// callers whose collection is not a plain folder tree (and for tests). The
// adapter is not owned by the build and must outlive it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ResourceCatalogBuilder;

// Status of ResourceCatalogFileAccess::readFile.
namespace CatalogFileReadStatus {
inline constexpr int32_t Read = 0;
inline constexpr int32_t NotFound = 1;
inline constexpr int32_t InvalidName = 2;
inline constexpr int32_t TooLarge = 4;  // larger than the limit; any other value: unreadable
}  // namespace CatalogFileReadStatus

// Status of ResourceCatalogFileAccess::directoryStatus.
namespace CatalogDirectoryStatus {
inline constexpr int32_t Exists = 0;
inline constexpr int32_t Unconfirmed = 2;  // usable where the caller allows it; any other value: unavailable
}  // namespace CatalogDirectoryStatus

struct CatalogFileBytes {
    int32_t status = CatalogFileReadStatus::NotFound;
    std::string bytes;  // filled only for Read
};

struct CatalogChildDirectories {
    bool failed = true;
    std::vector<std::string> names;
};

struct ResourceCatalogFileAccess {
    // Directory; file name (validated, normalised, lower-case, "/"
    // separators); byte limit.
    std::function<CatalogFileBytes(const std::filesystem::path&, const std::string&, uint64_t)> readFile;
    std::function<int32_t(const std::filesystem::path&)> directoryStatus;
    // Child directories of the builder's collection root; optional (absent
    // counts as a failed enumeration).
    std::function<CatalogChildDirectories(const ResourceCatalogBuilder&)> listChildDirectories;

    // readFile and directoryStatus are both set.
    bool isComplete() const { return readFile && directoryStatus; }
};
