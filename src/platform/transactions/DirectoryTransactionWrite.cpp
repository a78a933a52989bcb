/*
 * Writes one whole file, either directly inside the staging folder or beside it in the
 * transaction's parent. writeTransactionFileChecked tells the two places apart by the target's
 * parent folder, then takes the descriptor route or the path route. Each route ties the write to a
 * recorded folder, passes a checkpoint before and after writing, and hands back the identity of
 * the file. That identity is kept for the ready marker and dropped for other files.
 */
#include "DirectoryTransaction.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/paths/PathResolution.h"
#include "platform/files/writing/ConcurrentWaits.h"
#include "platform/files/writing/DescriptorWrite.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// Whole-file writes of a transaction: the files of the staging copy and the
// ready marker. Only the staging folder itself and P may receive a file.

namespace fs = std::filesystem;

namespace {

// Path operations can yield such names: the file name of "a/" is empty and that of "a/.." is "..".
// Neither names a file that can be written.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != "..";
}

// While a descriptor is open, the link count is the part that can change: a hard link added
// meanwhile gives 2, a removed name gives 0, and both fail.
bool isSingleLinkFileWithIdentity(int descriptor, dev_t device, ino_t inode)
{
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
           info.st_dev == device && info.st_ino == inode;
}

bool writeByDescriptor(DirectoryCopyTransactionPaths& paths, bool insideStaging, const fs::path& target,
                       const char* data, int32_t size, FileIdentity& written)
{
    int staging = -1;
    SlotCloser closer(staging);
    // The anchor is the default folder; a target inside staging replaces it with the staging
    // descriptor below.
    int folder = paths.anchor;
    std::string leaf;
    if (insideStaging) {
        FileIdentity stagingNow;
        // Opening by name is not enough, as another folder may have taken the name. The opened
        // descriptor must have the identity recorded for staging.
        if (!paths.stagingIdentity.valid || !openChildDirectory(paths.anchor, paths.stagingLeaf, false, staging) ||
            !identityOfDescriptor(staging, true, stagingNow) || !identitiesMatch(stagingNow, paths.stagingIdentity))
            return false;
        folder = staging;
        leaf = target.filename().string();
    } else {
        leaf = transactionEntryName(paths, target.string());
    }
    if (!isPlainName(leaf) || !passTransactionCheckpoint("write file"))
        return false;
    // Passed as a callback, so that the writer can repeat the anchor check at its own steps.
    const AnchorCheck check = [&paths] { return validateAnchors(paths); };
    return writeChildFileChecked(folder, leaf, check, data, size, false, &written) &&
           passTransactionCheckpoint("file written");
}

// The folder a path-mode write goes into, recorded for re-verification.
struct VerifiedFolder {
    std::string path;
    fs::path canonical;
    FileIdentity identity;
};

bool isStillVerified(const DirectoryCopyTransactionPaths& paths, const VerifiedFolder& folder)
{
    return validateAnchors(paths) &&
           verifyDirectoryPath(folder.path, folder.canonical, folder.identity, paths.canonicalRoot);
}

