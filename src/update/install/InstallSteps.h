#pragma once

// The file steps an install transaction takes on the live collection and
// its staging folder, each between two checkpoints (see
// InstallCheckpoints.h). Renames go through the file layer's durable rename;
// folders whose entries moved are flushed before anything relies on the
// move. Paths are built from the canonical collection root. Nothing here
// logs.

#include <filesystem>

namespace OnlineUpdate {

// Renames `from` to `to`; false when the rename (or its checkpoint) fails.
bool renameInstallEntry(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes the real directory `folder` to storage, so that the renames into
// and out of it survive a power cut. A folder that does not exist has
// nothing to flush and passes.
bool flushInstallFolder(const std::filesystem::path& folder);

// Makes the real directory `folder` when it is missing; true when it stands
// afterwards (a link or a file in its place fails).
bool ensureInstallFolder(const std::filesystem::path& folder);

// Removes a folder tree of the staging area (a leftover in the discard
// folder) between removal checkpoints.
bool removeInstallTree(const std::filesystem::path& path);

// Removes the staging folder of `collectionRoot` between removal
// checkpoints, and the workspace when that leaves it empty.
bool removeInstallStaging(const std::filesystem::path& collectionRoot);

}  // namespace OnlineUpdate
