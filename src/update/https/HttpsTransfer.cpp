#include "update/https/HttpsTransfer.h"

#include "update/https/HttpsTestTrust.h"
#include "update/https/HttpsUrl.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace OnlineUpdate {

namespace {

constexpr const char* kUserAgent = "veskara/1.0";
constexpr long kMaxRedirects = 5;
constexpr long kConnectTimeoutSeconds = 10;
// Less than one byte a second for 30 seconds ends a transfer: a mirror that
// stalls must not hold the download worker for ever, while a slow link that
// still moves is given all the time it needs (no overall time limit).
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 30;
constexpr std::uint64_t kDetailFailedInit = CURLE_FAILED_INIT;
constexpr std::uint32_t kHttpOk = 200;

// What both library callbacks of one transfer see; lives on the stack of
// performHttpsTransfer.
struct TransferContext {
    const HttpsSinkFunction* sink = nullptr;
    const HttpsProgressFunction* progress = nullptr;
    HttpsDownloadResult* result = nullptr;
    std::uint64_t byteCap = 0;
    std::uint64_t expectedSize = 0;
    // Set by a callback that stops the transfer; it outranks the library's
    // own result code.
    std::optional<HttpsDownloadStatus> overrideStatus;
};

std::mutex& trustMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& trustPath()
{
    static std::string path;
    return path;
}

std::string currentTrustPath()
{
    const std::lock_guard<std::mutex> lock(trustMutex());
    return trustPath();
}

// curl_global_init runs once per process, under a run-once guard so that two
// first transfers on two threads are safe; a failure is remembered and never
// retried.
bool libraryReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; });
    return ready;
}

bool askProgress(const TransferContext& context, bool& carryOn)
{
    try {
        carryOn = (*context.progress)(context.result->receivedBytes, context.expectedSize);
    } catch (const std::exception&) {
        // Nothing may unwind through the library's C frames: a progress
        // function that fails counts as asking to stop.
        carryOn = false;
    }
    return carryOn;
}

std::size_t writeChunk(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* context = static_cast<TransferContext*>(user);
    if (!context || !context->result || !context->sink || !*context->sink || size == 0)
        return 0;
    std::size_t length = 0;
    if (__builtin_mul_overflow(size, count, &length))
        return 0;
    HttpsDownloadResult& result = *context->result;
    // The cap is checked before the chunk is stored, so no body ever holds
    // more than the cap in memory or on disk.
    if (result.receivedBytes > context->byteCap || length > context->byteCap - result.receivedBytes) {
        context->overrideStatus = HttpsDownloadStatus::TooLarge;
        return 0;
    }
    bool stored = false;
    try {
        stored = (*context->sink)(reinterpret_cast<const std::uint8_t*>(data), length);
    } catch (const std::exception&) {
        stored = false;
    }
    if (!stored) {
        context->overrideStatus = HttpsDownloadStatus::WriteFailed;
        return 0;
    }
    result.receivedBytes += length;
    bool carryOn = true;
    if (context->progress && *context->progress && !askProgress(*context, carryOn)) {
        context->overrideStatus = HttpsDownloadStatus::Cancelled;
        return 0;
    }
    return length;
}

// The library's periodic tick; its own byte counts are ignored, the caller
// hears the bytes its sink accepted.
int progressTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* context = static_cast<TransferContext*>(user);
    if (!context || !context->result)
        return 1;
    if (!context->progress || !*context->progress)
        return 0;
    bool carryOn = true;
    if (askProgress(*context, carryOn))
        return 0;
    context->overrideStatus = HttpsDownloadStatus::Cancelled;
    return 1;
}

// The options in the order the transfer sets them; false at the first one
// the library refuses.
bool configureHandle(CURL* handle, const std::string& url, TransferContext& context)
{
    const std::string trust = currentTrustPath();
    return curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeChunk) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_WRITEDATA, &context) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &progressTick) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &context) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
           // HTTPS only, also after redirects.
           curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
           // An error answer ends the transfer before its body is delivered.
           curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds) == CURLE_OK &&
           // Time-outs without signals: transfers run on worker threads.
           curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           (trust.empty() || curl_easy_setopt(handle, CURLOPT_CAINFO, trust.c_str()) == CURLE_OK);
}

void decideStatus(const TransferContext& context, CURLcode code, HttpsDownloadResult& result)
{
    if (context.overrideStatus) {
        result.status = *context.overrideStatus;
        result.detailCode = static_cast<std::uint64_t>(code);
    } else if (code == CURLE_OK) {
        if (result.httpStatus != kHttpOk)
            result.status = HttpsDownloadStatus::HttpError;
        else if (context.expectedSize != 0 && result.receivedBytes != context.expectedSize)
            result.status = HttpsDownloadStatus::SizeMismatch;
        else
            result.status = HttpsDownloadStatus::Ok;
    } else if (code == CURLE_HTTP_RETURNED_ERROR) {
        const bool usableCode = result.httpStatus != 0 && result.httpStatus != kHttpOk;
        result.status = usableCode ? HttpsDownloadStatus::HttpError : HttpsDownloadStatus::TransferFailed;
        result.detailCode = static_cast<std::uint64_t>(code);
    } else {
        result.status = HttpsDownloadStatus::TransferFailed;
        result.detailCode = static_cast<std::uint64_t>(code);
    }
}

}  // namespace

void setCertificateAuthorityForTesting(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(trustMutex());
    trustPath() = path;
}

HttpsDownloadResult performHttpsTransfer(const std::string& url, std::uint64_t byteCap, std::uint64_t expectedSize,
                                         const HttpsProgressFunction& progress, const HttpsSinkFunction& sink)
{
    HttpsDownloadResult result;
    if (byteCap == 0)
        return result;
    if (!isValidHttpsUrl(url)) {
        result.status = HttpsDownloadStatus::InvalidUrl;
        return result;
    }
    if (expectedSize != 0 && byteCap < expectedSize) {
        result.status = HttpsDownloadStatus::TooLarge;
        return result;
    }
    result.status = HttpsDownloadStatus::TransferFailed;
    result.detailCode = kDetailFailedInit;
    if (!libraryReady())
        return result;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle)
        return result;

    TransferContext context;
    context.sink = &sink;
    context.progress = &progress;
    context.result = &result;
    context.byteCap = byteCap;
    context.expectedSize = expectedSize;
    if (!configureHandle(handle.get(), url, context))
        return result;
    result.detailCode = 0;

    const CURLcode code = curl_easy_perform(handle.get());
    long responseCode = 0;
    if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &responseCode) == CURLE_OK && responseCode >= 1 &&
        responseCode <= static_cast<long>(UINT32_MAX))
        result.httpStatus = static_cast<std::uint32_t>(responseCode);
    decideStatus(context, code, result);
    return result;
}

}  // namespace OnlineUpdate
