#pragma once

#include "PackageLimits.h"
#include "ZipCentralDirectory.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <zip.h>

// A save package's cached copy opened for reading. The zip library
// inflates and checks the entries; the central directory is also read from
// the archive's bytes (names as stored, flags, attributes), and the two
// views must agree entry by entry, so an archive that two readers would see
// differently is refused rather than half trusted. Entries are read block
// by block against the caps, with the cancellation asked before each block.

namespace SavePackage {

class ZipArchiveReader {
public:
    enum class OpenResult { Opened, NotZip, TooManyEntries };
    enum class ReadResult { Done, Corrupt, OverLimit, Cancelled, SinkFailed };

    ZipArchiveReader() = default;
    ~ZipArchiveReader();
    ZipArchiveReader(const ZipArchiveReader&) = delete;
    ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

    // Opens the archive on `descriptor` (not taken over), `size` bytes.
    OpenResult open(int descriptor, uint64_t size);

    const std::vector<ZipDirectoryRecord>& records() const { return records_; }

    // Inflates entry `index` to its end (so its CRC-32 is checked), at most
    // `entryCap` bytes of it, handing each block to `sink` (may be empty).
    ReadResult readEntry(uint64_t index, uint64_t entryCap, InflateBudget& budget,
                         const std::function<bool(const char* data, size_t size)>& sink);

private:
    bool matchesLibrary() const;

    zip_t* archive_ = nullptr;
    std::vector<ZipDirectoryRecord> records_;
};

}  // namespace SavePackage
