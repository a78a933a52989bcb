#pragma once

#include "updater/UpdateTypes.h"

#include <filesystem>

namespace ProgramUpdater {

// The tests and moves of the swap. None throws; each reports failure through
// its result.

// Whether something exists at `path`, following links. A missing entry gives
// false with `failed` unset; any other error gives false with `failed` set. A
// status too large for the system's record still proves the entry exists.
bool probePathExists(const std::filesystem::path& path, bool& failed);

// A directory itself: a link to a directory is not one.
bool isRealDirectory(const std::filesystem::path& path);

// `folder` is a real directory and holds the entry's required file as a
// regular file (a link does not count).
bool hasRequiredFile(const ReleaseEntry& entry, const std::filesystem::path& folder);

bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates `folder` and every missing folder above it. Existing entries are
// left as they are (a file in the way makes a later step fail), so the caller
// tests the result with isRealDirectory.
bool createFolderChain(const std::filesystem::path& folder);

}  // namespace ProgramUpdater
