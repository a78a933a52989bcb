/*
 * Walks a relative path one component at a time, holding a descriptor for the level reached and
 * opening or making the next level from it. createDirectoryChain opens the base, hands it to
 * openDirectoryChainAt and closes the folder it gets back. In the chain functions a false result
 * with a cleared error means an entry of the wrong kind; openRealDirectory reports the errno as it
 * is.
 */
#include "update/trees/DirectoryChain.h"

#include "platform/files/descriptors/SlotCloser.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// O_NOFOLLOW guards only the last component of a path, which is enough for openat here because
// each call gets a single name.
constexpr int kDirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

std::error_code errnoCode(int value)
{
    return {value, std::generic_category()};
}

// ELOOP: a link; ENOTDIR: a file or anything else that is no directory.
bool isWrongKind(int value)
{
    return value == ELOOP || value == ENOTDIR;
}

// Opens the child `name` of `parent` as a real directory, making it when
// it is missing.
bool openOrMakeLevel(int parent, const std::string& name, std::error_code& error, int& slot)
{
    slot = ::openat(parent, name.c_str(), kDirectoryOpenFlags);
    if (slot >= 0)
        return true;
    if (errno != ENOENT) {
        error = isWrongKind(errno) ? std::error_code() : errnoCode(errno);
        return false;
    }
    if (::mkdirat(parent, name.c_str(), 0777) != 0) {
        // Something appeared meanwhile: not made by this call, so not trusted.
        error = errno == EEXIST ? std::error_code() : errnoCode(errno);
        return false;
    }
    // The new folder is opened with the same flags, so if a link replaced it after mkdirat the
    // open still fails.
    slot = ::openat(parent, name.c_str(), kDirectoryOpenFlags);
    if (slot >= 0)
        return true;
    error = isWrongKind(errno) ? std::error_code() : errnoCode(errno);
    return false;
}

}  // namespace

bool openRealDirectory(const fs::path& path, std::error_code& error, int& slot)
{
    error.clear();
    slot = ::open(path.c_str(), kDirectoryOpenFlags);
    if (slot >= 0)
        return true;
    error = errnoCode(errno);
    return false;
}

bool openDirectoryChainAt(int baseSlot, const fs::path& relative, std::error_code& error, int& slot)
{
    error.clear();
    slot = -1;
    if (relative.has_root_path()) {
        error = errnoCode(EINVAL);
        return false;
    }
    // A duplicate, so that the loop can close each level it leaves while the caller's baseSlot
    // stays open.
    int current = ::fcntl(baseSlot, F_DUPFD_CLOEXEC, 0);
    if (current < 0) {
        error = errnoCode(errno);
        return false;
    }
    SlotCloser closeCurrent(current);
    for (const fs::path& component : relative) {
        const std::string name = component.string();
        // A trailing slash gives an empty last component: "a/b/" walks a, then b, then skips the
        // rest.
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            error = errnoCode(EINVAL);
            return false;
        }
        int next = -1;
        if (!openOrMakeLevel(current, name, error, next))
            return false;
        ::close(current);
        current = next;
    }
    slot = current;
    // The descriptor now belongs to the caller; -1 keeps closeCurrent from closing it.
    current = -1;
    return true;
}

bool createDirectoryChain(const fs::path& base, const fs::path& relative, std::error_code& error)
{
    error.clear();
    if (relative.empty())
        return true;
    int baseSlot = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    SlotCloser closeBase(baseSlot);
    if (baseSlot < 0) {
        error = errnoCode(errno);
        return false;
    }
    int last = -1;
    SlotCloser closeLast(last);
    return openDirectoryChainAt(baseSlot, relative, error, last);
}

}  // namespace OnlineUpdate
