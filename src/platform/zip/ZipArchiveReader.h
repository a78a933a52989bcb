#pragma once

#include "platform/zip/ZipCentralDirectory.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <zip.h>

// A zip archive on an open descriptor, read for a package (a save package,
// an update package). The zip library finds the entries; the central
// directory is also read from the archive's own bytes (names as stored,
// flags, the system that made each entry, attributes), and the two views
// must agree entry by entry, as must each entry's local header, so an
// archive that two readers would see differently is refused rather than
// half trusted. Entries are inflated here from their raw bytes, block by
// block against caps, with a cancellation asked before each block, and must
// come to exactly their declared sizes and CRC-32.

namespace Zip {

// Blocks an entry is inflated in.
inline constexpr uint64_t kZipBlockBytes = 64ull << 10;

// What reads may still inflate together, and whether they must stop.
struct InflateBudget {
    uint64_t inflated = 0;                                // by every read of this budget so far
    uint64_t limit = std::numeric_limits<uint64_t>::max();  // most all of them may inflate
    std::function<bool()> cancelled;                      // asked before each block; may be empty
    std::function<void(uint64_t inflated)> afterBlock;    // sees each block inflated; may be empty

    bool isCancelled() const { return cancelled && cancelled(); }
};

class ZipArchiveReader {
public:
    enum class OpenResult { Opened, NotZip, TooManyEntries };
    enum class ReadResult { Done, Corrupt, OverLimit, Cancelled, SinkFailed };

    ZipArchiveReader() = default;
    ~ZipArchiveReader();
    ZipArchiveReader(const ZipArchiveReader&) = delete;
    ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

    // Opens the archive on `descriptor` (not taken over), `size` bytes. An
    // archive declaring more than `maxEntries` entries is refused before
    // anything is sized by the count.
    OpenResult open(int descriptor, uint64_t size, uint64_t maxEntries);

    const std::vector<ZipDirectoryRecord>& records() const { return records_; }

    // Inflates entry `index` to its end, at most `entryCap` bytes of it,
    // handing each block to `sink` (may be empty). Corrupt unless the
    // deflate stream ends exactly at the declared compressed size and the
    // content has the declared size and CRC-32; a block past the declared
    // size ends the read at once.
    ReadResult readEntry(uint64_t index, uint64_t entryCap, InflateBudget& budget,
                         const std::function<bool(const char* data, size_t size)>& sink);

    // The zip library's error number of the last failed open or read; 0
    // when the library reported none.
    uint32_t lastError() const { return lastError_; }

private:
    OpenResult readDirectory(int descriptor, uint64_t size, uint64_t maxEntries);
    bool openLibrary(int descriptor, uint64_t size);
    bool matchesLibrary() const;

    zip_t* archive_ = nullptr;
    std::vector<ZipDirectoryRecord> records_;
    uint32_t lastError_ = 0;
};

}  // namespace Zip
