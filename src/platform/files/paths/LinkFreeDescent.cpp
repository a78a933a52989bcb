#include "LinkFreeDescent.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos;
}

// One lookup of `names` below `folder` with `flags` that fails on the first
// symbolic link on the way, the last name included. Undecided also where
// the kernel offers no such lookup.
LinkFreeOpen walkWithoutLinks(int folder, const char* names, int flags, int& descriptor)
{
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long opened = ::syscall(SYS_openat2, folder, names, &how, sizeof how);
    if (opened >= 0) {
        descriptor = static_cast<int>(opened);
        return LinkFreeOpen::Opened;
    }
    // A name that does not exist (or lies below a file) ends the walk
    // before any link: nothing below it can lead elsewhere.
    return errno == ENOENT || errno == ENOTDIR ? LinkFreeOpen::Missing : LinkFreeOpen::Undecided;
}

}  // namespace

bool hasPlainNamesOnly(std::string_view text)
{
    if (!text.starts_with('/'))
        return false;
    size_t start = 1;
    while (true) {
        const size_t slash = text.find('/', start);
        const std::string_view name = text.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!isPlainName(name))
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

LinkFreeOpen openLinkFreeDescent(std::string_view root, std::string_view path, int flags, int& descriptor)
{
    descriptor = -1;
    while (root.size() > 1 && root.ends_with('/'))
        root.remove_suffix(1);
    if (root.size() < 2 || !hasPlainNamesOnly(root))
        return LinkFreeOpen::Undecided;
    if (path.size() <= root.size() + 1 || !path.starts_with(root) || path[root.size()] != '/')
        return LinkFreeOpen::Undecided;
    if (!hasPlainNamesOnly(path.substr(root.size())))
        return LinkFreeOpen::Undecided;

    // The common case in one lookup: no link from "/" down to the file, so
    // the root is the folder its text names and the names lie below it.
    std::string text(path);
    if (walkWithoutLinks(AT_FDCWD, text.c_str(), flags, descriptor) == LinkFreeOpen::Opened)
        return LinkFreeOpen::Opened;

    // The root's text and the names below it, cut apart in place.
    text[root.size()] = '\0';
    const char* const names = text.c_str() + root.size() + 1;
    // The root itself may be reached through links: whatever folder it
    // names now is the folder the names below are looked up in.
    const int folder = ::open(text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return LinkFreeOpen::Undecided;
    const LinkFreeOpen result = walkWithoutLinks(folder, names, flags, descriptor);
    ::close(folder);
    return result;
}

bool isLinkFreeDescent(std::string_view root, std::string_view path)
{
    int descriptor = -1;
    const LinkFreeOpen result = openLinkFreeDescent(root, path, O_PATH | O_CLOEXEC, descriptor);
    if (descriptor >= 0)
        ::close(descriptor);
    return result != LinkFreeOpen::Undecided;
}
