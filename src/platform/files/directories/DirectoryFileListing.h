#pragma once

#include "platform/routing/RoutedResourcePath.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The regular files of a resource folder across its read candidates. A file
// counts only where the file layer can reach it under its lower-case name
// (DirectoryListing.h); links and special files are never listed from
// editor-run routes. Names are compared by key: "\" as "/", ASCII lower case.

namespace File {

// Each candidate's sorted names, candidate after candidate; the first
// spelling of a key wins. Empty for an invalid path.
std::vector<std::string> listDirectoryFiles(std::string_view folder);

}  // namespace File

// The names a copy takes from `folder`. Fails (names emptied) on an invalid
// path, when more than `limit` names turn up (0 = no limit; `limitReached`
// set), or when one key has two spellings (`collidingName` gets the second).
// The same spelling in two candidates is taken once, from the first.
bool collectDirectoryFileNames(std::string_view folder, std::vector<std::string>& names,
                               std::string* collidingName = nullptr, uint64_t limit = 0,
                               bool* limitReached = nullptr);

// The sorted regular files of one read candidate's folder; empty when the
// folder is missing, its listing exceeds `limit` (`limitReached` set) or an
// editor-run layout changed meanwhile.
std::vector<std::string> listCandidateFiles(const RoutedResourcePath& candidate, uint64_t limit,
                                            bool* limitReached = nullptr);

// The sorted regular files of a file-system folder; every entry counts
// against `limit`. Empty for anything but a folder.
std::vector<std::string> listFilesAtPath(const std::string& path, uint64_t limit, bool* limitReached = nullptr);
