#include "LinkFreeDescent.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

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

    // Each prefix is queried in place, cut off by a terminator at its end.
    std::string text(path);
    struct stat info {};
    text[root.size()] = '\0';
    // The root itself may be reached through links: whatever folder it
    // names now is the folder the names below are looked up in.
    if (::stat(text.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    text[root.size()] = '/';
    size_t end = root.size();
    while (end != std::string::npos) {
        end = text.find('/', end + 1);
        if (end != std::string::npos)
            text[end] = '\0';
        if (::lstat(text.c_str(), &info) != 0)
            // The rest does not exist: nothing below it can lead elsewhere.
            return errno == ENOENT || errno == ENOTDIR;
        if (S_ISLNK(info.st_mode))
            return false;
        if (end != std::string::npos)
            text[end] = '/';
    }
    return true;
}
