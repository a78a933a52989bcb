#pragma once

// The one HTTPS GET routine under every download of online update; the
// public operations (HttpsDownload.h) wrap it with a memory or file sink.

#include "update/https/HttpsDownloadResult.h"

#include <cstdint>
#include <string>

namespace OnlineUpdate {

// Fetches `url` chunk by chunk into `sink`: HTTPS only (also after up to five
// redirects), TLS verification at the library's defaults, no chunk stored
// past `byteCap` bytes, `progress` told after every chunk and on the
// library's ticks. An `expectedSize` of 0 means unknown; otherwise a 200
// answer of another length ends with SizeMismatch. Never throws.
HttpsDownloadResult performHttpsTransfer(const std::string& url, std::uint64_t byteCap, std::uint64_t expectedSize,
                                         const HttpsProgressFunction& progress, const HttpsSinkFunction& sink);

}  // namespace OnlineUpdate
