#pragma once

#include "platform/zip/ZipCentralDirectory.h"

#include <cstdint>
#include <string>
#include <string_view>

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

// Whether an entry name could name a file here at all: each "/"-separated
// part at most NAME_MAX (255) bytes and the whole shorter than PATH_MAX
// (4096). A longer name is refused as a name when the archive is read,
// rather than failing its write later like a full disk.
bool fitsPlatformNameLimits(std::string_view name);

}  // namespace Zip
