/*
 * Checks the free space, creates the target folder and writes the planned entries into it.
 * checkFreeSpace relies on the byte total from the entry pass, and extractEntries relies on the
 * plan and on the folder descriptor that createTargetFolder leaves in run.target. Folders are
 * reached from that descriptor, and each file is created relative to its parent's descriptor, with
 * nothing replaced. The first failure stops the extraction, and what was written so far is left in
 * place here.
 */
#include "update/packages/PackageRun.h"
#include "update/packages/PackageVerification.h"

#include "update/trees/DirectoryChain.h"

#include "platform/files/descriptors/SlotCloser.h"
#include "platform/zip/ZipChunkIo.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// An empty query means the file system itself is asked. The mutex guards both setting and copying
// it.
struct FreeSpaceQuerySlot {
    std::mutex mutex;
    FreeSpaceQuery query;
};

FreeSpaceQuerySlot& freeSpaceQuerySlot()
{
    static FreeSpaceQuerySlot slot;
    return slot;
}

// The bytes an unprivileged user may still write on the file system.
bool systemFreeSpace(const fs::path& folder, std::uint64_t& available, std::error_code& error)
{
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    std::uint64_t bytes = 0;
    // A product too large for 64 bits becomes the largest value instead of wrapping to a small one
    // that would look like a full disk. Normally 1000 blocks of 4096 bytes give 4096000.
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(info.f_bavail), static_cast<std::uint64_t>(info.f_frsize),
                               &bytes))
        bytes = std::numeric_limits<std::uint64_t>::max();
    available = bytes;
    return true;
}

bool queryFreeSpace(const fs::path& folder, std::uint64_t& available, std::error_code& error)
{
    // The query is copied under the lock and called after it is released, so a slow query holds
    // nobody up and one that sets a new query does not deadlock.
    FreeSpaceQuery query;
    {
        FreeSpaceQuerySlot& slot = freeSpaceQuerySlot();
        const std::lock_guard lock(slot.mutex);
        query = slot.query;
    }
    return query ? query(folder, available, error) : systemFreeSpace(folder, available, error);
}

class EntryExtraction {
public:
    explicit EntryExtraction(PackageRun& run) : run_(run)
    {
        // One budget object serves every entry of the run, under the same limit the entry pass
        // applied to the declared sizes.
        budget_.limit = run.request.limits.maxUncompressedBytes;
    }

    bool extract(const PackageEntryPlan& entry)
    {
        const fs::path destination = run_.request.targetPath / entry.name;
        const fs::path relative(entry.name);
        std::error_code error;
        int folder = -1;
        SlotCloser closeFolder(folder);
        // A folder entry opens its whole path, a file entry only its parents: "assets/a/b.txt"
        // opens "assets/a" and leaves "b.txt" to writeFile.
        if (!openDirectoryChainAt(run_.target, entry.directory ? relative : relative.parent_path(), error, folder)) {
            run_.result.error = error;
            return run_.fail(PackageStatus::DirectoryFailure, destination, entry.name);
        }
        if (entry.directory)
            return true;
        return writeFile(folder, relative.filename().string(), entry, destination);
    }

private:
    bool writeFile(int folder, const std::string& leaf, const PackageEntryPlan& entry, const fs::path& destination)
    {
        struct stat info {};
        // Finding something here is the failure, and ENOENT is the one answer that lets the write
        // go on. Links are not followed, so a dangling one counts as existing. O_EXCL below covers
        // a file that appears between the two calls.
        if (::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            return run_.fail(PackageStatus::WriteFailure, destination, entry.name);
        if (errno != ENOENT)
            return run_.failWithErrno(PackageStatus::WriteFailure, errno, destination, entry.name);
        int output = ::openat(folder, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        SlotCloser closeOutput(output);
        if (output < 0)
            return run_.failWithErrno(writeFailureStatus(errno), errno, destination, entry.name);

        Zip::ZipExtractionSink sink;
        sink.output = output;
        // The declared size bounds the sink, and a chunk not written in full makes the callback
        // return false.
        sink.limit = entry.uncompressedSize;
        const auto read = run_.reader.readEntry(entry.index, entry.uncompressedSize, budget_,
                                                [&sink](const char* data, std::size_t size) {
                                                    return Zip::writeZipExtractionChunk(&sink, sink.written, data,
                                                                                        size) == size;
                                                });
        // The size is compared as well, so data that ends short of its declared length fails even
        // if the read reports Done. A saved errno marks a failed disk write; without one the plain
        // write failure is reported together with the reader's error.
        if (read != Zip::ZipArchiveReader::ReadResult::Done || sink.written != entry.uncompressedSize) {
            run_.result.archiveError = run_.reader.lastError();
            if (sink.savedErrno != 0)
                return run_.failWithErrno(writeFailureStatus(sink.savedErrno), sink.savedErrno, destination,
                                          entry.name);
            return run_.fail(PackageStatus::WriteFailure, destination, entry.name);
        }
        // The slot is cleared before closing, so that closeOutput has no descriptor left to close
        // a second time. The result of close matters because some file systems report a failed
        // write only then.
        const int written = output;
        output = -1;
        if (::close(written) != 0)
            return run_.failWithErrno(writeFailureStatus(errno), errno, destination, entry.name);
        return true;
    }

    PackageRun& run_;
    Zip::InflateBudget budget_;
};

}  // namespace

void setFreeSpaceQueryForTesting(FreeSpaceQuery query)
{
    FreeSpaceQuerySlot& slot = freeSpaceQuerySlot();
    const std::lock_guard lock(slot.mutex);
    slot.query = std::move(query);
}

bool checkFreeSpace(PackageRun& run)
{
    // The target does not exist yet, so the space is asked of the folder that will hold it.
    const fs::path parent = run.request.targetPath.parent_path();
    std::uint64_t available = 0;
    std::error_code error;
    if (!queryFreeSpace(parent, available, error)) {
        run.result.error = error;
        return run.fail(PackageStatus::DirectoryFailure, parent);
    }
    const std::uint64_t needed = run.result.uncompressedBytes;
    // The first test keeps the subtraction from wrapping. With 100 bytes available, 70 needed and
    // a reserve of 40, the 30 left over are too few and the package is refused.
    if (needed > available || available - needed < run.request.limits.freeSpaceReserve) {
        run.result.availableBytes = available;
        run.result.spaceReported = true;
        return run.fail(PackageStatus::InsufficientSpace, parent);
    }
    return true;
}

bool createTargetFolder(PackageRun& run, bool& created)
{
    const fs::path& target = run.request.targetPath;
    created = false;
    // mkdir fails if anything already has this name, a link included, so success means the folder
    // was made by this run.
    if (::mkdir(target.c_str(), 0777) != 0)
        return run.failWithErrno(PackageStatus::DirectoryFailure, errno, target);
    // Set before the folder is opened, so the caller learns that it exists even when opening it
    // fails.
    created = true;
    std::error_code error;
    if (!openRealDirectory(target, error, run.target)) {
        run.result.error = error;
        return run.fail(PackageStatus::DirectoryFailure, target);
    }
    return true;
}

bool extractEntries(PackageRun& run)
{
    EntryExtraction extraction(run);
    for (const PackageEntryPlan& entry : run.plan) {
        if (entry.include && !extraction.extract(entry))
            return false;
    }
    return true;
}

}  // namespace OnlineUpdate
