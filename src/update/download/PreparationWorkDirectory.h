#pragma once

// The working directory of a download preparation: created fresh (never one
// that exists), and removed with everything in it after a failure, without
// following any link found inside.

#include <cstdint>
#include <filesystem>

namespace OnlineUpdate {

// Creates the directory, and its "archives" and "prepared" folders when
// asked. A PreparationStatus: 0 created; 4 it exists (left alone); 5 it
// cannot be examined or created, or an inner folder cannot (the directory is
// then removed again; 11 when that fails).
std::uint32_t createPreparationWorkDirectory(const std::filesystem::path& directory, bool withInnerFolders);

// Removes the directory and everything below it; true once the path is
// confirmed gone.
bool discardPreparationWorkDirectory(const std::filesystem::path& directory);

}  // namespace OnlineUpdate
