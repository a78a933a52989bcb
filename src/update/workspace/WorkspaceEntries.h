#pragma once

// Questions about entries of a collection and its update workspace. Unless
// a name says otherwise they look at the entry itself and never follow a
// symbolic link: a link is neither a directory nor a regular file here, so
// a planted link can never make an install move, replace or delete
// something outside the collection. None of these throws or logs; callers
// turn a false answer into a status of their own.

#include <filesystem>

namespace OnlineUpdate {

// The entry exists, is no link and is a directory; false on any error.
bool isDirectoryNoFollow(const std::filesystem::path& path);
// The same for a regular file.
bool isRegularFileNoFollow(const std::filesystem::path& path);

// Whether an entry stands at `path` (a link, dangling or not, does). A
// missing entry answers false with `ok` true; any other failure to look (a
// path through a file, no permission) answers false with `ok` false.
bool pathEntryExists(const std::filesystem::path& path, bool& ok);
// The same asked through links, where a transaction wants to know whether
// anything usable stands there: a dangling link does not.
bool entryExistsFollowingLinks(const std::filesystem::path& path, bool& ok);

// `out` = the absolute form of `path` with every link, "." and ".."
// resolved; true only when that worked and it is a directory. `out` is
// empty on false (and for an empty path).
bool canonicalDirectory(const std::filesystem::path& path, std::filesystem::path& out);

// The collection root, its workspace and its staging folder are all real
// directories.
bool hasStagingDirectory(const std::filesystem::path& collectionRoot);

// A real directory with a regular file "version.ini" and no entry
// "game_profile.ini" at all (a dangling link of that name counts).
bool isCommonResourceDirectory(const std::filesystem::path& directory);

}  // namespace OnlineUpdate
