/*
 * Copies a folder tree entry by entry and stops at the first one that fails or is refused.
 * copyDirectoryTree checks both roots and walks the source; copyEntry sorts each entry by lstat
 * into folder, regular file or refusal. Folders go to createDirectoryChain, files to
 * copyRegularFile, which opens the destination folder by descriptor and then the file below it.
 * CopyFailure refers to the caller's output parameters, so a failure noted at any depth reaches
 * them directly.
 */
#include "update/trees/TreeCopy.h"

#include "update/trees/DirectoryChain.h"
#include "update/trees/FileContentCopy.h"
#include "update/workspace/WorkspaceEntries.h"

#include "platform/files/descriptors/SlotCloser.h"
#include "platform/routing/ResourcePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

std::error_code errnoError()
{
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Where a copy stopped.
struct CopyFailure {
    fs::path& path;
    std::error_code& error;

    // Returns false so that noting a failure and leaving fit in one statement. The default empty
    // code marks an entry refused for its kind or name.
    bool at(const fs::path& where, std::error_code code = {})
    {
        path = where;
        error = code;
        return false;
    }
};

// The canonical relative resource path of an entry, byte for byte as named.
bool isCanonicalName(const std::string& relative)
{
    const NormalizedRelativePath normalized = normalizeRelativeResourcePath(relative);
    return normalized.status == RelativePathStatus::Ok && normalized.path == relative;
}

// The destination file `leaf` in `folder`: new, or with `overwrite` an
// existing single-link regular file emptied. -1 with `kindRefused` set for
// an entry of another kind, or with errno for a failed call.
int openDestination(int folder, const std::string& leaf, bool overwrite, bool& kindRefused)
{
    kindRefused = false;
    struct stat info {};
    if (::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return -1;
        // O_EXCL makes the creation fail if an entry appeared since the look, so such an entry is
        // never opened or overwritten.
        return ::openat(folder, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (!S_ISREG(info.st_mode) || !overwrite) {
        kindRefused = true;
        return -1;
    }
    int file = ::openat(folder, leaf.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        kindRefused = errno == ELOOP;
        return -1;
    }
    // The look by name and the open are separate steps, so kind and link count are taken again
    // from the descriptor. Emptying waits for this, which is why the open has no O_TRUNC: a file
    // with a second hard link would lose its content under that name too.
    struct stat opened {};
    if (::fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink != 1) {
        kindRefused = true;
        ::close(file);
        return -1;
    }
    if (::ftruncate(file, 0) != 0) {
        ::close(file);
        return -1;
    }
    return file;
}

bool copyRegularFile(const fs::path& source, const fs::path& destinationRoot, const fs::path& relative,
                     bool overwrite, CopyFailure& failure)
{
    const fs::path destination = destinationRoot / relative;
    std::error_code error;
    int folder = -1;
    SlotCloser closeFolder(folder);
    int root = -1;
    SlotCloser closeRoot(root);
    // For "data/a.png" this opens or makes data below the root; for a file directly in the root
    // the parent path is empty and folder becomes a duplicate of root.
    if (!openRealDirectory(destinationRoot, error, root) ||
        !openDirectoryChainAt(root, relative.parent_path(), error, folder))
        return failure.at(source, error);

    // O_NONBLOCK keeps the open from waiting if a pipe took the file's place after lstat; the kind
    // check on the descriptor then refuses it.
    int input = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    SlotCloser closeInput(input);
    struct stat info {};
    if (input < 0 || ::fstat(input, &info) != 0)
        return failure.at(source, errno == ELOOP ? std::error_code() : errnoError());
    if (!S_ISREG(info.st_mode))
        return failure.at(source);

    bool kindRefused = false;
    errno = 0;
    int output = openDestination(folder, relative.filename().string(), overwrite, kindRefused);
    SlotCloser closeOutput(output);
    if (output < 0)
        return failure.at(destination, kindRefused ? std::error_code() : errnoError());
    if (!copyWholeFile(input, output, error))
        return failure.at(destination, error);
    // Closed by hand because close can report a late write error. output is set to -1 first, so
    // that closeOutput does not close the same number again.
    const int written = output;
    output = -1;
    if (::close(written) != 0)
        return failure.at(destination, errnoError());
    return true;
}

bool copyEntry(const fs::path& sourceRoot, const fs::path& destinationRoot, const fs::path& entry, bool overwrite,
               CopyFailure& failure)
{
    // The part below the source root, b/c for /a/b/c under /a. It is checked as a name and then
    // reused below the destination.
    const fs::path relative = entry.lexically_relative(sourceRoot);
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0)
        return failure.at(entry, errnoError());
    if (!isCanonicalName(relative.generic_string()) || S_ISLNK(info.st_mode))
        return failure.at(entry);
    std::error_code error;
    if (S_ISDIR(info.st_mode)) {
        if (!createDirectoryChain(destinationRoot, relative, error))
            return failure.at(destinationRoot / relative, error);
        return true;
    }
    if (S_ISREG(info.st_mode))
        return copyRegularFile(entry, destinationRoot, relative, overwrite, failure);
    return failure.at(entry);
}

}  // namespace

bool copyDirectoryTree(const fs::path& sourceRoot, const fs::path& destinationRoot, bool overwrite,
                       fs::path& failingPath, std::error_code& error)
{
    failingPath.clear();
    error.clear();
    CopyFailure failure{failingPath, error};
    if (!isDirectoryNoFollow(sourceRoot))
        return failure.at(sourceRoot);
    if (!isDirectoryNoFollow(destinationRoot))
        return failure.at(destinationRoot);
    std::error_code walkError;
    // Directory links are not entered; they are refused as entries.
    fs::recursive_directory_iterator walk(sourceRoot, fs::directory_options::none, walkError);
    // A failed start or step of the walk also ends the loop, so walkError has to be tested
    // afterwards to tell it from the normal end.
    for (; !walkError && walk != fs::recursive_directory_iterator(); walk.increment(walkError)) {
        if (!copyEntry(sourceRoot, destinationRoot, walk->path(), overwrite, failure))
            return false;
    }
    if (walkError)
        return failure.at(sourceRoot, walkError);
    return true;
}

}  // namespace OnlineUpdate
