/*
 * Writes the bytes to a uniquely named sibling in the target's folder, then renames that sibling
 * over the target. replaceFileAtomically opens the parent folder and hands over to
 * replaceChildFileAtomically, which writes the sibling and then either passes the open file to a
 * flush batch or flushes, closes and publishes it itself. publishReplacement repeats the anchor
 * and target checks just before the rename, because both may have changed while the bytes were
 * written. The test hook is process-wide state behind a mutex.
 */
#include "AtomicReplace.h"

#include "DescriptorWrite.h"
#include "DurableSteps.h"
#include "FolderFlushBatch.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTemporaryNameAttempts = 16;

struct HookSlot {
    std::mutex mutex;
    std::function<bool()> hook;
};

HookSlot& hookSlot()
{
    static HookSlot slot;
    return slot;
}

bool runHook()
{
    // The hook is copied under the lock and called after the lock is released, so a hook that sets
    // or removes the hook does not deadlock on the non-recursive mutex.
    std::function<bool()> hook;
    {
        HookSlot& slot = hookSlot();
        const std::lock_guard lock(slot.mutex);
        hook = slot.hook;
    }
    return !hook || hook();
}

bool isSingleComponent(std::string_view leaf)
{
    // The leaf is used relative to the open folder: a slash would lead into another folder, and an
    // embedded NUL would cut the name short at c_str().
    return !leaf.empty() && leaf != "." && leaf != ".." && leaf.find('/') == std::string_view::npos &&
           leaf.find('\0') == std::string_view::npos;
}

std::string temporaryName(std::string_view leaf)
{
    static std::atomic<uint64_t> counter{0};
    // With leaf "save.dat", process 4321 and a fresh counter this gives
    // ".vesk-save.dat-4321-1.writing"; the counter keeps threads of one process apart, the process
    // id separates running processes.
    return ".vesk-" + std::string(leaf) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           ".writing";
}

// Absent, or a regular file with one link: a link or a folder at the
// target is never replaced.
bool isReplaceableTarget(int folderSlot, std::string_view leaf)
{
    const PathStatus status = queryStatusAt(folderSlot, leaf);
    return status.kind == PathKind::Missing || (status.kind == PathKind::RegularFile && status.linkCount == 1);
}

bool passes(const AnchorCheck& check)
{
    return !check || check();
}

}  // namespace

AtomicReplaceResult replaceChildFileAtomically(int folderSlot, std::string_view leaf, const char* data, int32_t size,
                                               unsigned mode, const AnchorCheck& check)
{
    if (folderSlot < 0 || !isSingleComponent(leaf) || size < 0 || (!data && size > 0) || !passes(check) ||
        !isReplaceableTarget(folderSlot, leaf))
        return AtomicReplaceResult::NotCreated;
    std::string temporary;
    int file = -1;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && file < 0; ++attempt) {
        temporary = temporaryName(leaf);
        file = ::openat(folderSlot, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(mode));
        // EEXIST means the name is taken, for instance by a sibling left after a crash, so the
        // next attempt draws a new counter value; another error ends the loop at once.
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0)
        return AtomicReplaceResult::NotCreated;

    bool ok = writeAllBytes(file, data, size) && runHook();
    // A batch that stages the files of its thread flushes and renames them
    // later, all together.
    if (ok && stageReplacement(folderSlot, temporary, leaf, file, check))
        return AtomicReplaceResult::Replaced;
    ok = ok && flushToStorage(file);
    // The close stands before `ok` in the expression, so the descriptor is released even after a
    // failed write or flush, and a close error also counts as failure.
    ok = ::close(file) == 0 && ok;
    if (!ok || !publishReplacement(folderSlot, temporary, leaf, check, nullptr)) {
        ::unlinkat(folderSlot, temporary.c_str(), 0);
        return AtomicReplaceResult::Failed;
    }
    // The rename itself lasts only once the folder is on stable storage;
    // an open folder flush batch flushes it once for all its writes.
    if (!deferFolderFlush(folderSlot))
        flushToStorage(folderSlot);
    return AtomicReplaceResult::Replaced;
}

bool publishReplacement(int folderSlot, const std::string& temporary, std::string_view leaf, const AnchorCheck& check,
                        int* keptTarget)
{
    if (!passes(check) || !isReplaceableTarget(folderSlot, leaf))
        return false;
    const std::string target(leaf);
    int kept = -1;
    // The old file has to be opened before the rename, since afterwards its name leads to the new
    // one.
    if (keptTarget) {
        // Non-blocking: the target was a regular file a moment ago, but a
        // pipe swapped in must not stall the save.
        kept = ::openat(folderSlot, target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (!renameEntryAt(folderSlot, temporary.c_str(), folderSlot, target.c_str())) {
        if (kept >= 0)
            ::close(kept);
        return false;
    }
    if (keptTarget)
        *keptTarget = kept;
    return true;
}

AtomicReplaceResult replaceFileAtomically(const std::string& path, const char* data, int32_t size)
{
    const std::filesystem::path target(path);
    // A bare file name has an empty parent path and is written in the current folder.
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    const int folderSlot = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderSlot < 0)
        return AtomicReplaceResult::NotCreated;
    const AtomicReplaceResult result =
        replaceChildFileAtomically(folderSlot, target.filename().string(), data, size, 0666, {});
    ::close(folderSlot);
    return result;
}

void setAtomicReplaceHookForTesting(std::function<bool()> hook)
{
    HookSlot& slot = hookSlot();
    const std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}
