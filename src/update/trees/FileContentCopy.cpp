/*
 * Copies file bytes between two open descriptors, which stay open. copyWholeFile runs
 * copy_file_range until it reports the end of the source; only for errors that mean this way is
 * not available does it rewind and hand over to copyFileContents, a loop of read and writeAll. A
 * process-wide hook behind a mutex can inject an error before each in-kernel call.
 */
#include "update/trees/FileContentCopy.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace OnlineUpdate {

namespace {

constexpr std::size_t kStreamBlockBytes = 65536;
// The most one call is asked to move, 1 GiB: a file of 2.5 GiB takes at least three calls, then
// one more that returns 0.
constexpr std::size_t kSystemCopyChunkBytes = std::size_t{1} << 30;

struct SystemCopyHookSlot {
    std::mutex mutex;
    std::function<int(std::uint64_t)> hook;
};

SystemCopyHookSlot& systemCopyHookSlot()
{
    static SystemCopyHookSlot slot;
    return slot;
}

int injectedCopyError(std::uint64_t copied)
{
    std::function<int(std::uint64_t)> hook;
    {
        SystemCopyHookSlot& slot = systemCopyHookSlot();
        const std::lock_guard lock(slot.mutex);
        // Copied under the lock and run after its release, so a hook that sets or removes the hook
        // does not deadlock.
        hook = slot.hook;
    }
    return hook ? hook(copied) : 0;
}

std::error_code lastErrno()
{
    // A write that returns 0 leaves errno at the 0 set before it. EIO stands in then, because an
    // error code of 0 would read as success.
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

bool writeAll(int destination, const char* bytes, std::size_t size)
{
    while (size > 0) {
        errno = 0;
        const ssize_t written = ::write(destination, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A short write is continued: if 40000 of 65536 bytes went out, the next call gets the
        // remaining 25536.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// 0, or the errno of the in-kernel copy's failure.
int systemCopy(int source, int destination)
{
    std::uint64_t copied = 0;
    for (;;) {
        if (const int injected = injectedCopyError(copied))
            return injected;
        // With null offsets the call uses and advances the descriptors' own offsets, so each round
        // goes on where the last one stopped.
        const ssize_t moved = ::copy_file_range(source, nullptr, destination, nullptr, kSystemCopyChunkBytes, 0);
        if (moved == 0)
            return 0;
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            return errno != 0 ? errno : EIO;
        }
        copied += static_cast<std::uint64_t>(moved);
    }
}

bool canFallBack(int value)
{
    return value == EINVAL || value == ENOSYS || value == EOPNOTSUPP || value == EXDEV;
}

}  // namespace

bool copyFileContents(int source, int destination, std::error_code& error)
{
    error.clear();
    const std::unique_ptr<char[]> block(new char[kStreamBlockBytes]);
    for (;;) {
        errno = 0;
        const ssize_t got = ::read(source, block.get(), kStreamBlockBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = lastErrno();
            return false;
        }
        if (got == 0)
            return true;
        if (!writeAll(destination, block.get(), static_cast<std::size_t>(got))) {
            error = lastErrno();
            return false;
        }
    }
}

bool copyWholeFile(int source, int destination, std::error_code& error)
{
    error.clear();
    const int failure = systemCopy(source, destination);
    if (failure == 0)
        return true;
    if (!canFallBack(failure)) {
        error = {failure, std::generic_category()};
        return false;
    }
    // The in-kernel copy may have moved part of the file before it gave up.
    errno = 0;
    if (::lseek(source, 0, SEEK_SET) != 0 || ::lseek(destination, 0, SEEK_SET) != 0 ||
        ::ftruncate(destination, 0) != 0) {
        error = lastErrno();
        return false;
    }
    return copyFileContents(source, destination, error);
}

void setSystemFileCopyHookForTesting(std::function<int(std::uint64_t copied)> hook)
{
    SystemCopyHookSlot& slot = systemCopyHookSlot();
    const std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

}  // namespace OnlineUpdate
