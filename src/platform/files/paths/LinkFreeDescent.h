#pragma once

#include <string_view>

// The quick answer to "does `path` lie inside `root`" for the common case
// of a pack file: `path` is the root's own text followed by plain names
// (no ".", ".." or empty name), the root names an existing folder, and no
// existing prefix of the names below it is a symbolic link. Such a path
// lies in whatever folder the root names, which is what resolving both
// would find; it costs one lookup from "/" that refuses links (or, where
// the root's own path holds a link, opening the root and one such lookup
// below it), instead of a resolution of root and path from "/".
//
// True only for such a path. False means "not decided here": the caller
// resolves as before (a link, a "..", an odd root or any failed query).
bool isLinkFreeDescent(std::string_view root, std::string_view path);

// "/" followed by plain names (no empty, ".", ".." or NUL-holding name), one
// "/" between each two.
bool hasPlainNamesOnly(std::string_view text);

enum class LinkFreeOpen {
    Opened,     // a link-free descent, and `descriptor` holds its file
    Missing,    // a link-free descent whose file does not exist
    Undecided,  // what isLinkFreeDescent leaves undecided, or the open failed otherwise
};

// The same answer from the lookup that also opens the file with `flags`
// (open(2) flags for an existing file: no O_CREAT, no O_DIRECTORY), so that a read checks and opens in one step and reads
// the very file the check walked to. `descriptor` is -1 unless Opened; the
// caller closes it.
LinkFreeOpen openLinkFreeDescent(std::string_view root, std::string_view path, int flags, int& descriptor);
