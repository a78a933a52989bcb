#pragma once

#include "WholeFileRead.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Looking for the first of several alternative files (a sprite in one of
// its formats, a record under one of its names). The search is root-major:
// a file in a higher-priority root wins over an earlier path found only in
// a lower root, while inside one root the list order decides. Nothing is
// logged.

// Gets the path as the caller passed it, the buffer (it may take it over)
// and the size; true ends the search.
using FirstExistingVisitor = std::function<bool(const std::string& path, FileBuffer& buffer, int32_t size)>;

namespace File {

// True when a visitor call returned true. A visitor that refuses a file
// (a corrupt one) lets the search go on with the next pair.
bool readFirstExistingWithLimit(const std::vector<std::string>& paths, int32_t limit,
                                const FirstExistingVisitor& visitor);
bool readFirstExisting(const std::vector<std::string>& paths, const FirstExistingVisitor& visitor);

// The first of `paths`, unchanged, that exists as a file; else "".
std::string firstExistingResource(const std::vector<std::string>& paths);

}  // namespace File
