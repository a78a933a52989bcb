#pragma once

// Deleting what an install leaves in the update workspace. Removals look at
// the entry itself: a link is never followed, so a link planted where a
// folder was expected is refused rather than emptied. They report only
// success or failure, never throw or log, and leave in place whatever they
// failed to remove.

#include <filesystem>

namespace OnlineUpdate {

// A missing entry: true. A real directory: removed with everything below
// it, links inside removed as links; true when all of it went. A file, a
// link (even to a directory) or a failed look: false, nothing removed.
bool removeDirectoryTree(const std::filesystem::path& path);

// Removes the staging folder (a missing one counts as removed), its
// "install.ini" last; when that worked, also the workspace if it is now
// empty. The result of the staging folder's removal.
bool removeStagingArea(const std::filesystem::path& collectionRoot);

// Removes the workspace folder only when it is empty (one that still holds
// "downloads" stays); errors are ignored.
void removeEmptyUpdateWorkspace(const std::filesystem::path& collectionRoot);

}  // namespace OnlineUpdate