// Opens (or creates) the file `leaf` of the verified folder; `folderSlot`
// and `fileSlot` receive the descriptors.
bool openTargetByPath(const VerifiedFolder& folder, const std::string& leaf, int& folderSlot, int& fileSlot,
                      struct stat& fileInfo)
{
    // O_NOFOLLOW guards the last path component only, so the opened folder is also compared with
    // the recorded device and inode.
    folderSlot = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat folderInfo {};
    if (folderSlot < 0 || ::fstat(folderSlot, &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode) ||
        folderInfo.st_dev != folder.identity.device || folderInfo.st_ino != folder.identity.inode)
        return false;
    // Non-blocking, so that a pipe planted under the name is refused below
    // instead of waiting for a reader.
    fileSlot = ::openat(folderSlot, leaf.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // Creation is a second attempt, made only when the name is missing. O_EXCL makes it fail if a
    // file appears between the two calls, so an entry made by someone else is not taken for a new
    // one.
    if (fileSlot < 0 && errno == ENOENT)
        fileSlot = ::openat(folderSlot, leaf.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_CREAT | O_EXCL, 0600);
    return fileSlot >= 0 && ::fstat(fileSlot, &fileInfo) == 0 && S_ISREG(fileInfo.st_mode) &&
           fileInfo.st_nlink == 1;
}

bool writeByPath(DirectoryCopyTransactionPaths& paths, bool insideStaging, const fs::path& target, const char* data,
                 int32_t size, FileIdentity& written)
{
    VerifiedFolder folder;
    if (insideStaging) {
        std::error_code error;
        // The resolved path is worked out now, and the folder must exist for that. It is checked
        // together with the identity recorded earlier.
        folder.canonical = fs::canonical(fs::path(paths.stagingPath), error);
        if (!paths.stagingIdentity.valid || error || folder.canonical.empty())
            return false;
        folder.path = paths.stagingPath;
        folder.identity = paths.stagingIdentity;
    } else {
        if (!isTransactionParentEntry(paths, target.string()))
            return false;
        folder.path = paths.parent.string();
        folder.canonical = paths.canonicalParent;
        folder.identity = paths.parentIdentity;
    }
    const std::string leaf = target.filename().string();
    if (!isPlainName(leaf) || !isStillVerified(paths, folder))
        return false;

    int folderSlot = -1;
    int fileSlot = -1;
    // The closers are set up before the slots are filled, so a descriptor opened by a call that
    // then fails is still released.
    SlotCloser folderCloser(folderSlot);
    SlotCloser fileCloser(fileSlot);
    struct stat fileInfo {};
    if (!openTargetByPath(folder, leaf, folderSlot, fileSlot, fileInfo) || !isStillVerified(paths, folder))
        return false;
    if (!passTransactionCheckpoint("write file"))
        return false;
    // The file was opened without O_TRUNC and is emptied only here, after file and folder have
    // passed their checks. A refused target keeps its old content.
    if (::ftruncate(fileSlot, 0) != 0 || ::lseek(fileSlot, 0, SEEK_SET) != 0 || !writeAllBytes(fileSlot, data, size))
        return false;
    // The staging tree is flushed as a whole before its marker: the disk
    // can write each file while the next one is copied.
    if (insideStaging)
        startWriteBack(fileSlot);
    if (!isSingleLinkFileWithIdentity(fileSlot, fileInfo.st_dev, fileInfo.st_ino))
        return false;
    // The result counts, because a delayed write error may be reported only on closing.
    const bool closed = ::close(fileSlot) == 0;
    // Cleared so that fileCloser does not close the same number again, which might by then belong
    // to another file.
    fileSlot = -1;
    if (!closed || !passTransactionCheckpoint("file written"))
        return false;

    // The descriptor proved what was written; this lookup proves that the name still leads to that
    // same file.
    const PathStatus status = queryPathStatus(target.string());
    if (status.kind != PathKind::RegularFile || status.linkCount != 1 ||
        status.identity.device != static_cast<uint64_t>(fileInfo.st_dev) ||
        status.identity.inode != static_cast<uint64_t>(fileInfo.st_ino) || status.identity.fileIdHigh != 0)
        return false;
    if (!isStillVerified(paths, folder))
        return false;
    // Set as the last step, so a failed write leaves the caller's identity untouched.
    written = status.identity;
    return true;
}

}  // namespace

bool writeTransactionFileChecked(DirectoryCopyTransactionPaths& paths, const std::string& path, const char* data,
                                 int32_t size)
{
    // Null data is accepted with size 0, which writes an empty file.
    if (size < 0 || (!data && size > 0))
        return false;
    try {
        const fs::path target(path);
        // Only direct children count as inside. For "staging/sub/a" the parent is "staging/sub",
        // so the target is treated as an entry of the transaction's parent and must pass those
        // checks.
        const bool insideStaging =
            !paths.stagingPath.empty() && isSamePath(target.parent_path(), fs::path(paths.stagingPath));
        FileIdentity written;
        const bool ok = paths.descriptorMode ? writeByDescriptor(paths, insideStaging, target, data, size, written)
                                             : writeByPath(paths, insideStaging, target, data, size, written);
        // A file inside staging that happens to have the marker's name must not replace the
        // recorded identity.
        if (ok && !insideStaging && transactionEntryName(paths, path) == paths.readyLeaf)
            paths.readyIdentity = written;
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}
