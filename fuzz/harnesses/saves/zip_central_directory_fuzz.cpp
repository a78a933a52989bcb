// The central-directory reader of save packages, on any bytes as the
// archive: the directory it finds must lie inside the archive, and every
// record it reads must lie inside the directory, with the name and extra
// field it declares, each record after the one before.
// fuzz-links: veskara_save
#include "FuzzSupport.h"
#include "save/package/ZipCentralDirectory.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SavePackage::ZipReadAt read = [data, size](uint64_t offset, void* out, std::size_t length) {
        if (offset > size || size - offset < length)
            return false;
        std::memcpy(out, data + offset, length);
        return true;
    };
    SavePackage::ZipDirectoryLocation location;
    if (!SavePackage::findZipCentralDirectory(read, size, location))
        return 0;
    FUZZ_REQUIRE(location.offset <= size && location.size <= size - location.offset);

    uint64_t offset = 0;
    for (uint64_t index = 0; index < location.entries && index < 100000; ++index) {
        SavePackage::ZipDirectoryRecord record;
        if (!SavePackage::readZipDirectoryRecord(read, location, offset, record))
            break;
        FUZZ_REQUIRE(record.position == location.offset + offset);
        FUZZ_REQUIRE(record.next > offset && record.next <= location.size);
        FUZZ_REQUIRE(record.next - offset >= SavePackage::kZipDirectoryRecordSize + record.rawName.size() +
                                                 record.extra.size());
        FUZZ_REQUIRE(std::memcmp(data + record.position + SavePackage::kZipDirectoryRecordSize,
                                 record.rawName.data(), record.rawName.size()) == 0);
        offset = record.next;
    }
    return 0;
}
