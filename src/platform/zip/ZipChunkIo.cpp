/*
 * Moves bytes to and from descriptors: reads by position that gather partial results, and
 * sequential writes that a sink bounds and counts. A write passes the sink's order and limit
 * checks, then the test hook, then the write loop; `written` advances only once the whole block is
 * out. The hook lives in one process-wide slot guarded by a mutex.
 */
#include "platform/zip/ZipChunkIo.h"

#include <cerrno>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace Zip {

namespace {

constexpr std::uint64_t kLargestSigned = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

struct ExtractionWriteHookSlot {
    std::mutex mutex;
    std::function<int(std::uint64_t)> hook;
};

ExtractionWriteHookSlot& extractionWriteHookSlot()
{
    static ExtractionWriteHookSlot slot;
    return slot;
}

int injectedWriteError(std::uint64_t offset)
{
    std::function<int(std::uint64_t)> hook;
    {
        ExtractionWriteHookSlot& slot = extractionWriteHookSlot();
        const std::lock_guard lock(slot.mutex);
        // The hook is copied under the lock and called after its release, so it may itself set or
        // remove the hook without deadlocking.
        hook = slot.hook;
    }
    return hook ? hook(offset) : 0;
}

bool writeAllTo(int output, const char* bytes, std::size_t count)
{
    while (count > 0) {
        // A write that returns 0 need not set errno; clearing it first lets the check below tell
        // that case apart and report EIO rather than a stale error.
        errno = 0;
        const ssize_t written = ::write(output, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (errno == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t refuse(ZipExtractionSink& sink, int savedErrno)
{
    sink.failed = true;
    if (savedErrno != 0)
        sink.savedErrno = savedErrno;
    return 0;
}

}  // namespace

std::size_t readZipArchiveChunk(int descriptor, std::uint64_t offset, void* buffer, std::size_t count)
{
    if (!buffer || offset > kLargestSigned || count > kLargestSigned) {
        errno = EINVAL;
        return 0;
    }
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t at = offset + done;
        if (at > kLargestSigned)
            break;
        const ssize_t got = ::pread(descriptor, bytes + done, count - done, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        // A failure after some bytes have arrived drops them and gives 0, so a short count means
        // the end of the file and not an error.
        if (got < 0)
            return 0;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    errno = 0;
    return done;
}

std::size_t writeZipExtractionChunk(ZipExtractionSink* sink, std::uint64_t offset, const void* bytes,
                                    std::size_t count)
{
    if (!sink)
        return 0;
    // With 100 bytes written and a limit of 150, a block at offset 100 may hold 50 bytes but not
    // 51. The offset is compared with the limit first so that the subtraction cannot wrap.
    if ((!bytes && count > 0) || offset != sink->written || offset > sink->limit || count > sink->limit - offset ||
        count > kLargestSigned)
        return refuse(*sink, 0);
    if (const int injected = injectedWriteError(offset))
        return refuse(*sink, injected);
    if (!writeAllTo(sink->output, static_cast<const char*>(bytes), count))
        return refuse(*sink, errno);
    sink->written += count;
    return count;
}

void setZipExtractionWriteHookForTesting(std::function<int(std::uint64_t offset)> hook)
{
    ExtractionWriteHookSlot& slot = extractionWriteHookSlot();
    const std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

}  // namespace Zip
