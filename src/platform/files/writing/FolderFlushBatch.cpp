#include "FolderFlushBatch.h"

#include "DurableSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local FolderFlushBatch* openBatch = nullptr;

}  // namespace

FolderFlushBatch::FolderFlushBatch() : outer_(openBatch)
{
    openBatch = this;
}

FolderFlushBatch::~FolderFlushBatch()
{
    flush();
    openBatch = outer_;
}

bool FolderFlushBatch::flush()
{
    bool flushed = true;
    for (const Folder& folder : folders_) {
        flushed = flushToStorage(folder.descriptor) && flushed;
        ::close(folder.descriptor);
    }
    folders_.clear();
    return flushed;
}

bool deferFolderFlush(int folder)
{
    FolderFlushBatch* batch = openBatch;
    struct stat info {};
    if (!batch || ::fstat(folder, &info) != 0)
        return false;
    const auto device = static_cast<std::uint64_t>(info.st_dev);
    const auto inode = static_cast<std::uint64_t>(info.st_ino);
    for (const FolderFlushBatch::Folder& known : batch->folders_) {
        if (known.device == device && known.inode == inode)
            return true;
    }
    // A descriptor of its own, since the caller closes the one it has.
    const int kept = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (kept < 0)
        return false;
    batch->folders_.push_back({device, inode, kept});
    return true;
}
