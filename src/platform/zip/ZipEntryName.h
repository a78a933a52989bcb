#pragma once

#include "platform/zip/ZipCentralDirectory.h"

#include <cstdint>
#include <string>

namespace Zip {

// The name of the zip entry whose central-directory record stands at
// `entryOffset` within `directory`, read from the archive's own bytes.
// The stored name comes first; unless `flags` carries the UTF-8 flag (bit
// 11), the first Info-ZIP Unicode Path field (id 0x7075, version 1) whose
// CRC-32 equals the stored name's supplies the name instead. False for an
// empty name, a short read, or an extra field whose records run past its
// end. The name is not checked here: callers check it as a path (UTF-8
// included).
bool readZipEntryName(const ZipReadAt& archive, const ZipDirectoryLocation& directory,
                      uint64_t entryOffset, uint16_t flags, std::string& name);

// The same on a record already read.
bool zipEntryNameOfRecord(const ZipDirectoryRecord& record, uint16_t flags, std::string& name);

}  // namespace Zip
