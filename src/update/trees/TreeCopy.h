#pragma once

// Copying a pack's folder tree onto another, as an incremental assembly
// lays an installed pack and then its packages into a new folder. Both
// trees may hold what a package planted, so nothing here follows a link:
// a link, a special file or a name that is not a canonical relative
// resource path stops the copy at that entry.

#include <filesystem>
#include <system_error>

namespace OnlineUpdate {

// Copies every folder and regular file below `sourceRoot` into
// `destinationRoot` (both real directories), folders made as
// createDirectoryChain makes them. Each source file is opened without
// following a link; each destination file is created anew, exclusively and
// without following a link, or with `overwrite` an existing single-link
// regular file is opened the same way and emptied first. Anything else at a
// destination (a folder, a link, a file while `overwrite` is clear) stops
// the copy. On false `failingPath` names the entry concerned and `error`
// holds the errno of the failing call (generic category), cleared where
// the entry's kind was refused. What was copied before a failure stays;
// removing it is the caller's task. An empty source gives true.
bool copyDirectoryTree(const std::filesystem::path& sourceRoot, const std::filesystem::path& destinationRoot,
                       bool overwrite, std::filesystem::path& failingPath, std::error_code& error);

}  // namespace OnlineUpdate
