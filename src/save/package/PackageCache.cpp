/*
 * Makes the private copy of a chosen package: the file is opened and checked, a new folder and
 * file are created, and the bytes are copied block by block under the size cap. Each resource is
 * recorded in the Source as soon as it exists, so after a failure at any step the Source's
 * destructor still knows what to close and remove. Failures come back as false with a message for
 * the player.
 */
#include "PackageCache.h"

#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/writing/DescriptorWrite.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace SavePackage {

namespace {

constexpr int kFolderAttempts = 1000;

// Atomic, so two threads that read the same nanosecond value still build different names.
std::atomic<uint32_t> folderCounter{0};

// "vesk-save-import-" + monotonic nanoseconds + "-" + a process-wide
// counter; mkdir never follows a link and a name that exists is skipped.
bool createCacheFolder(Package::Source& source)
{
    const fs::path temporary = fs::temp_directory_path();
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const uint64_t nanoseconds =
            static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        const fs::path folder = temporary / ("vesk-save-import-" + std::to_string(nanoseconds) + "-" +
                                             std::to_string(folderCounter.fetch_add(1)));
        if (::mkdir(folder.c_str(), 0700) == 0) {
            // Recorded only after mkdir succeeded, so cleanup can never remove a folder that was
            // there before.
            source.directory = folder;
            return true;
        }
        // Only a name collision is worth another attempt; an error such as a full disk or missing
        // permission would just repeat.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool createCacheFile(Package::Source& source)
{
    // The file is created relative to this descriptor, so it lands in the folder opened here even
    // if the path changes meanwhile. The stream stays usable after the folder descriptor is
    // closed.
    int folder = ::open(source.directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const SlotCloser closeFolder(folder);
    if (folder < 0)
        return false;
    source.stream =
        ::openat(folder, kCachedPackageName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return source.stream >= 0;
}

// Opens the chosen file without waiting on a pipe; only a regular file of
// at most the cap goes on.
int openChosenFile(const std::string& path, std::string& error)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        error = std::string("无法打开文件：") + std::strerror(errno);
        return -1;
    }
    // The check asks the open descriptor, not the path, so it describes the same file that is
    // copied later.
    struct stat info {};
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(file);
        error = "所选文件不是有效的 ZIP 存档包";
        return -1;
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxCachedPackageBytes) {
        ::close(file);
        error = kOverLimitMessage;
        return -1;
    }
    return file;
}

// Copies until end of file. On false the partial copy stays in the source's folder until the
// Source is destroyed, and `size` counts only the blocks fully written.
bool copyInto(int from, Package::Source& source, Zip::InflateBudget& budget, uint64_t& size, std::string& error)
{
    std::unique_ptr<char[]> block(new char[kBlockBytes]);
    size = 0;
    for (;;) {
        if (budget.isCancelled()) {
            error = kCancelledMessage;
            return false;
        }
        const ssize_t got = ::read(from, block.get(), kBlockBytes);
        // An interrupted read is retried from the top of the loop, which also looks at
        // cancellation again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::string("存档包读取未完成：") + std::strerror(errno);
            return false;
        }
        if (got == 0)
            return true;
        // A file that grows while it is copied stops at the cap too.
        if (size + static_cast<uint64_t>(got) > kMaxCachedPackageBytes) {
            error = kOverLimitMessage;
            return false;
        }
        // The test above comes before this write, so a block that would pass the cap is refused
        // whole. The cast fits because a read returns at most 64 KiB.
        if (!writeAllBytes(source.stream, block.get(), static_cast<int32_t>(got))) {
            error = "无法缓存存档包，请检查可用空间";
            return false;
        }
        size += static_cast<uint64_t>(got);
        reportPackageProgress({PackageStage::Copy, size, 0});
    }
}

}  // namespace

bool cachePackageFile(const std::string& path, Package::Source& source, Zip::InflateBudget& budget, uint64_t& size,
                      std::string& error)
{
    // The chosen file is checked before anything is created, so a refused file leaves no cache
    // folder behind.
    int chosen = openChosenFile(path, error);
    const SlotCloser closeChosen(chosen);
    if (chosen < 0)
        return false;
    if (!createCacheFolder(source) || !createCacheFile(source)) {
        error = "无法创建导入缓存，请检查可用空间";
        return false;
    }
    return copyInto(chosen, source, budget, size, error);
}

}  // namespace SavePackage
