#pragma once

// Whole-file reads and writes of the records an update keeps in installed
// files, each within a byte limit. A manifest comes from a package, so it is
// read without following a link (an installed pack's manifest must not lead
// out of the pack) and never larger than the caller allows; a record edit
// replaces the file in one step, so a crash part way leaves the old file or
// the new one, never a truncated manifest.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace OnlineUpdate {

// `out` = the whole regular file at `path` (not a link), 1 to `limit` and
// below 2 GiB bytes long. False, with `out` empty, for an empty file, a
// larger one, a link, a folder or any other entry, and for a failed read.
bool readWholeFileLimited(const std::filesystem::path& path, std::uint64_t limit, std::string& out);

// Replaces the file at `path` (absent, or a single-link regular file) by
// `bytes`: written beside it, flushed and renamed over it. False at once for
// no bytes or more than `limit`; false when the write or the rename fails,
// the old file then unchanged.
bool writeWholeFileLimited(const std::filesystem::path& path, std::string_view bytes, std::uint64_t limit);

}  // namespace OnlineUpdate
