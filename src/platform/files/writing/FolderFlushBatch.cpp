/*
 * Gathers the flushes owed by file replacements on one thread, so that they wait on the disk
 * together. A thread-local pointer names the innermost open batch, and the free functions at the
 * end use it to hand over folders and staged files. Publishing flushes the staged files and then
 * renames them; the folders are flushed after that, since their flush is what makes the renames
 * last.
 */
#include "FolderFlushBatch.h"

#include "AtomicReplace.h"
#include "ConcurrentWaits.h"
#include "DurableSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

thread_local FolderFlushBatch* openBatch = nullptr;

// Staged files hold a descriptor each until the batch publishes them.
constexpr std::size_t kMaxStagedFiles = 32;

void closeAllAtOnce(const std::vector<int>& descriptors)
{
    runConcurrently(descriptors.size(), [&descriptors](std::size_t i) { ::close(descriptors[i]); });
}

}  // namespace

FolderFlushBatch::FolderFlushBatch(Files files) : files_(files), outer_(openBatch)
{
    // Batches nest like a stack through outer_, so they must close in reverse order, on the thread
    // that opened them.
    openBatch = this;
}

FolderFlushBatch::~FolderFlushBatch()
{
    // The result is dropped here; a caller that needs it calls flush() before the batch closes.
    flush();
    openBatch = outer_;
}

bool FolderFlushBatch::publishFiles()
{
    // Takes over and clears a failure left by an early publication, so it is reported even when
    // nothing is staged now.
    bool published = !std::exchange(publishFailed_, false);
    if (staged_.empty())
        return published;
    // All at once, after the last write: the disk serves the flushes
    // together, and the renames then follow one another without waiting.
    std::vector<int> files;
    files.reserve(staged_.size());
    for (const StagedFile& staged : staged_)
        files.push_back(staged.file);
    std::vector<bool> flushed;
    flushAllToStorage(files, &flushed);
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        const StagedFile& staged = staged_[i];
        // Closed even after a failed flush, or the descriptor would leak; a failed close also
        // stops the rename.
        const bool closed = ::close(staged.file) == 0;
        int replaced = -1;
        if (flushed[i] && closed &&
            publishReplacement(staged.folder, staged.temporary, staged.leaf, staged.check, &replaced)) {
            if (replaced >= 0)
                replaced_.push_back(replaced);
        } else {
            ::unlinkat(staged.folder, staged.temporary.c_str(), 0);
            published = false;
        }
    }
    staged_.clear();
    return published;
}

bool FolderFlushBatch::flush()
{
    bool flushed = publishFiles();
    std::vector<int> descriptors;
    descriptors.reserve(folders_.size());
    for (const Folder& folder : folders_)
        descriptors.push_back(folder.descriptor);
    const std::vector<int> replaced = std::exchange(replaced_, {});
    // The call stands left of && so that the folders are flushed and the replaced files closed
    // even when the publication failed.
    flushed = flushAllToStorage(descriptors, nullptr, replaced.size(),
                                [&replaced](std::size_t i) { ::close(replaced[i]); }) &&
              flushed;
    for (const int descriptor : descriptors)
        ::close(descriptor);
    folders_.clear();
    return flushed;
}

int FolderFlushBatch::keepFolder(int folder)
{
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return -1;
    const auto device = static_cast<std::uint64_t>(info.st_dev);
    const auto inode = static_cast<std::uint64_t>(info.st_ino);
    // Two descriptors of one folder share device and inode, so 20 files in one folder cost one
    // kept descriptor and one flush.
    for (const Folder& known : folders_) {
        if (known.device == device && known.inode == inode)
            return known.descriptor;
    }
    // A descriptor of its own, since the caller closes the one it has.
    const int kept = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (kept >= 0)
        folders_.push_back({device, inode, kept});
    return kept;
}

bool deferFolderFlush(int folder)
{
    FolderFlushBatch* batch = openBatch;
    return batch && batch->keepFolder(folder) >= 0;
}

bool stageReplacement(int folder, const std::string& temporary, std::string_view leaf, int file,
                      const AnchorCheck& check)
{
    FolderFlushBatch* batch = openBatch;
    if (!batch || batch->files_ != FolderFlushBatch::Files::Staged)
        return false;
    if (batch->staged_.size() >= kMaxStagedFiles) {
        // A full list is published early to bound the open descriptors. An earlier failure is not
        // lost: publishFiles returns false for it again, which sets the flag anew.
        batch->publishFailed_ = !batch->publishFiles();
        closeAllAtOnce(std::exchange(batch->replaced_, {}));
    }
    // Done before anything of the file is taken over, so on failure the caller still owns it.
    const int kept = batch->keepFolder(folder);
    if (kept < 0)
        return false;
    // The disk writes the file while the writer builds the next one.
    startWriteBack(file);
    batch->staged_.push_back({kept, file, temporary, std::string(leaf), check});
    return true;
}
