/*
 * Computes CRC-32 values with zlib, over memory in one call or over a file block by block. The
 * path form opens the file, hands the descriptor to the streaming loop and closes it whatever the
 * outcome.
 */
#include "update/artifacts/Crc32.h"

#include "platform/zip/ZipChunkIo.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

namespace OnlineUpdate {

namespace {
constexpr std::size_t kFileBlockBytes = 262144;
}  // namespace

bool computeCrc32(const std::uint8_t* bytes, std::size_t length, std::uint32_t& crc32)
{
    crc32 = 0;
    if (!bytes && length > 0)
        return false;
    if (length > 0)
        crc32 = static_cast<std::uint32_t>(crc32_z(0, bytes, length));
    return true;
}

bool computeDescriptorCrc32(int descriptor, std::uint32_t& crc32, std::uint64_t& size)
{
    crc32 = 0;
    size = 0;
    std::vector<std::uint8_t> buffer(kFileBlockBytes);
    uLong running = crc32_z(0, nullptr, 0);
    for (;;) {
        // A count of 0 means either the end of the file or a failed read, and only errno tells
        // them apart, so an older error must not linger.
        errno = 0;
        // `size` doubles as the read position, so a short read simply continues where it ended.
        const std::size_t got = Zip::readZipArchiveChunk(descriptor, size, buffer.data(), buffer.size());
        if (got == 0 && errno != 0)
            return false;
        if (got == 0)
            break;
        if (size > UINT64_MAX - got)
            return false;
        size += got;
        running = crc32_z(running, buffer.data(), static_cast<z_size_t>(got));
    }
    crc32 = static_cast<std::uint32_t>(running);
    return true;
}

bool computeFileCrc32(const std::filesystem::path& path, std::uint32_t& crc32, std::uint64_t& size)
{
    crc32 = 0;
    size = 0;
    int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool computed = computeDescriptorCrc32(file, crc32, size);
    ::close(file);
    if (!computed)
        crc32 = 0;
    return computed;
}

}  // namespace OnlineUpdate
