#pragma once

// The file-system tests that guard the resource manager's deletions and
// installs, the guarded folder removal, and the size of a folder tree. None
// of them throws or logs.

#include <cstdint>
#include <filesystem>
#include <system_error>

// The path itself is a directory: a symbolic link to one is not.
bool isRealDirectory(const std::filesystem::path& path);

// Both are real directories and the canonical `child` lies directly inside
// the canonical `parent`. `canonicalChild` receives the canonical child, and
// is empty whenever the answer is false.
bool isDirectChildDirectory(const std::filesystem::path& parent, const std::filesystem::path& child,
                            std::filesystem::path& canonicalChild);

// The path exists (symbolic links followed). A missing path gives false with
// `error` cleared; a failing query gives false with `error` set.
bool pathExists(const std::filesystem::path& path, std::error_code& error);

// Entries one size count may visit; a larger tree is not counted.
inline constexpr uint64_t kDirectoryContentEntryLimit = 50000;

// Bytes of the regular files below `path`, symbolic links neither followed
// nor counted, folders without read permission passed over. -1 when the walk
// fails, visits more than 50,000 entries or the sum does not fit.
int64_t directoryContentBytes(const std::filesystem::path& path);

// Checks once more that `folder` is a real directory directly inside
// `parent`, then removes it and everything below it through the
// descriptor-anchored removal (links inside are unlinked, never followed).
// True only when nothing is left at `folder` afterwards.
bool removeDirectChildFolder(const std::filesystem::path& parent, const std::filesystem::path& folder);
