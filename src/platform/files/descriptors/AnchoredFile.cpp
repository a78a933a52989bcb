/*
 * Opens, inspects, reads and writes files and directories through POSIX descriptors, naming a
 * child by one path component below an already open directory. Functions that hand back a
 * descriptor first close whatever the caller's slot held, and fill it only once the opened object
 * has passed its checks, so a failure leaves -1 there. Types and identities are taken from the
 * open descriptor, because a name can point to something else a moment later.
 * writeChildFileChecked combines these steps and asks the caller's check again between them.
 */
#include "AnchoredFile.h"

#include "platform/files/writing/DescriptorWrite.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The slot must own its descriptor or be negative, since the descriptor is closed here.
void emptySlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
}

// One path component: a name holding "/" would let the system follow links
// in the middle of it, and a NUL byte would silently shorten it.
bool isSingleComponent(std::string_view leaf)
{
    return !leaf.empty() && leaf.find('/') == std::string_view::npos && leaf.find('\0') == std::string_view::npos;
}

// "." and ".." are single components too, but would open the anchor itself or its parent.
bool isOpenableLeaf(std::string_view leaf)
{
    return isSingleComponent(leaf) && leaf != "." && leaf != "..";
}

FileIdentity identityFromStat(const struct stat& info)
{
    FileIdentity identity;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.fileIdHigh = 0;
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.linkCount = static_cast<uint64_t>(info.st_nlink);
    identity.valid = true;
    return identity;
}

// Must directly follow the stat call, as it reads errno. Other errors, and entries such as links
// or pipes, keep the default kind and carry no identity.
PathStatus statusFromQuery(int result, const struct stat& info)
{
    PathStatus status;
    if (result != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            status.kind = PathKind::Missing;
        return status;
    }
    if (S_ISDIR(info.st_mode))
        status.kind = PathKind::Directory;
    else if (S_ISREG(info.st_mode))
        status.kind = PathKind::RegularFile;
    else
        return status;
    status.identity = identityFromStat(info);
    status.linkCount = status.identity.linkCount;
    return status;
}

// O_NOFOLLOW guards only the last component of a path; links in earlier components are still
// followed.
constexpr int kDirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes the child `name` only while it is still the file we created.
void removeCreatedFile(int anchorSlot, const std::string& name, const FileIdentity& created)
{
    struct stat info {};
    if (::fstatat(anchorSlot, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        identitiesMatch(identityFromStat(info), created))
        ::unlinkat(anchorSlot, name.c_str(), 0);
}

}  // namespace

// Uses lstat, so a link is judged as itself and is never reported as the file or directory it
// points to.
PathStatus queryPathStatus(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return {};
    struct stat info {};
    const int result = ::lstat(path.c_str(), &info);
    return statusFromQuery(result, info);
}

// Unlike the open functions this accepts "." and "..", so the anchor itself can be queried. The
// status word is always 0 here.
PathStatus queryStatusAt(int anchorSlot, std::string_view leaf, int32_t* statusWord)
{
    if (statusWord)
        *statusWord = 0;
    // A negative anchor must stop here: AT_FDCWD is negative, and the system would take it as the
    // current directory.
    if (anchorSlot < 0 || !isSingleComponent(leaf))
        return {};
    struct stat info {};
    const int result = ::fstatat(anchorSlot, std::string(leaf).c_str(), &info, AT_SYMLINK_NOFOLLOW);
    return statusFromQuery(result, info);
}

bool directoryIdentityOfPath(const std::string& path, FileIdentity& identity)
{
    identity = {};
    const PathStatus status = queryPathStatus(path);
    if (status.kind != PathKind::Directory)
        return false;
    identity = status.identity;
    return true;
}

