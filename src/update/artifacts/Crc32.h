#pragma once

// The CRC-32 that identifies every downloadable archive (the one of zlib,
// gzip, PNG and ZIP: "123456789" gives cbf43926), over a buffer or a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace OnlineUpdate {

// False for a null buffer with a non-zero length; an empty buffer gives 0.
// `crc32` is 0 unless the result is true.
bool computeCrc32(const std::uint8_t* bytes, std::size_t length, std::uint32_t& crc32);

// The CRC-32 and the byte count of a file, streamed through one 256 KiB
// buffer, so archives of many gigabytes are checked in constant memory.
// False when the file cannot be opened or read (a folder cannot); `crc32`
// is then 0 and `size` holds the bytes counted before the failure.
bool computeFileCrc32(const std::filesystem::path& path, std::uint32_t& crc32, std::uint64_t& size);

// The same over the whole of an open file, read by position from its start
// (the descriptor's offset is left alone), so a package opened and checked
// once is the very file measured.
bool computeDescriptorCrc32(int descriptor, std::uint32_t& crc32, std::uint64_t& size);

}  // namespace OnlineUpdate
