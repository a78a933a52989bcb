#pragma once

// Directory keys: the one text form in which the resource manager stores,
// compares and hands on every folder. "/" separators, lexically normal,
// exactly one trailing "/"; the empty text stays empty. Pure text
// operations: nothing here looks at the file system, except that
// absoluteDirectoryKey reads the working directory.

#include <string>
#include <string_view>

// "a\\b\\..\\c" gives "a/c/", "/" stays "/", "." gives "./".
std::string directoryKey(std::string_view text);

// `path` moved from below `fromBase` to below `toBase`, as a key; empty when
// `path` lies neither at nor below `fromBase`. With an empty `toBase` or
// `path`, or equal bases, the key of `path` itself.
std::string rebaseDirectoryKey(std::string_view fromBase, std::string_view toBase, std::string_view path);

// The absolute key of `text` (a relative text is taken against the working
// directory); false with `key` empty when there is none. Whether the folder
// exists is not looked at.
bool absoluteDirectoryKey(std::string_view text, std::string& key);
