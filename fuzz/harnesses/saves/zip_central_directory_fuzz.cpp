// The central-directory reader of zip packages, on any bytes as the
// archive: the directory it finds must lie inside the archive, and every
// record it reads must lie inside the directory, with the name and extra
// field it declares, each record after the one before.
// fuzz-links: veskara_platform
#include "FuzzSupport.h"
#include "platform/zip/ZipCentralDirectory.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Zip::ZipReadAt read = [data, size](uint64_t offset, void* out, std::size_t length) {
        if (offset > size || size - offset < length)
            return false;
        std::memcpy(out, data + offset, length);
        return true;
    };
    Zip::ZipDirectoryLocation location;
    if (!Zip::findZipCentralDirectory(read, size, location))
        return 0;
    FUZZ_REQUIRE(location.offset <= size && location.size <= size - location.offset);

    uint64_t offset = 0;
    for (uint64_t index = 0; index < location.entries && index < 100000; ++index) {
        Zip::ZipDirectoryRecord record;
        if (!Zip::readZipDirectoryRecord(read, location, offset, record))
            break;
        FUZZ_REQUIRE(record.position == location.offset + offset);
        FUZZ_REQUIRE(record.next > offset && record.next <= location.size);
        FUZZ_REQUIRE(record.next - offset >= Zip::kZipDirectoryRecordSize + record.rawName.size() +
                                                 record.extra.size());
        FUZZ_REQUIRE(std::memcmp(data + record.position + Zip::kZipDirectoryRecordSize,
                                 record.rawName.data(), record.rawName.size()) == 0);
        offset = record.next;
    }
    return 0;
}
