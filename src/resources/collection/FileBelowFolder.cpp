#include "FileBelowFolder.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kReadPiece = 65536;

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An empty name, a NUL byte, a drive prefix, an absolute name or a ".."
// segment could reach a file outside the folder.
bool isValidRelativeName(std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    std::replace(name.begin(), name.end(), '\\', '/');
    if ((name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') || name.front() == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

class DescriptorCloser {
public:
    explicit DescriptorCloser(int descriptor) : descriptor_(descriptor) {}
    ~DescriptorCloser()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    DescriptorCloser(const DescriptorCloser&) = delete;
    DescriptorCloser& operator=(const DescriptorCloser&) = delete;

private:
    int descriptor_;
};

// One read of up to `count` bytes; -1 on an error other than an interruption.
ssize_t readSome(int descriptor, char* into, size_t count)
{
    for (;;) {
        const ssize_t got = ::read(descriptor, into, count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// A file that reports its size: exactly that many bytes.
FileBelowFolder readKnownSize(int descriptor, uint64_t size)
{
    FileBelowFolder result;
    if (size > kFileBelowFolderLimit) {
        result.status = FileBelowFolderStatus::TooLarge;
        return result;
    }
    std::vector<char> bytes(static_cast<size_t>(size));
    size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t got = readSome(descriptor, bytes.data() + total, bytes.size() - total);
        if (got <= 0)
            return result;  // a short read: unreadable, no bytes
        total += static_cast<size_t>(got);
    }
    result.status = FileBelowFolderStatus::Read;
    result.bytes = std::move(bytes);
    return result;
}

// A file that reports no size: pieces until the end, never past the cap.
FileBelowFolder readUnknownSize(int descriptor)
{
    FileBelowFolder result;
    std::vector<char> bytes;
    char piece[kReadPiece];
    for (;;) {
        const ssize_t got = readSome(descriptor, piece, sizeof piece);
        if (got < 0)
            return result;
        if (got == 0)
            break;
        if (bytes.size() + static_cast<size_t>(got) > kFileBelowFolderLimit) {
            result.status = FileBelowFolderStatus::TooLarge;
            return result;
        }
        bytes.insert(bytes.end(), piece, piece + got);
    }
    result.status = FileBelowFolderStatus::Read;
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace

FileBelowFolder readFileBelowFolder(const fs::path& folder, std::string_view name)
{
    FileBelowFolder result;
    try {
        std::string relative(name);
        const std::string folderText = folder.generic_string();
        if (!isValidRelativeName(relative) || folderText.find('\0') != std::string::npos) {
            result.status = FileBelowFolderStatus::InvalidName;
            return result;
        }
        const std::string path = (folder / relative).lexically_normal().string();
        if (path.empty()) {
            result.status = FileBelowFolderStatus::InvalidName;
            return result;
        }
        // Non-blocking, so that a pipe put in the file's place cannot stall
        // the open; anything but a regular file is then refused.
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            struct stat info {};
            result.status = ::stat(path.c_str(), &info) == 0 ? FileBelowFolderStatus::Unreadable
                                                              : FileBelowFolderStatus::Missing;
            return result;
        }
        DescriptorCloser closer(descriptor);
        struct stat info {};
        if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
            return result;
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
            return result;
        return info.st_size > 0 ? readKnownSize(descriptor, static_cast<uint64_t>(info.st_size))
                                : readUnknownSize(descriptor);
    } catch (const std::exception&) {
        // No memory for the path or the bytes: unreadable.
        return FileBelowFolder{};
    }
}
