#pragma once

// The two ends through which package bytes pass the zip library: the read
// of the archive, by position from a descriptor the caller opened once and
// checked, and the sink every inflated block of an entry goes through on
// its way into the extracted file. Both refuse what a well-behaved reader
// never asks for, so a confused or hostile archive cannot make them read at
// a negative offset or write past what the entry declared.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Zip {

// Reads up to `count` bytes at `offset` of `descriptor`, retrying
// interrupted and partial reads; fewer bytes only at the end of the file.
// 0 for a null buffer, an offset or count that is negative as a signed
// number (errno EINVAL), or a failed read (errno kept); 0 with errno 0 at
// or past the end.
std::size_t readZipArchiveChunk(int descriptor, std::uint64_t offset, void* buffer, std::size_t count);

// One entry's way into its file.
struct ZipExtractionSink {
    int output = -1;          // the destination file, opened by the caller
    std::uint64_t limit = 0;  // most bytes it may receive: the entry's declared size
    std::uint64_t written = 0;
    bool failed = false;      // set by the first refused or failed write
    int savedErrno = 0;       // errno of a failed write
};

// Writes `count` bytes that belong at `offset` of the entry. Accepted only
// in sequence (`offset` equal to what was written so far) and within the
// limit; a null `bytes` with a non-zero count, a count negative as a
// signed number, or a failed write sets `failed` (keeping the write's
// errno) and gives 0, with nothing written. The count written otherwise.
std::size_t writeZipExtractionChunk(ZipExtractionSink* sink, std::uint64_t offset, const void* bytes,
                                    std::size_t count);

// Test seam: runs before every write of a sink with the entry offset; a
// non-zero errno makes that write fail with it (a full disk, a quota, an
// I/O error). An empty function removes it.
void setZipExtractionWriteHookForTesting(std::function<int(std::uint64_t offset)> hook);

}  // namespace Zip
