#include "SmallFileRead.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/descriptors/SlotCloser.h"

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

bool readSmallRegularFile(const fs::path& path, std::uint64_t limit, std::string& out)
{
    out.clear();
    if (path.native().find('\0') != std::string::npos)
        return false;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 1 ||
        static_cast<std::uint64_t>(info.st_size) > limit)
        return false;
    // No link, no wait on a pipe swapped in since the look; the opened file
    // must be the one whose size was taken.
    int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    SlotCloser closer(file);
    struct stat opened {};
    if (file < 0 || ::fstat(file, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino)
        return false;
    FileBuffer bytes;
    int32_t size = 0;
    if (!readAllFromDescriptor(file, bytes, size, limit) || size != info.st_size)
        return false;
    out.assign(bytes.get(), static_cast<std::size_t>(size));
    return true;
}

}  // namespace OnlineUpdate
