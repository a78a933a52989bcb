/*
 * Works out an entry's name from its central-directory record, and separately tests a name against
 * the platform's length limits. readZipEntryName reads the record and hands it to
 * zipEntryNameOfRecord, which starts from the stored name and may replace it from the extra field.
 */
#include "platform/zip/ZipEntryName.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace Zip {

bool zipEntryNameOfRecord(const ZipDirectoryRecord& record, uint16_t flags, std::string& name)
{
    name.clear();
    if (record.rawName.empty())
        return false;
    name = record.rawName;
    if (flags & kZipUtf8NameFlag)
        return true;
    const auto* extra = reinterpret_cast<const unsigned char*>(record.extra.data());
    const size_t size = record.extra.size();
    bool replaced = false;
    for (size_t at = 0; at < size;) {
        if (size - at < 4)
            return false;
        const uint16_t id = zipUint16(extra + at);
        const uint16_t length = zipUint16(extra + at + 2);
        if (size - at - 4 < length)
            return false;
        const unsigned char* data = extra + at + 4;
        // The data is a version byte, four CRC bytes and then the name, so a length of 9 leaves a
        // 4-byte name.
        if (!replaced && id == kZipUnicodePathField && length > 4 && data[0] == 1) {
            const uint32_t stored = zipUint32(data + 1);
            const uLong actual = crc32_z(0, reinterpret_cast<const Bytef*>(record.rawName.data()),
                                         record.rawName.size());
            if (stored == actual) {
                name.assign(reinterpret_cast<const char*>(data + 5), length - 5u);
                replaced = true;
            }
        }
        // The walk goes on after a match, so a later record that overruns the field still fails
        // the whole name.
        at += 4 + static_cast<size_t>(length);
    }
    return true;
}

bool readZipEntryName(const ZipReadAt& archive, const ZipDirectoryLocation& directory,
                      uint64_t entryOffset, uint16_t flags, std::string& name)
{
    name.clear();
    ZipDirectoryRecord record;
    return readZipDirectoryRecord(archive, directory, entryOffset, record) &&
           zipEntryNameOfRecord(record, flags, name) && !name.empty();
}

bool fitsPlatformNameLimits(std::string_view name)
{
    if (name.size() >= PATH_MAX)
        return false;
    // For "a/bc" the parts run 0 to 1 and 2 to 4, then start becomes 5 and the loop ends.
    for (size_t start = 0; start <= name.size();) {
        const size_t slash = std::min(name.find('/', start), name.size());
        if (slash - start > NAME_MAX)
            return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace Zip
