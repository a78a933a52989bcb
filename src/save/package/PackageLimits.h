#pragma once

#include "platform/tasks/LoadingCancellationToken.h"

#include <cstdint>
#include <functional>

// The caps a save package read and install put on what a package may make
// them do. A package comes from anywhere, so they count the bytes actually
// copied and inflated, never the sizes and counts the archive declares. The
// slot caps are those of loading a slot: a larger slot could never load.

namespace SavePackage {

inline constexpr uint64_t kMaxCachedPackageBytes = 128ull << 20;  // the private copy of the chosen file
inline constexpr uint64_t kMaxDirectoryEntries = 4096;            // central-directory records
inline constexpr uint64_t kMaxSlotFiles = 2048;                   // slot files and thumbnails
inline constexpr uint64_t kMaxInflatedBytes = 64ull << 20;        // all entries together
inline constexpr uint64_t kMaxEntryBytes = 16ull << 20;           // one entry, a slot's game.ini too
inline constexpr uint64_t kMaxManifestBytes = 64ull << 10;
inline constexpr uint64_t kBlockBytes = 64ull << 10;  // copies and inflation go block by block

inline constexpr const char* kOverLimitMessage = "存档包超出大小限制（最多 2048 个文件、64 MiB，单个文件 16 MiB）";
inline constexpr const char* kCancelledMessage = "操作已取消";

// Where a read or an install stands, for the test seam below.
enum class PackageStage { Copy, Verify, Extract };

struct PackageProgress {
    PackageStage stage = PackageStage::Copy;
    uint64_t cachedBytes = 0;    // bytes of the private copy so far
    uint64_t inflatedBytes = 0;  // bytes inflated by this read or install so far
};

// Test seam: runs after every block copied, inflated or written. An empty
// function removes it.
void setPackageProgressObserverForTesting(std::function<void(const PackageProgress&)> observer);
void reportPackageProgress(const PackageProgress& progress);

// What one read or install may still inflate, and whether it must stop.
struct InflateBudget {
    const GameLoading::LoadingCancellationToken* token = nullptr;
    uint64_t inflated = 0;
    PackageStage stage = PackageStage::Verify;

    bool isCancelled() const { return token && token->isCancellationRequested(); }
};

}  // namespace SavePackage
