/*
 * Opens session folders and files through descriptors and reads a file only while its recorded
 * identity stays the same. The caller opens a folder, opens a file in it by name, and passes the
 * identity from that open to the read, which compares it before and after. Open functions take a
 * slot that they close first, so a slot must hold -1 or a descriptor it owns.
 */
#include "SessionFiles.h"

#include "platform/files/descriptors/AnchoredFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace EditorRun {
namespace {

// The hook is kept per thread, so one set on a test's thread has no effect on reads made by other
// threads.
std::function<void(int)>& sessionReadHook()
{
    thread_local std::function<void(int)> hook;
    return hook;
}

void closeSlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
}

SessionEntryKind entryKindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return SessionEntryKind::Directory;
    if (S_ISREG(mode))
        return SessionEntryKind::RegularFile;
    return SessionEntryKind::Other;
}

bool isSingleRegularFile(const SessionFileIdentity& identity)
{
    return identity.kind == SessionEntryKind::RegularFile && identity.linkCount == 1;
}

}  // namespace

// On false the identity is left as it was.
bool readFileIdentity(int descriptor, SessionFileIdentity& identity)
{
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        return false;
    identity.kind = entryKindOf(info.st_mode);
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.reserved = 0;
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.linkCount = static_cast<std::uint64_t>(info.st_nlink);
    identity.size = info.st_size < 0 ? 0 : static_cast<std::uint64_t>(info.st_size);
    // Nanoseconds stay below 2^32 and so fill only the low half: 2 s and 5 ns give 8589934592 + 5
    // = 8589934597.
    identity.modificationStamp = (static_cast<std::uint64_t>(info.st_mtim.tv_sec) << 32) ^
                                 static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
    return true;
}

bool openDirectoryChecked(const std::filesystem::path& path, int& slot)
{
    closeSlot(slot);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    SessionFileIdentity identity;
    // A failed open arrives here as -1, which readFileIdentity rejects, so both failures share
    // this branch.
    if (!readFileIdentity(descriptor, identity) || identity.kind != SessionEntryKind::Directory) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    slot = descriptor;
    return true;
}

bool openDirectoryBelow(int root, const std::filesystem::path& relative, int& slot, FileIdentity& identity)
{
    closeSlot(slot);
    identity = {};
    // The walk starts on a duplicate because it closes each folder it leaves; the caller's root
    // has to stay open. An empty relative path therefore yields the root folder itself.
    if (!duplicateDirectoryDescriptor(root, slot))
        return false;
    for (const std::filesystem::path& element : relative) {
        if (element.empty())
            continue;
        int child = -1;
        // Refuses ".", "..", a symbolic link and anything but a folder.
        const bool opened = openChildDirectory(slot, element.native(), false, child);
        // The parent can be closed only now, since the child was opened relative to it. After a
        // failed step this also leaves the slot at -1.
        closeSlot(slot);
        if (!opened)
            return false;
        slot = child;
    }
    if (!identityOfDescriptor(slot, true, identity)) {
        closeSlot(slot);
        return false;
    }
    return true;
}

OpenFileResult openRegularFileAt(int directory, std::string_view name, int& slot, SessionFileIdentity& identity)
{
    closeSlot(slot);
    identity = {};
    // Refuses pipes and devices before opening them, so nothing waits here.
    if (openChildFile(directory, name, FileAccess::ReadOnly, false, false, slot)) {
        if (readFileIdentity(slot, identity) && isSingleRegularFile(identity))
            return OpenFileResult::Opened;
        closeSlot(slot);
        identity = {};
        return OpenFileResult::NotSingleFile;
    }
    // The open has failed, and what follows only finds out why, without opening anything. A name
    // with an embedded NUL must stop here, because c_str() would cut it short and the status would
    // be that of another file.
    if (directory < 0 || name.empty() || name.find('\0') != std::string_view::npos)
        return OpenFileResult::Failed;
    struct stat info {};
    if (::fstatat(directory, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? OpenFileResult::Missing : OpenFileResult::Failed;
    // Tested before the next check, which would otherwise report a link as NotSingleFile.
    if (S_ISLNK(info.st_mode))
        return OpenFileResult::Failed;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
        return OpenFileResult::NotSingleFile;
    // The entry looks like an ordinary single file but could not be opened, for instance for lack
    // of permission.
    return OpenFileResult::Failed;
}

ReadFileResult readRegularFileChecked(int descriptor, const SessionFileIdentity& opened, std::string& bytes)
{
    bytes.clear();
    SessionFileIdentity before;
    // The whole identity is compared, size and modification stamp included, so a write between the
    // open and this call is also refused.
    if (!readFileIdentity(descriptor, before) || before != opened || !isSingleRegularFile(before))
        return ReadFileResult::NotTheOpenedFile;
    // A file of exactly the limit is still read. Checking before the resize bounds the allocation.
    if (before.size > kMaxSessionFileBytes)
        return ReadFileResult::TooLarge;

    bytes.resize(static_cast<std::size_t>(before.size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, kMaxSessionFileBytes);
        // pread takes its own offset, so the read starts at 0 wherever the descriptor's position
        // is, and a short read continues at done.
        const ssize_t count = ::pread(descriptor, bytes.data() + done, chunk, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 means the file ended before the size recorded above; a partial text is not
        // handed out.
        if (count <= 0) {
            bytes.clear();
            return ReadFileResult::ReadFailed;
        }
        done += static_cast<std::size_t>(count);
    }
    if (sessionReadHook())
        sessionReadHook()(descriptor);
    SessionFileIdentity after;
    // Catches a file that grew or was rewritten during the read, which the loop cannot notice
    // because it stops at the size it started with.
    if (!readFileIdentity(descriptor, after) || after != before) {
        bytes.clear();
        return ReadFileResult::Changed;
    }
    return ReadFileResult::Read;
}

void setSessionReadHookForTesting(std::function<void(int fileDescriptor)> hook)
{
    sessionReadHook() = std::move(hook);
}

}  // namespace EditorRun
