#include "LinkFreeDescent.h"

#include <cerrno>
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

// Every name between the slashes of an absolute text is plain.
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

// One lookup of `names` below `folder` that fails on the first symbolic
// link on the way, the last name included. False also where the kernel
// offers no such lookup.
bool walksWithoutLinks(int folder, const char* names)
{
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long opened = ::syscall(SYS_openat2, folder, names, &how, sizeof how);
    if (opened >= 0) {
        ::close(static_cast<int>(opened));
        return true;
    }
    // A name that does not exist (or lies below a file) ends the walk
    // before any link: nothing below it can lead elsewhere.
    return errno == ENOENT || errno == ENOTDIR;
}

}  // namespace

bool isLinkFreeDescent(std::string_view root, std::string_view path)
{
    while (root.size() > 1 && root.ends_with('/'))
        root.remove_suffix(1);
    if (root.size() < 2 || !hasPlainNamesOnly(root))
        return false;
    if (path.size() <= root.size() + 1 || !path.starts_with(root) || path[root.size()] != '/')
        return false;
    if (!hasPlainNamesOnly(path.substr(root.size())))
        return false;

    // The root's text and the names below it, cut apart in place.
    std::string text(path);
    text[root.size()] = '\0';
    const char* const names = text.c_str() + root.size() + 1;
    // The root itself may be reached through links: whatever folder it
    // names now is the folder the names below are looked up in.
    const int folder = ::open(text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool linkFree = walksWithoutLinks(folder, names);
    ::close(folder);
    return linkFree;
}
