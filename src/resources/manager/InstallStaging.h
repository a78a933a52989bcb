#pragma once

// Where an online-update install is staged below a writable collection, and
// how the common-resources folder is told from a pack folder. The resource
// manager's install handler and the online update's own workspace functions
// both answer with these, so the two sides can never disagree about the
// staging folder or the common folder. No state, no logging.

#include <filesystem>

// collectionRoot / ".vesk-update": the update workspace; no file access.
std::filesystem::path installWorkspacePath(const std::filesystem::path& collectionRoot);
// The workspace's "current": the staging folder of the install in
// progress; no file access.
std::filesystem::path installStagingPath(const std::filesystem::path& collectionRoot);

// A real directory (not a link) holding a regular file "version.ini" and no
// entry "game_profile.ini" at all: even a dangling link of that name makes
// it a pack, and an error while looking counts as not common.
bool isCommonResourcesFolder(const std::filesystem::path& directory);
