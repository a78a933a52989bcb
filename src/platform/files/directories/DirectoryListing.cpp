/*
 * Enumerates directories in two ways: by descriptor, giving sorted names of any kind of entry, and
 * through a collector that a caller feeds entry by entry and that keeps regular files only. The
 * tree check builds on the first, opening each name relative to its parent's descriptor and
 * descending until something is neither a plain file nor a directory.
 */
#include "DirectoryListing.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/routing/ResourceKey.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isListedName(const char* name)
{
    return name && name[0] != '\0' && std::string_view(name) != "." && std::string_view(name) != "..";
}

// Reads the entries of an open stream; false on a read error.
bool readNames(DIR* stream, uint64_t limit, std::vector<std::string>& names, bool& overflow)
{
    ::rewinddir(stream);
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (!entry)
            return errno == 0;
        if (!isListedName(entry->d_name))
            continue;
        // The test comes before the name is added, so exactly limit entries still pass: with limit
        // 2, a third entry sets overflow and two names remain.
        if (limit > 0 && names.size() >= limit) {
            overflow = true;
            return true;
        }
        names.emplace_back(entry->d_name);
    }
}

}  // namespace

std::vector<std::string> listDirectoryEntries(int anchorSlot, bool* ok, uint64_t limit, bool* overflow)
{
    if (ok)
        *ok = false;
    if (overflow)
        *overflow = false;
    if (anchorSlot < 0)
        return {};
    // A stream of its own, so the anchor's descriptor stays open for the caller.
    const int duplicate = ::dup(anchorSlot);
    if (duplicate < 0)
        return {};
    // From here the stream owns the duplicate and closedir closes it; only when fdopendir fails
    // must it be closed by hand.
    DIR* stream = ::fdopendir(duplicate);
    if (!stream) {
        ::close(duplicate);
        return {};
    }
    std::vector<std::string> names;
    bool overflowed = false;
    // A duplicated descriptor shares its read position with the original, which is why readNames
    // rewinds first; a second listing of the same anchor would otherwise start where the last one
    // ended.
    const bool readAll = readNames(stream, limit, names, overflowed);
    ::closedir(stream);
    if (!readAll)
        return {};
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (ok)
        *ok = true;
    // An overflow still reports ok with a shortened list, so a caller that sets a limit has to
    // look at both flags.
    if (overflow)
        *overflow = overflowed;
    return names;
}

bool isPlainTreeAt(int directorySlot)
{
    bool listed = false;
    const std::vector<std::string> names = listDirectoryEntries(directorySlot, &listed);
    if (!listed)
        return false;
    for (const std::string& name : names) {
        int child = -1;
        if (openChildFile(directorySlot, name, FileAccess::ReadOnly, false, false, child)) {
            ::close(child);
            continue;
        }
        // Links, pipes and hard-linked files fail both opens, and one such entry makes the whole
        // tree not plain.
        if (!openChildDirectory(directorySlot, name, false, child))
            return false;
        const bool plain = isPlainTreeAt(child);
        ::close(child);
        if (!plain)
            return false;
    }
    return true;
}

DirectoryEnumeration collectDirectoryFileEntry(DirectoryFileCollector* collector, const char* directoryName,
                                               const char* entryName)
{
    if (!collector || !isListedName(entryName))
        return DirectoryEnumeration::Continue;
    if (collector->limit > 0 && collector->count >= collector->limit) {
        collector->overflow = true;
        return DirectoryEnumeration::Stop;
    }
    // Entries are counted before their kind is known: with limit 3, three subdirectories use it up
    // and a file after them stops the listing.
    ++collector->count;
    const std::string path = joinRootPath(directoryName ? directoryName : "", entryName);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        collector->names.emplace_back(entryName);
    return DirectoryEnumeration::Continue;
}
