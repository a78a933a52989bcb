#pragma once

// The two HTTPS downloads of online update: into memory (mirror lists,
// catalogs) and into a new file (release artifacts). Both end with one
// numbered status and never throw; neither logs, callers word the status.

#include "update/https/HttpsDownloadResult.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace OnlineUpdate {

// The body of `url` in memory, at most `byteCap` bytes. Body bytes are kept
// only with status Ok. At most 64 KiB is reserved before bytes arrive.
HttpsBufferDownloadResult downloadHttpsToMemory(const std::string& url, std::uint64_t byteCap,
                                                const HttpsProgressFunction& progress);

// The body of `url` in the new file `target` (mode 0600; an existing file or
// link there is never replaced or followed). The file remains only with
// status Ok, complete, flushed and closed; after any other status it is
// removed. An `expectedSize` of 0 means unknown.
HttpsDownloadResult downloadHttpsToNewFile(const std::string& url, const std::filesystem::path& target,
                                           std::uint64_t byteCap, std::uint64_t expectedSize,
                                           const HttpsProgressFunction& progress);

// The file downloader of a platform without online download: status
// Unsupported and no other effect.
HttpsDownloadResult downloadHttpsUnsupported(const std::string& url, const std::filesystem::path& target,
                                             std::uint64_t byteCap, std::uint64_t expectedSize,
                                             const HttpsProgressFunction& progress);

}  // namespace OnlineUpdate
