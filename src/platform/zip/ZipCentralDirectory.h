#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The central directory of a zip archive, read straight from the archive's
// bytes. The zip library answers most questions about an archive, but not
// the ones the packages need beside it: an entry's general-purpose flags,
// the system that made it, its name exactly as stored and its extra field
// as written (the library applies a Unicode name field by its own rules),
// and where each record lies so that an export can set its entries' times. Every size
// and offset read here is checked against the archive before it is used.

namespace Zip {

// Reads exactly `size` bytes at `offset`; false on an error or a short read.
using ZipReadAt = std::function<bool(uint64_t offset, void* out, size_t size)>;

// A reader on an open descriptor, by position (readZipArchiveChunk).
ZipReadAt zipReaderOnDescriptor(int descriptor);

struct ZipDirectoryLocation {
    uint64_t offset = 0;   // file offset of the first record
    uint64_t size = 0;     // bytes of all records
    uint64_t entries = 0;  // the record count the archive declares
};

// One central-directory record. Sizes and the local header offset already
// hold the zip64 values where the record carries them.
struct ZipDirectoryRecord {
    uint64_t position = 0;  // file offset of the record
    uint64_t next = 0;      // offset of the following record within the directory
    uint16_t versionMadeBy = 0;  // the high byte names the system: 3 is Unix
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint64_t localHeaderOffset = 0;
    uint32_t externalAttributes = 0;
    std::string rawName;
    std::string extra;
};

inline constexpr size_t kZipDirectoryRecordSize = 46;
inline constexpr uint16_t kZipUtf8NameFlag = 0x0800;
// Extra field ids: the zip64 sizes and offset, and an Info-ZIP Unicode Path.
inline constexpr uint16_t kZip64ExtraField = 0x0001;
inline constexpr uint16_t kZipUnicodePathField = 0x7075;

// Finds the end-of-central-directory record in the last 64 KiB and 22
// bytes (the zip64 one when a locator points at it) and checks that the
// directory lies inside the archive before it.
bool findZipCentralDirectory(const ZipReadAt& read, uint64_t archiveSize, ZipDirectoryLocation& location);

// Reads the record at `entryOffset` within the directory; false when it is
// no record or runs past the directory's end.
bool readZipDirectoryRecord(const ZipReadAt& read, const ZipDirectoryLocation& location, uint64_t entryOffset,
                            ZipDirectoryRecord& record);

// The data of the first field `id` of an extra field (a run of records of a
// 16-bit id, a 16-bit size and that many bytes). False when there is none;
// `malformed` is then set if a record ran past the end first.
bool findZipExtraField(std::string_view extra, uint16_t id, std::string_view& data, bool& malformed);

// The Unix file type an entry's external attributes carry in their high 16
// bits (S_IFMT), 0 for none.
inline constexpr uint32_t kZipUnixDirectory = 0040000;
inline constexpr uint32_t kZipUnixRegularFile = 0100000;
inline uint32_t zipUnixFileType(const ZipDirectoryRecord& record)
{
    return (record.externalAttributes >> 16) & 0170000;
}

// Little-endian values of a byte buffer.
inline uint16_t zipUint16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline uint32_t zipUint32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
inline uint64_t zipUint64(const unsigned char* bytes)
{
    return static_cast<uint64_t>(zipUint32(bytes)) | (static_cast<uint64_t>(zipUint32(bytes + 4)) << 32);
}

}  // namespace Zip
