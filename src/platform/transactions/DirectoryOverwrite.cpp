#include "DirectoryCopy.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/directories/DeleteVerification.h"
#include "platform/files/directories/DirectoryFileListing.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/files/paths/PathResolution.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/ResourcePath.h"
#include "platform/tasks/ContinueCallback.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

// The in-place overwrite: the destination folder is emptied and refilled
// file by file through verified descriptor-relative writes. It is no
// transaction, so save slots take the transactional copy instead.

namespace fs = std::filesystem;

namespace {

// Owns the descriptors of one overwrite.
struct OverwriteFolders {
    OverwriteFolders() = default;
    ~OverwriteFolders()
    {
        for (int* slot : {&parent, &source, &destination}) {
            if (*slot >= 0)
                ::close(*slot);
        }
    }
    OverwriteFolders(const OverwriteFolders&) = delete;
    OverwriteFolders& operator=(const OverwriteFolders&) = delete;

    int parent = -1;
    int source = -1;  // only for a save source, a sibling of the destination
    int destination = -1;
};

// The state of one overwrite.
struct Overwrite {
    DirectoryCopyTransactionPaths paths;
    DirectoryCopyTransactionPaths sourcePaths;
    OverwriteFolders folders;
    bool saveSource = false;
    AnchorCheck generationUnchanged;
    // Two blocks for comparing a destination file with its source.
    FileBuffer compareBlocks;
};

constexpr std::size_t kCompareBlockBytes = 64 * 1024;

std::function<bool(std::string_view)>& overwriteWriteHook()
{
    static std::function<bool(std::string_view)> hook;
    return hook;
}

bool cancelled(const std::function<bool()>& cancellation)
{
    return cancellation && cancellation();
}

bool openFolders(Overwrite& overwrite)
{
    DirectoryCopyTransactionPaths& paths = overwrite.paths;
    OverwriteFolders& folders = overwrite.folders;
    const bool parentOpened = paths.descriptorMode
                                  ? duplicateDirectoryDescriptor(paths.anchor, folders.parent)
                                  : openDirectoryMatching(paths.parent.string(), paths.parentIdentity, folders.parent);
    if (!parentOpened)
        return false;
    if (overwrite.saveSource && !openChildDirectory(folders.parent, paths.sourceLeaf, false, folders.source))
        return false;
    return openChildDirectory(folders.parent, paths.destinationLeaf, true, folders.destination) &&
           validateAnchors(paths);
}

// A read candidate of a non-save source that is the destination itself
// would be emptied before it is read.
bool sourceReachesDestination(std::string_view source, const DirectoryCopyTransactionPaths& paths)
{
    for (const RoutedResourcePath& candidate : resolveReadCandidates(source)) {
        std::string folder = resolveUnderRoot(candidate.root, candidate.relative);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (folder.empty())
            continue;
        std::error_code error;
        if (isSamePath(fs::path(folder), fs::path(paths.destinationPath)) ||
            fs::equivalent(fs::path(folder), fs::path(paths.destinationPath), error))
            return true;
    }
    return false;
}

bool listSource(const Overwrite& overwrite, std::string_view source, std::vector<std::string>& names)
{
    if (overwrite.saveSource) {
        bool listed = false;
        names = listDirectoryEntries(overwrite.folders.source, &listed);
        // Only the folder's own files are copied, as from a pack folder: a
        // subfolder (an imported slot may carry one) is left behind rather
        // than failing the copy after the destination was emptied.
        std::erase_if(names, [&](const std::string& name) {
            struct stat status {};
            return ::fstatat(overwrite.folders.source, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISDIR(status.st_mode);
        });
        return listed;
    }
    return !sourceReachesDestination(source, overwrite.paths) && collectDirectoryFileNames(source, names);
}

bool hasUsableNames(const std::vector<std::string>& names, const File::DirectoryCopyLimits& limits)
{
    if (limits.maxEntries > 0 && names.size() > limits.maxEntries)
        return false;
    std::vector<std::string> keys;
    for (const std::string& name : names) {
        if (!isValidUtf8(name))
            return false;
        keys.push_back(nameCompareKey(name));
    }
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

bool readSourceFile(const Overwrite& overwrite, std::string_view source, const std::string& name,
                    const File::DirectoryCopyLimits& limits, FileBuffer& buffer, int32_t& size)
{
    const int32_t cap = limits.maxFileBytes > 0 ? limits.maxFileBytes : static_cast<int32_t>(kLargestWholeFileRead);
    if (!overwrite.saveSource)
        return File::readFileWithLimit(joinRootPath(source, name), buffer, size, cap);
    int file = -1;
    const bool read = openChildFile(overwrite.folders.source, name, FileAccess::ReadOnly, false, false, file) &&
                      readAllFromDescriptor(file, buffer, size, static_cast<uint64_t>(cap));
    if (file >= 0)
        ::close(file);
    return read;
}

// The copy's plan: the source files it writes, in order, and those whose
// destination file already holds their bytes (with their sizes). Such a
// file stays where it is instead of being removed and written again, as
// when the slot just saved is loaded back.
struct CopyPlan {
    std::vector<std::string> names;
    std::vector<bool> inPlace;
    std::vector<int32_t> inPlaceSizes;
};

CopyPlan planCopy(const std::vector<std::string>& names, const std::vector<std::string>& excludedNames)
{
    CopyPlan plan;
    for (const std::string& name : names) {
        if (!containsNameIgnoringCase(name, excludedNames))
            plan.names.push_back(name);
    }
    plan.inPlace.assign(plan.names.size(), false);
    plan.inPlaceSizes.assign(plan.names.size(), 0);
    return plan;
}

// Fills `length` bytes from offset `at`; false on an error or an early end.
bool readBlockAt(int file, char* into, std::size_t length, off_t at)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t count = ::pread(file, into + done, length - done, at + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// The first `size` bytes of both files are the same, compared a block at a
// time in the overwrite's two blocks, which stay in the cache.
bool sameFirstBytes(Overwrite& overwrite, int first, int second, int64_t size)
{
    if (!overwrite.compareBlocks) {
        overwrite.compareBlocks = makeFileBuffer(2 * kCompareBlockBytes);
        if (!overwrite.compareBlocks)
            return false;
    }
    char* const one = overwrite.compareBlocks.get();
    char* const other = one + kCompareBlockBytes;
    for (int64_t at = 0; at < size; at += static_cast<int64_t>(kCompareBlockBytes)) {
        const auto length = static_cast<std::size_t>(std::min<int64_t>(size - at, kCompareBlockBytes));
        if (!readBlockAt(first, one, length, at) || !readBlockAt(second, other, length, at) ||
            std::memcmp(one, other, length) != 0)
            return false;
    }
    return true;
}

// The source file `name` as the copy reads it from a save folder: opened,
// and no larger than the cap. -1 otherwise.
int openSaveSourceFile(const Overwrite& overwrite, const std::string& name, const File::DirectoryCopyLimits& limits,
                       int64_t& size)
{
    const int32_t cap = limits.maxFileBytes > 0 ? limits.maxFileBytes : static_cast<int32_t>(kLargestWholeFileRead);
    int file = -1;
    struct stat status {};
    if (!openChildFile(overwrite.folders.source, name, FileAccess::ReadOnly, false, false, file) ||
        ::fstat(file, &status) != 0 || status.st_size < 0 || status.st_size > cap) {
        if (file >= 0)
            ::close(file);
        return -1;
    }
    size = status.st_size;
    return file;
}

// The destination file `name` holds exactly what the copy would write into
// it: the source file's bytes, in a regular file of one link with the mode
// and owner a written file gets. `size` gets the source file's size.
bool holdsSourceFile(Overwrite& overwrite, std::string_view source, const File::DirectoryCopyLimits& limits,
                     const std::string& name, int32_t& size)
{
    int file = -1;
    SlotCloser closer(file);
    struct stat status {};
    if (!openChildFile(overwrite.folders.destination, name, FileAccess::ReadOnly, false, false, file) ||
        ::fstat(file, &status) != 0 || (status.st_mode & 07777) != 0600 || status.st_uid != ::geteuid())
        return false;
    if (overwrite.saveSource) {
        int64_t sourceSize = 0;
        int sourceFile = openSaveSourceFile(overwrite, name, limits, sourceSize);
        SlotCloser sourceCloser(sourceFile);
        if (sourceFile < 0 || sourceSize != status.st_size || !sameFirstBytes(overwrite, sourceFile, file, sourceSize))
            return false;
        size = static_cast<int32_t>(sourceSize);
        return true;
    }
    FileBuffer wanted;
    if (!readSourceFile(overwrite, source, name, limits, wanted, size) || size < 0 || status.st_size != size)
        return false;
    FileBuffer held;
    int32_t heldSize = 0;
    return readAllFromDescriptor(file, held, heldSize, static_cast<uint64_t>(size)) && heldSize == size &&
           std::memcmp(held.get(), wanted.get(), static_cast<std::size_t>(size)) == 0;
}

// Whether the destination entry `entry` stays in place: the copy writes a
// file of that very name and the entry already holds its bytes.
bool staysInPlace(Overwrite& overwrite, std::string_view source, const File::DirectoryCopyLimits& limits,
                  const std::string& entry, CopyPlan& plan)
{
    const auto named = std::find(plan.names.begin(), plan.names.end(), entry);
    if (named == plan.names.end())
        return false;
    const auto index = static_cast<std::size_t>(named - plan.names.begin());
    plan.inPlace[index] = holdsSourceFile(overwrite, source, limits, entry, plan.inPlaceSizes[index]);
    return plan.inPlace[index];
}

// A failed overwrite leaves what clearing the destination and writing the
// files in order would have left up to the failure: files that stayed in
// place and come at or after `failedAt` in the plan go.
void removeInPlaceFrom(const Overwrite& overwrite, const CopyPlan& plan, std::size_t failedAt)
{
    for (std::size_t i = failedAt; i < plan.names.size(); ++i) {
        if (plan.inPlace[i] &&
            !removeChildFileVerified(overwrite.folders.destination, plan.names[i], overwrite.generationUnchanged))
            logMessage("Direct directory copy could not remove %s\n", plan.names[i].c_str());
    }
}

bool clearDestination(Overwrite& overwrite, std::string_view source, const std::function<bool()>& cancellation,
                      const File::DirectoryCopyLimits& limits, CopyPlan& plan)
{
    bool listed = false;
    const std::vector<std::string> entries = listDirectoryEntries(overwrite.folders.destination, &listed);
    if (!listed)
        return false;
    for (const std::string& entry : entries) {
        const bool cleared =
            !cancelled(cancellation) && overwrite.generationUnchanged() &&
            (staysInPlace(overwrite, source, limits, entry, plan) ||
             removeChildFileVerified(overwrite.folders.destination, entry, overwrite.generationUnchanged));
        if (!cleared) {
            logMessage("Direct directory clear failed at %s\n", entry.c_str());
            removeInPlaceFrom(overwrite, plan, 0);
            return false;
        }
    }
    return true;
}

bool copyFiles(const Overwrite& overwrite, std::string_view source, const CopyPlan& plan,
               const std::function<bool()>& cancellation, const File::DirectoryCopyLimits& limits)
{
    uint64_t total = 0;
    for (std::size_t i = 0; i < plan.names.size(); ++i) {
        const std::string& name = plan.names[i];
        bool copied = !cancelled(cancellation) && overwrite.generationUnchanged();
        FileBuffer buffer;
        int32_t size = plan.inPlaceSizes[i];
        copied = copied && (!overwriteWriteHook() || overwriteWriteHook()(name));
        copied = copied &&
                 (plan.inPlace[i] || (readSourceFile(overwrite, source, name, limits, buffer, size) && size >= 0));
        copied = copied &&
                 (limits.maxTotalBytes == 0 || static_cast<uint64_t>(size) <= limits.maxTotalBytes - total) &&
                 (plan.inPlace[i] || writeChildFileChecked(overwrite.folders.destination, name,
                                                           overwrite.generationUnchanged, buffer.get(), size, false));
        if (!copied) {
            logMessage("Direct directory copy failed at %s\n", name.c_str());
            removeInPlaceFrom(overwrite, plan, i);
            return false;
        }
        total += static_cast<uint64_t>(size);
    }
    return true;
}

bool overwriteLocked(std::string_view source, std::string_view destination,
                     const std::vector<std::string>& excludedNames, const std::function<bool()>& cancellation,
                     const File::DirectoryCopyLimits& limits)
{
    Overwrite overwrite;
    overwrite.saveSource = isSavePath(source);
    if (!prepareDirectoryTransaction(destination, overwrite.paths))
        return false;
    if (overwrite.saveSource && (!prepareDirectoryTransaction(source, overwrite.sourcePaths) ||
                                 !bindPromotionSource(overwrite.sourcePaths, overwrite.paths)))
        return false;
    if (cancelled(cancellation))
        return false;
    // Installing or removing an editor-run layout stops the overwrite at its
    // next file.
    const uint64_t generation = overwrite.paths.layoutGeneration;
    overwrite.generationUnchanged = [generation] {
        uint64_t current = 0;
        snapshotEditorRunLayoutState(&current);
        return current == generation;
    };
    std::vector<std::string> names;
    if (!openFolders(overwrite) || !listSource(overwrite, source, names) || !hasUsableNames(names, limits))
        return false;
    CopyPlan plan = planCopy(names, excludedNames);
    return clearDestination(overwrite, source, cancellation, limits, plan) &&
           copyFiles(overwrite, source, plan, cancellation, limits) && validateAnchors(overwrite.paths);
}

}  // namespace

void File::setDirectoryOverwriteWriteHookForTesting(std::function<bool(std::string_view name)> hook)
{
    overwriteWriteHook() = std::move(hook);
}

bool File::overwriteDirectoryFiles(std::string_view source, std::string_view destination,
                                   const std::vector<std::string>& excludedNames,
                                   const std::function<bool()>& cancellation, const DirectoryCopyLimits& limits)
{
    if (!isValidResourcePath(source) || !isValidResourcePath(destination))
        return false;
    if (isSaveSlotFolder(destination)) {
        // A crash or an error while a slot is saved must leave the previous
        // slot complete, which only the transactional copy guarantees.
        DirectoryCopyLimits slotLimits = limits;
        slotLimits.cancellation = cancellation;
        if (GameLoading::askIfCancelled(cancellation))
            return false;
        return copyDirectoryTransactionally(source, destination, excludedNames, {}, slotLimits);
    }
    const std::lock_guard lock(directoryTransactionMutex());
    try {
        return overwriteLocked(source, destination, excludedNames, cancellation, limits);
    } catch (const std::exception&) {
        return false;
    }
}
