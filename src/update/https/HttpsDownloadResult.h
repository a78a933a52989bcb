#pragma once

// The outcome of one HTTPS transfer and the function objects a transfer
// takes. The status numbering is shared by every online update operation and
// by the texts the resource selection scene shows for them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace OnlineUpdate {

enum class HttpsDownloadStatus : std::uint32_t {
    Ok = 0,                 // the whole body arrived with HTTP 200 (and the expected size, when set)
    Unsupported = 1,        // online download is not available here
    InvalidUrl = 2,         // the URL fails isValidHttpsUrl
    InvalidArguments = 3,   // byte cap 0 or an empty target path
    TargetExists = 4,       // the target file already exists
    TargetUnavailable = 5,  // the parent folder is missing or unusable, or the file cannot be created
    TransferFailed = 6,     // connection, TLS, time-out, redirects, library set-up
    HttpError = 7,          // a response code other than 200
    TooLarge = 8,           // the expected size or the body exceeds the cap
    SizeMismatch = 9,       // HTTP 200 with a body length other than the expected size
    WriteFailed = 10,       // the sink refused a chunk, or flushing or closing the file failed
    StorageFull = 11,       // ENOSPC or EDQUOT on a file step
    Unclassified = 12,      // set by callers for failures that fit nothing else
    Cancelled = 13,         // the progress function asked to stop
    CleanupFailed = 14,     // the partial file could not be removed
};

struct HttpsDownloadResult {
    HttpsDownloadStatus status = HttpsDownloadStatus::InvalidArguments;
    std::uint64_t receivedBytes = 0;  // bytes the sink accepted
    // The libcurl result code for transfer failures, the error number for
    // file failures, 0 otherwise.
    std::uint64_t detailCode = 0;
    std::uint32_t httpStatus = 0;  // the final response code after redirects; 0 without a response
};

struct HttpsBufferDownloadResult {
    HttpsDownloadStatus status = HttpsDownloadStatus::InvalidArguments;
    std::uint64_t receivedBytes = 0;
    std::uint64_t detailCode = 0;
    std::uint32_t httpStatus = 0;
    std::vector<std::uint8_t> body;  // the response, only for status Ok
};

// Called with (received bytes, expected bytes; 0 when unknown) after every
// chunk and on the transfer's periodic ticks; false cancels the transfer.
// Callers carry their cancellation token through it.
using HttpsProgressFunction = std::function<bool(std::uint64_t received, std::uint64_t expected)>;

// Stores one chunk of the body; false when it could not store all of it.
using HttpsSinkFunction = std::function<bool(const std::uint8_t* bytes, std::size_t length)>;

// The replaceable downloaders that the catalog fetch and the download
// preparations take; an empty one stands for the real transfer.
using HttpsMemoryDownloader = std::function<HttpsBufferDownloadResult(
    const std::string& url, std::uint64_t byteCap, const HttpsProgressFunction& progress)>;
using HttpsFileDownloader = std::function<HttpsDownloadResult(
    const std::string& url, const std::filesystem::path& target, std::uint64_t byteCap,
    std::uint64_t expectedSize, const HttpsProgressFunction& progress)>;

}  // namespace OnlineUpdate
