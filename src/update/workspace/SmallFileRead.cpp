#include "SmallFileRead.h"

#include "platform/files/descriptors/SlotCloser.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// Reads until the end of the file; one byte more than `size` is asked for,
// so that a file that grew after its size was taken is seen.
bool readExactly(int file, std::size_t size, std::string& out)
{
    out.resize(size + 1);
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(file, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (done != size)
        return false;
    out.resize(size);
    return true;
}

}  // namespace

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
    if (!readExactly(file, static_cast<std::size_t>(info.st_size), out)) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace OnlineUpdate
