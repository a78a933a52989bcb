/*
 * Locates an archive's central directory and decodes its records one at a time, taking all bytes
 * through the caller's read callback. findZipCentralDirectory scans the archive's tail for the end
 * record, lets a zip64 record override its values and bounds the result; readZipDirectoryRecord
 * relies on those bounds. A walk over the directory starts at entry offset 0 and passes each
 * record's `next` to the following call. Nothing is remembered between calls, and a false return
 * can leave the output partly filled.
 */
#include "platform/zip/ZipCentralDirectory.h"

#include "platform/zip/ZipChunkIo.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace Zip {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kRecordSignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr uint64_t kLargestComment = 0xffff;

// The end record nearest the archive's end whose comment reaches exactly to
// the end; failing that, the nearest one whose comment fits at all.
bool findEndRecord(const ZipReadAt& read, uint64_t archiveSize, uint64_t& position, std::vector<unsigned char>& record)
{
    if (archiveSize < kEndSize)
        return false;
    const uint64_t tailSize = std::min<uint64_t>(archiveSize, kEndSize + kLargestComment);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    const uint64_t tailStart = archiveSize - tailSize;
    if (!read(tailStart, tail.data(), tail.size()))
        return false;
    bool haveFallback = false;
    // The index starts one past the last possible position and is decremented in the test, so the
    // body sees tail.size() - 22 first and 0 last without the unsigned value wrapping. A 22-byte
    // archive gets exactly one pass, at 0.
    for (size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
        if (zipUint32(&tail[at]) != kEndSignature)
            continue;
        // The 16 bits at offset 20 are the comment length. In a 1000-byte archive, a signature at
        // 970 with length 8 ends at 1000 and is taken at once; with length 3 it ends at 995 and is
        // only held as the fallback while the scan goes on towards the front.
        const uint64_t end = tailStart + at + kEndSize + zipUint16(&tail[at + 20]);
        if (end > archiveSize || (haveFallback && end != archiveSize))
            continue;
        position = tailStart + at;
        record.assign(tail.begin() + static_cast<std::ptrdiff_t>(at),
                      tail.begin() + static_cast<std::ptrdiff_t>(at + kEndSize));
        if (end == archiveSize)
            return true;
        haveFallback = true;
    }
    return haveFallback;
}

// Replaces the location by the zip64 end record's when a locator stands
// right before the end record; `limit` becomes that record's position.
bool applyZip64(const ZipReadAt& read, uint64_t endPosition, ZipDirectoryLocation& location, uint64_t& limit)
{
    if (endPosition < kZip64LocatorSize)
        return true;
    unsigned char locator[kZip64LocatorSize];
    if (!read(endPosition - kZip64LocatorSize, locator, sizeof locator))
        return false;
    if (zipUint32(locator) != kZip64LocatorSignature)
        return true;
    const uint64_t recordPosition = zipUint64(locator + 8);
    // The record must end at or before the locator, and the first test keeps the subtraction in
    // the second from wrapping. With the end record at 1000 the locator starts at 980, so the
    // record may start at 924 at the latest.
    if (recordPosition > endPosition - kZip64LocatorSize ||
        endPosition - kZip64LocatorSize - recordPosition < kZip64EndSize)
        return false;
    unsigned char record[kZip64EndSize];
    if (!read(recordPosition, record, sizeof record) || zipUint32(record) != kZip64EndSignature)
        return false;
    location.entries = zipUint64(record + 32);
    location.size = zipUint64(record + 40);
    location.offset = zipUint64(record + 48);
    // The directory now has to end before the zip64 record, a tighter bound than the plain end
    // record.
    limit = recordPosition;
    return true;
}

// The zip64 extended information field (id 1) holds, in this order, each
// of the uncompressed size, compressed size and local header offset whose
// 32-bit field is all ones.
bool applyZip64Extra(ZipDirectoryRecord& record)
{
    std::string_view data;
    bool malformed = false;
    if (!findZipExtraField(record.extra, kZip64ExtraField, data, malformed))
        return !malformed;
    size_t used = 0;
    for (uint64_t* field : {&record.uncompressedSize, &record.compressedSize, &record.localHeaderOffset}) {
        // A field that is not all ones takes no bytes from the data, so the values' places depend
        // on which fields precede them. If only the compressed size and the header offset are all
        // ones, they come from bytes 0 and 8.
        if (*field != 0xffffffffu)
            continue;
        if (used + 8 > data.size())
            return false;
        *field = zipUint64(reinterpret_cast<const unsigned char*>(data.data()) + used);
        used += 8;
    }
    return true;
}

}  // namespace

