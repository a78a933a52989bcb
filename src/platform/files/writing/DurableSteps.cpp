/*
 * Wraps fsync and rename so that each success can be told to a recorder function. The system call
 * comes first; once it has succeeded, the recorder is fetched and given a step holding the device
 * and inode of what was flushed or moved. The recorder sits in one process-wide slot behind a
 * mutex. With none set, the extra stat calls are skipped.
 */
#include "DurableSteps.h"

#include "ConcurrentWaits.h"

#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct RecorderSlot {
    std::mutex mutex;
    std::function<void(const DurableStep&)> recorder;
};

RecorderSlot& recorderSlot()
{
    static RecorderSlot slot;
    return slot;
}

// Hands out a copy, so the recorder runs with the mutex released: one that flushes a file or
// replaces the recorder itself does not lock the mutex twice.
std::function<void(const DurableStep&)> currentRecorder()
{
    RecorderSlot& slot = recorderSlot();
    const std::lock_guard lock(slot.mutex);
    return slot.recorder;
}

void fillIdentity(const struct stat& info, DurableStep& step)
{
    step.device = static_cast<uint64_t>(info.st_dev);
    step.inode = static_cast<uint64_t>(info.st_ino);
    step.isFolder = S_ISDIR(info.st_mode);
}

// A failed fstat does not drop the step: it is reported with device and inode left at 0, so the
// count and order of flushes stay right.
void reportFlush(const std::function<void(const DurableStep&)>& recorder, int descriptor)
{
    DurableStep step;
    struct stat info {};
    if (::fstat(descriptor, &info) == 0)
        fillIdentity(info, step);
    recorder(step);
}

}  // namespace

bool flushToStorage(int descriptor)
{
    if (::fsync(descriptor) != 0)
        return false;
    if (const auto recorder = currentRecorder())
        reportFlush(recorder, descriptor);
    return true;
}

bool flushAllToStorage(const std::vector<int>& descriptors, std::vector<bool>* flushed, std::size_t alongsideCount,
                       const std::function<void(std::size_t)>& alongside)
{
    // Plain bytes, not vector<bool>: each call writes its own flag.
    std::vector<char> results(descriptors.size(), 0);
    // Flushes take the low indexes and the other calls the rest: with 3 descriptors and 2 other
    // calls, index 4 runs alongside(1).
    runConcurrently(descriptors.size() + alongsideCount, [&](std::size_t index) {
        if (index < descriptors.size())
            results[index] = ::fsync(descriptors[index]) == 0;
        else
            alongside(index - descriptors.size());
    });
    const auto recorder = currentRecorder();
    bool all = true;
    if (flushed)
        flushed->assign(descriptors.size(), false);
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        all = all && results[i];
        if (!results[i])
            continue;
        if (flushed)
            (*flushed)[i] = true;
        if (recorder)
            reportFlush(recorder, descriptors[i]);
    }
    return all;
}

bool renameEntryAt(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (::renameat(fromFolder, from, toFolder, to) != 0)
        return false;
    if (const auto recorder = currentRecorder()) {
        DurableStep step;
        step.kind = DurableStepKind::Rename;
        step.newName = to;
        struct stat info {};
        // Looks at the entry itself: for a symbolic link, the link is what moved, not its target.
        if (::fstatat(toFolder, to, &info, AT_SYMLINK_NOFOLLOW) == 0)
            fillIdentity(info, step);
        recorder(step);
    }
    return true;
}

bool renameEntry(const std::string& from, const std::string& to, std::error_code& error)
{
    std::filesystem::rename(std::filesystem::path(from), std::filesystem::path(to), error);
    if (error)
        return false;
    if (const auto recorder = currentRecorder()) {
        DurableStep step;
        step.kind = DurableStepKind::Rename;
        // Only the last component, so "saves/a.ini" is reported as "a.ini".
        step.newName = std::filesystem::path(to).filename().string();
        struct stat info {};
        if (::lstat(to.c_str(), &info) == 0)
            fillIdentity(info, step);
        recorder(step);
    }
    return true;
}

void setDurableStepRecorderForTesting(std::function<void(const DurableStep&)> recorder)
{
    RecorderSlot& slot = recorderSlot();
    const std::lock_guard lock(slot.mutex);
    slot.recorder = std::move(recorder);
}