// Succeeds only for the requested type, a directory or a regular file. On failure the identity and
// link count are already cleared.
bool identityOfDescriptor(int descriptor, bool expectDirectory, FileIdentity& identity, uint64_t* linkCount)
{
    identity = {};
    if (linkCount)
        *linkCount = 0;
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        return false;
    if (expectDirectory ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return false;
    identity = identityFromStat(info);
    if (linkCount)
        *linkCount = identity.linkCount;
    return true;
}

// The path is opened first and the identity then read from the descriptor, so a directory swapped
// in under the same path is detected and closed again.
bool openDirectoryMatching(const std::string& path, const FileIdentity& expected, int& slot)
{
    emptySlot(slot);
    if (!expected.valid || path.empty() || path.find('\0') != std::string::npos)
        return false;
    const int descriptor = ::open(path.c_str(), kDirectoryOpenFlags);
    FileIdentity actual;
    if (!identityOfDescriptor(descriptor, true, actual) || !identitiesMatch(actual, expected)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    slot = descriptor;
    return true;
}

// `descriptor` must not be the one held in `slot`, which is closed before the duplication.
bool duplicateDirectoryDescriptor(int descriptor, int& slot)
{
    emptySlot(slot);
    if (descriptor < 0)
        return false;
    const int duplicate = ::dup(descriptor);
    FileIdentity identity;
    if (!identityOfDescriptor(duplicate, true, identity)) {
        if (duplicate >= 0)
            ::close(duplicate);
        return false;
    }
    slot = duplicate;
    return true;
}

// When walking down a tree, use separate variables for parent and child: `slot` is closed first,
// so passing the anchor's own variable would close the anchor.
bool openChildDirectory(int anchorSlot, std::string_view leaf, bool create, int& slot, bool* created)
{
    emptySlot(slot);
    if (created)
        *created = false;
    if (anchorSlot < 0 || !isOpenableLeaf(leaf))
        return false;
    const std::string name(leaf);
    int descriptor = ::openat(anchorSlot, name.c_str(), kDirectoryOpenFlags);
    // Only a missing entry is created. If another process makes the directory between the two
    // calls, mkdirat fails and so does this function.
    if (descriptor < 0 && create && errno == ENOENT) {
        if (::mkdirat(anchorSlot, name.c_str(), 0700) != 0)
            return false;
        if (created)
            *created = true;
        descriptor = ::openat(anchorSlot, name.c_str(), kDirectoryOpenFlags);
    }
    FileIdentity identity;
    if (!identityOfDescriptor(descriptor, true, identity)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    slot = descriptor;
    return true;
}

// Opens a regular file with exactly one link below the anchor. With `create` a missing one is
// made, readable and writable by the owner only.
bool openChildFile(int anchorSlot, std::string_view leaf, FileAccess access, bool append, bool create, int& slot,
                   bool* created, FileIdentity* identity)
{
    emptySlot(slot);
    if (created)
        *created = false;
    if (identity)
        *identity = {};
    if (anchorSlot < 0 || !isOpenableLeaf(leaf))
        return false;
    const std::string name(leaf);

    // Opening a pipe waits for its other end and opening a device can act on
    // it, so anything but a regular file is refused before it is opened. The
    // non-blocking flag covers an entry swapped in between the two calls.
    struct stat existing {};
    // A failed query is not an error yet: the entry may simply be missing, and the open below
    // decides that.
    if (::fstatat(anchorSlot, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(existing.st_mode))
        return false;
    int flags = (access == FileAccess::ReadOnly ? O_RDONLY : O_WRONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK |
                O_NOCTTY;
    if (append)
        flags |= O_APPEND;
    int descriptor = ::openat(anchorSlot, name.c_str(), flags);
    bool madeHere = false;
    if (descriptor < 0 && create && errno == ENOENT) {
        // O_EXCL makes success proof that this call created the file, which `created` promises and
        // the cleanup after a failed write relies on.
        descriptor = ::openat(anchorSlot, name.c_str(), flags | O_CREAT | O_EXCL, 0600);
        madeHere = descriptor >= 0;
    }
    if (created)
        *created = madeHere;
    if (descriptor < 0)
        return false;

    FileIdentity opened;
    uint64_t links = 0;
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    // A second hard link would make the same content reachable under another name, so such a file
    // is refused. The non-blocking flag has done its work once the type is known and is cleared,
    // while the other status flags, such as append, stay.
    if (!identityOfDescriptor(descriptor, false, opened, &links) || links != 1 || statusFlags < 0 ||
        ::fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return false;
    }
    slot = descriptor;
    if (identity)
        *identity = opened;
    return true;
}

// Reads the whole file from its start, wherever the offset stood, and leaves the buffer null and
// the size 0 on failure.
bool readAllFromDescriptor(int slot, std::unique_ptr<char[]>& buffer, int32_t& size, uint64_t limit)
{
    buffer.reset();
    size = 0;
    if (slot < 0)
        return false;
    struct stat info {};
    if (::fstat(slot, &info) != 0 || info.st_size < 0 || ::lseek(slot, 0, SEEK_SET) != 0)
        return false;
    // The cap also protects the narrowing to int32_t at the end, so the constant must stay within
    // that type's range.
    const uint64_t cap = std::min(limit, kLargestWholeFileRead);
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    if (fileSize > cap)
        return false;

    const auto length = static_cast<size_t>(fileSize);
    // The extra zeroed byte terminates the data as a C string and is not counted in `size`; an
    // empty file yields a one-byte buffer and success.
    std::unique_ptr<char[]> data(new (std::nothrow) char[length + 1]());
    if (!data)
        return false;
    size_t done = 0;
    while (done < length) {
        const ssize_t count = ::read(slot, data.get() + done, length - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A zero count before `length` means the file shrank after its size was taken, so the
        // partial content is discarded.
        if (count <= 0)
            return false;
        done += static_cast<size_t>(count);
    }
    buffer = std::move(data);
    size = static_cast<int32_t>(length);
    return true;
}

// Calls `check` up to three times: before the open, after it, and after the write. An empty check
// refuses the write.
bool writeChildFileChecked(int anchorSlot, std::string_view leaf, const AnchorCheck& check, const char* data,
                           int32_t size, bool append, FileIdentity* identity)
{
    if (identity)
        *identity = {};
    if (anchorSlot < 0 || leaf.empty() || size < 0 || (!data && size > 0) || !check || !check())
        return false;
    int descriptor = -1;
    bool created = false;
    FileIdentity opened;
    if (!openChildFile(anchorSlot, leaf, FileAccess::WriteOnly, append, true, descriptor, &created, &opened))
        return false;

    // Truncation waits until the check after the open has passed, so a
    // refused write leaves an existing file as it was.
    bool ok = check();
    if (ok && !append)
        ok = ::ftruncate(descriptor, 0) == 0 && ::lseek(descriptor, 0, SEEK_SET) == 0;
    if (ok)
        ok = writeAllBytes(descriptor, data, size);
    // The data is already on its way to the file here, so a failure now reports false but does not
    // bring back an existing file's old content.
    if (ok)
        ok = check();
    // Only a file made by this call is removed. The descriptor is still open, so its inode number
    // cannot be reused and the identity comparison stays meaningful.
    if (!ok && created)
        removeCreatedFile(anchorSlot, std::string(leaf), opened);
    ::close(descriptor);
    if (ok && identity)
        *identity = opened;
    return ok;
}
