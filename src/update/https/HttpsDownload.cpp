/*
 * Downloads one HTTPS body into memory or into a newly created file, with performHttpsTransfer
 * doing the network work. Both downloads check their arguments first, then pass the transfer a
 * sink function that stores the arriving chunks, and afterwards translate the outcome into their
 * own result. The file download goes further: it flushes after success, closes and, on failure,
 * unlinks the file, in that order, so its file stays only after success or when unlinking fails.
 */
#include "update/https/HttpsDownload.h"

#include "update/https/HttpsTransfer.h"
#include "update/https/HttpsUrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

namespace OnlineUpdate {

namespace {

// The memory body grows as bytes arrive; a server's claim of a large body
// cannot make the program reserve it.
constexpr std::uint64_t kMaxInitialReservation = 65536;
constexpr mode_t kNewFileMode = 0600;

bool isStorageFull(std::uint64_t error)
{
    return error == ENOSPC || error == EDQUOT;
}

// The parent folder must exist and be a folder (a link to one counts).
bool parentIsUsable(const std::filesystem::path& target)
{
    // A bare name such as a.zip has an empty parent_path and is refused, so the target must name
    // its folder.
    const std::filesystem::path parent = target.parent_path();
    if (parent.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::status(parent, error)) && !error;
}

bool writeWhole(int descriptor, const std::uint8_t* bytes, std::size_t length, int& sinkError)
{
    // A write may take only part of the chunk. Of 10 bytes with 6 written, the pointer moves on by
    // 6 and 4 remain; an interrupted call is repeated unchanged.
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of nothing would loop for ever; it counts as an I/O error.
            sinkError = written == 0 ? EIO : errno;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

HttpsDownloadStatus creationFailure(int error)
{
    if (error == EEXIST)
        return HttpsDownloadStatus::TargetExists;
    if (isStorageFull(static_cast<std::uint64_t>(error)))
        return HttpsDownloadStatus::StorageFull;
    return HttpsDownloadStatus::TargetUnavailable;
}

}  // namespace

HttpsBufferDownloadResult downloadHttpsToMemory(const std::string& url, std::uint64_t byteCap,
                                                const HttpsProgressFunction& progress)
{
    HttpsBufferDownloadResult result;
    if (byteCap == 0)
        return result;
    if (!isValidHttpsUrl(url)) {
        result.status = HttpsDownloadStatus::InvalidUrl;
        return result;
    }
    try {
        result.body.reserve(static_cast<std::size_t>(std::min(byteCap, kMaxInitialReservation)));
    } catch (const std::bad_alloc&) {
        result.status = HttpsDownloadStatus::WriteFailed;
        return result;
    }
    std::vector<std::uint8_t>& body = result.body;
    const HttpsSinkFunction append = [&body](const std::uint8_t* bytes, std::size_t length) {
        try {
            body.insert(body.end(), bytes, bytes + length);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    };
    const HttpsDownloadResult transfer = performHttpsTransfer(url, byteCap, 0, progress, append);
    result.status = transfer.status;
    result.receivedBytes = transfer.receivedBytes;
    result.detailCode = transfer.detailCode;
    result.httpStatus = transfer.httpStatus;
    // Partial bytes are dropped, but receivedBytes still tells how many had arrived.
    if (result.status != HttpsDownloadStatus::Ok)
        result.body.clear();
    return result;
}

HttpsDownloadResult downloadHttpsToNewFile(const std::string& url, const std::filesystem::path& target,
                                           std::uint64_t byteCap, std::uint64_t expectedSize,
                                           const HttpsProgressFunction& progress)
{
    HttpsDownloadResult result;
    if (target.empty() || byteCap == 0)
        return result;
    if (!isValidHttpsUrl(url)) {
        result.status = HttpsDownloadStatus::InvalidUrl;
        return result;
    }
    // Checked before the file exists, so a refusal leaves the target untouched. An expectedSize of
    // 0 passes, since byteCap is at least 1 here.
    if (byteCap < expectedSize) {
        result.status = HttpsDownloadStatus::TooLarge;
        return result;
    }
    if (!parentIsUsable(target)) {
        result.status = HttpsDownloadStatus::TargetUnavailable;
        return result;
    }
    // O_EXCL with O_NOFOLLOW: never replace a file, never write through a
    // link placed at the target (a dangling one included).
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    // Returns without reaching the unlink below, because after EEXIST the file at the target is
    // not this call's to delete.
    if (descriptor < 0) {
        const int error = errno;
        result.status = creationFailure(error);
        result.detailCode = static_cast<std::uint64_t>(error);
        return result;
    }

    int sinkError = 0;
    const HttpsSinkFunction write = [descriptor, &sinkError](const std::uint8_t* bytes, std::size_t length) {
        return writeWhole(descriptor, bytes, length, sinkError);
    };
    result = performHttpsTransfer(url, byteCap, expectedSize, progress, write);
    if (result.status == HttpsDownloadStatus::Ok) {
        if (::fsync(descriptor) != 0) {
            result.status = HttpsDownloadStatus::WriteFailed;
            result.detailCode = static_cast<std::uint64_t>(errno);
        }
    } else if (sinkError != 0) {
        // The error number replaces the libcurl code, which says only that the sink refused a
        // chunk; the StorageFull test below needs it.
        result.detailCode = static_cast<std::uint64_t>(sinkError);
    }
    // Closed on success and failure alike, but a close error counts only after Ok, so it cannot
    // hide an earlier cause.
    if (::close(descriptor) != 0 && result.status == HttpsDownloadStatus::Ok) {
        result.status = HttpsDownloadStatus::WriteFailed;
        result.detailCode = static_cast<std::uint64_t>(errno);
    }
    // Limited to WriteFailed, where detailCode holds an error number. On Linux ENOSPC is 28, and
    // so is libcurl's time-out code, so a timed-out transfer would otherwise pass for a full disk.
    if (result.status == HttpsDownloadStatus::WriteFailed && isStorageFull(result.detailCode))
        result.status = HttpsDownloadStatus::StorageFull;
    // A file already gone counts as removed. If unlinking fails otherwise, CleanupFailed replaces
    // the first cause, so the caller learns of the leftover file instead.
    if (result.status != HttpsDownloadStatus::Ok && ::unlink(target.c_str()) != 0 && errno != ENOENT) {
        result.status = HttpsDownloadStatus::CleanupFailed;
        result.detailCode = static_cast<std::uint64_t>(errno);
    }
    return result;
}

// The parameters match HttpsFileDownloader, so this can stand wherever such a downloader is taken.
HttpsDownloadResult downloadHttpsUnsupported(const std::string&, const std::filesystem::path&, std::uint64_t,
                                             std::uint64_t, const HttpsProgressFunction&)
{
    HttpsDownloadResult result;
    result.status = HttpsDownloadStatus::Unsupported;
    return result;
}

}  // namespace OnlineUpdate
