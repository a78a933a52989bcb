#pragma once

#include <string>
#include <string_view>

// Existence tests and file-system names of resources, over the same read
// candidates as the whole-file reads.

namespace File {

// True when any candidate holds the file or a folder of that name (the
// case-insensitive lookup included).
bool exists(std::string_view path);

// True when the active pack (under an editor-run layout, the pack captured
// by it) holds the path as a regular file.
bool existsInActivePack(std::string_view path);

// The file-system path of the resource for libraries that need a file name:
// the first ordinary candidate holding it, else where it would be expected
// in the first ordinary root. Files of editor-run routes are read by
// descriptor only, so one found there gives an empty string.
std::string resolveFileSystemPath(std::string_view path);

}  // namespace File
