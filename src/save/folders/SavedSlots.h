#pragma once

#include <filesystem>
#include <vector>

// Questions about save folders as file-system trees, for the save package
// transfers: which slots a game's save folder (or an extracted package)
// holds, and whether a tree can be packed or replaced without following a
// link out of it.

namespace SaveFileManager {

// The slots 1 to 10, ascending, whose folder inside `folder` holds
// "game.ini" as a regular file (a link to one counts). A status query that
// fails counts as no save.
std::vector<int> listSavedSlots(const std::filesystem::path& folder);

// True when nothing is at `path`, or when it is a real directory (not a
// link to one) below which every entry, at any depth, is a directory or a
// regular file and none a symbolic link. False for a link at the path, a
// file or special file there, and any other entry below.
bool isPlainSaveTree(const std::filesystem::path& path);

}  // namespace SaveFileManager
