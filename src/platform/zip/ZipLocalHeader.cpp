/*
 * Compares one central directory record with the local header it points to, using positioned reads
 * only. Bounds are checked first, then method and name, and last the sizes, which are skipped when
 * the flags say they follow the data. A 32-bit size of all ones is first replaced by its zip64
 * value from the extra field.
 */
#include "platform/zip/ZipLocalHeader.h"

#include <string>

namespace Zip {

namespace {

constexpr uint32_t kZip64Marker = 0xffffffffu;

// The zip64 sizes of a local extra field: uncompressed then compressed,
// each present where its 32-bit field is all ones.
bool readLocalZip64Sizes(const std::string& extra, uint64_t& uncompressed, uint64_t& compressed)
{
    std::string_view data;
    bool malformed = false;
    // With no zip64 field the sizes stand as they are, but one still at the marker has no real
    // value and fails, as does a malformed extra field.
    if (!findZipExtraField(extra, kZip64ExtraField, data, malformed))
        return !malformed && uncompressed != kZip64Marker && compressed != kZip64Marker;
    size_t used = 0;
    for (uint64_t* field : {&uncompressed, &compressed}) {
        // A size that is not at the marker takes no bytes in the field. If only the compressed
        // size is at the marker, it is read from bytes 0 to 7.
        if (*field != kZip64Marker)
            continue;
        if (used + 8 > data.size())
            return false;
        *field = zipUint64(reinterpret_cast<const unsigned char*>(data.data()) + used);
        used += 8;
    }
    return true;
}

}  // namespace

bool localHeaderMatches(const ZipReadAt& read, const ZipDirectoryRecord& record, uint64_t directoryOffset)
{
    unsigned char fixed[kZipLocalHeaderSize];
    // The first test keeps the subtraction in the second from wrapping below zero. With the
    // directory at 1000, a header may start at 970 at the latest.
    if (record.localHeaderOffset > directoryOffset ||
        directoryOffset - record.localHeaderOffset < kZipLocalHeaderSize ||
        !read(record.localHeaderOffset, fixed, sizeof fixed) || zipUint32(fixed) != kZipLocalHeaderSignature)
        return false;
    const uint16_t flags = zipUint16(fixed + 6);
    const uint64_t nameSize = zipUint16(fixed + 26);
    const uint64_t extraSize = zipUint16(fixed + 28);
    const uint64_t dataStart = record.localHeaderOffset + kZipLocalHeaderSize + nameSize + extraSize;
    // The size is compared with the room left and not added to the start, so a huge declared size
    // cannot overflow. With data from 900 and the directory at 1000, 100 bytes pass and 101 fail.
    if (dataStart > directoryOffset || record.compressedSize > directoryOffset - dataStart)
        return false;
    if (zipUint16(fixed + 8) != record.method || nameSize != record.rawName.size())
        return false;
    std::string name(static_cast<size_t>(nameSize), '\0');
    std::string extra(static_cast<size_t>(extraSize), '\0');
    if ((nameSize > 0 && !read(record.localHeaderOffset + kZipLocalHeaderSize, name.data(), name.size())) ||
        (extraSize > 0 && !read(record.localHeaderOffset + kZipLocalHeaderSize + nameSize, extra.data(), extra.size())))
        return false;
    if (name != record.rawName)
        return false;
    // The sizes in this header are not compared in this case; the bounds, method and name above
    // still had to match.
    if (flags & kZipDataDescriptorFlag)
        return true;
    uint64_t compressed = zipUint32(fixed + 18);
    uint64_t uncompressed = zipUint32(fixed + 22);
    return readLocalZip64Sizes(extra, uncompressed, compressed) && compressed == record.compressedSize &&
           uncompressed == record.uncompressedSize;
}

}  // namespace Zip