ZipReadAt zipReaderOnDescriptor(int descriptor)
{
    return [descriptor](uint64_t offset, void* out, size_t size) {
        // readZipArchiveChunk gives 0 for a failure as well as for the end of the file; comparing
        // with `size` turns both, and any short read, into false. An empty read succeeds without
        // touching the descriptor.
        return size == 0 || readZipArchiveChunk(descriptor, offset, out, size) == size;
    };
}

bool findZipExtraField(std::string_view extra, uint16_t id, std::string_view& data, bool& malformed)
{
    data = {};
    malformed = false;
    // One to three bytes left over are too few for a header and end the search without counting as
    // malformed.
    for (size_t at = 0; at + 4 <= extra.size();) {
        const auto* header = reinterpret_cast<const unsigned char*>(extra.data() + at);
        const size_t size = zipUint16(header + 2);
        if (extra.size() - at - 4 < size) {
            malformed = true;
            return false;
        }
        if (zipUint16(header) == id) {
            data = extra.substr(at + 4, size);
            return true;
        }
        at += 4 + size;
    }
    return false;
}

bool findZipCentralDirectory(const ZipReadAt& read, uint64_t archiveSize, ZipDirectoryLocation& location)
{
    location = {};
    uint64_t endPosition = 0;
    std::vector<unsigned char> end;
    if (!findEndRecord(read, archiveSize, endPosition, end))
        return false;
    location.entries = zipUint16(&end[10]);
    location.size = zipUint32(&end[12]);
    location.offset = zipUint32(&end[16]);
    uint64_t limit = endPosition;
    if (!applyZip64(read, endPosition, location, limit))
        return false;
    // Written as a subtraction because zip64 values are 64 bits wide and offset + size could wrap.
    // With a limit of 900 and an offset of 800, a size of 100 passes and 101 does not.
    return location.offset <= limit && location.size <= limit - location.offset;
}

bool readZipDirectoryRecord(const ZipReadAt& read, const ZipDirectoryLocation& location, uint64_t entryOffset,
                            ZipDirectoryRecord& record)
{
    record = {};
    if (entryOffset > location.size || location.size - entryOffset < kZipDirectoryRecordSize)
        return false;
    unsigned char fixed[kZipDirectoryRecordSize];
    record.position = location.offset + entryOffset;
    if (!read(record.position, fixed, sizeof fixed) || zipUint32(fixed) != kRecordSignature)
        return false;
    const uint64_t nameSize = zipUint16(fixed + 28);
    const uint64_t extraSize = zipUint16(fixed + 30);
    const uint64_t commentSize = zipUint16(fixed + 32);
    // Three 16-bit lengths add at most 196605 to the fixed 46 bytes, so this sum cannot overflow.
    // The comment is counted to find the next record but is not read.
    const uint64_t recordSize = kZipDirectoryRecordSize + nameSize + extraSize + commentSize;
    if (location.size - entryOffset < recordSize)
        return false;
    record.versionMadeBy = zipUint16(fixed + 4);
    record.flags = zipUint16(fixed + 8);
    record.method = zipUint16(fixed + 10);
    record.crc = zipUint32(fixed + 16);
    record.compressedSize = zipUint32(fixed + 20);
    record.uncompressedSize = zipUint32(fixed + 24);
    record.externalAttributes = zipUint32(fixed + 38);
    record.localHeaderOffset = zipUint32(fixed + 42);
    record.rawName.resize(static_cast<size_t>(nameSize));
    record.extra.resize(static_cast<size_t>(extraSize));
    if ((nameSize > 0 && !read(record.position + kZipDirectoryRecordSize, record.rawName.data(), nameSize)) ||
        (extraSize > 0 &&
         !read(record.position + kZipDirectoryRecordSize + nameSize, record.extra.data(), extraSize)))
        return false;
    // Relative to the directory's start, unlike `position`: a first record with a 5-byte name and
    // no extra field or comment gives 51.
    record.next = entryOffset + recordSize;
    // Has to come last, as it needs both the 32-bit values and the extra field in place.
    return applyZip64Extra(record);
}

}  // namespace Zip
