#include "update/artifacts/Crc32.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

namespace OnlineUpdate {

namespace {
constexpr std::size_t kFileBlockBytes = 262144;

// Closes the descriptor on every way out.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }

    // Bytes read into `buffer`: 0 at the end, -1 on an error.
    ssize_t read(std::vector<std::uint8_t>& buffer) const
    {
        while (true) {
            const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int descriptor_;
};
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

bool computeFileCrc32(const std::filesystem::path& path, std::uint32_t& crc32, std::uint64_t& size)
{
    crc32 = 0;
    size = 0;
    const ReadOnlyFile file(path);
    if (!file.isOpen())
        return false;
    std::vector<std::uint8_t> buffer(kFileBlockBytes);
    uLong running = crc32_z(0, nullptr, 0);
    while (true) {
        const ssize_t got = file.read(buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        const auto length = static_cast<std::uint64_t>(got);
        if (size > UINT64_MAX - length)
            return false;
        size += length;
        running = crc32_z(running, buffer.data(), static_cast<z_size_t>(length));
    }
    crc32 = static_cast<std::uint32_t>(running);
    return true;
}

}  // namespace OnlineUpdate
