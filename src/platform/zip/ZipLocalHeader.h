#pragma once

#include "platform/zip/ZipCentralDirectory.h"

#include <cstdint>

// The local header in front of each entry's data repeats what the central
// directory says of it. A reader that trusts one and an unpacker that
// trusts the other would see two different archives, so the packages
// accept an entry only where both agree.

namespace Zip {

inline constexpr uint32_t kZipLocalHeaderSignature = 0x04034b50;
inline constexpr uint64_t kZipLocalHeaderSize = 30;
inline constexpr uint16_t kZipDataDescriptorFlag = 0x0008;  // CRC-32 and sizes follow the data

// The local header of `record` has its signature, the same name (as stored)
// and method, and, unless the sizes follow the data, the same sizes (the
// zip64 ones where it holds them); and the entry's data, at its declared
// compressed size, ends before `directoryOffset`, where the central
// directory starts.
bool localHeaderMatches(const ZipReadAt& read, const ZipDirectoryRecord& record, uint64_t directoryOffset);

}  // namespace Zip
