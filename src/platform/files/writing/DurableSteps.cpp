#include "DurableSteps.h"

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

}  // namespace

bool flushToStorage(int descriptor)
{
    if (::fsync(descriptor) != 0)
        return false;
    if (const auto recorder = currentRecorder()) {
        DurableStep step;
        struct stat info {};
        if (::fstat(descriptor, &info) == 0)
            fillIdentity(info, step);
        recorder(step);
    }
    return true;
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
