#pragma once

#include "DirectoryTransactionPublication.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Operations on whole folders addressed by resource path: the save code
// copies the current game folder to a slot and back, and deletes slots.
//
// - copyDirectoryFiles replaces the destination transactionally: the new
//   content is built in the staging sibling and published by renames, so a
//   crash or an error leaves the previous folder complete.
// - promotePreparedScratchDirectory publishes a folder already prepared
//   next to the destination in the same way.
// - overwriteDirectoryFiles empties the destination and copies into it
//   file by file. A failure part-way leaves it partly cleared or filled, so
//   a save slot ("save/rpg<n>", "save/rpg_auto") is never overwritten that
//   way: it is replaced by the transactional copy instead.
// - clearDirectoryFiles removes a folder's regular files, keeping subfolders.
//
// Invalid paths, inconsistent limits and an early cancellation fail without
// a message; every other failure logs the step it stopped at.

namespace File {

struct DirectoryCopyLimits {
    uint64_t maxEntries = 0;     // names a source folder may hold; 0 = no limit
    uint64_t maxTotalBytes = 0;  // sum of the copied file sizes; 0 = no limit
    int32_t maxFileBytes = 0;    // size of one file; 0 or less = no limit
    std::function<bool()> cancellation;  // true asks the operation to stop; may be empty
};

// Files named in `excludedNames` (compared by key: "\" as "/", ASCII lower
// case) are left out.
bool overwriteDirectoryFiles(std::string_view source, std::string_view destination,
                             const std::vector<std::string>& excludedNames, const std::function<bool()>& cancellation,
                             const DirectoryCopyLimits& limits);

// For the copy and the promotion the three limits must be all unset or all
// set.
bool copyDirectoryFiles(std::string_view source, std::string_view destination,
                        const std::vector<std::string>& excludedNames, const DirectoryCopyPhaseCallback& phase,
                        const DirectoryCopyLimits& limits);
bool promotePreparedScratchDirectory(std::string_view preparedFolder, std::string_view destination,
                                     const DirectoryCopyPhaseCallback& phase, const DirectoryCopyLimits& limits);
// The same for two sibling folders below the file-system folder `root`
// (relative resource paths), outside the routed save tree: a save package
// is installed into the save folder of the game it belongs to.
bool promotePreparedFolderInFolder(const std::filesystem::path& root, std::string_view preparedFolder,
                                   std::string_view destination, const DirectoryCopyPhaseCallback& phase,
                                   const DirectoryCopyLimits& limits);

// A missing folder counts as cleared.
bool clearDirectoryFiles(std::string_view folder);

// Test seam: asked by overwriteDirectoryFiles before it writes each file,
// on the thread that copies; false makes that file's write fail there,
// after the files before it were written. An empty function removes it.
void setDirectoryOverwriteWriteHookForTesting(std::function<bool(std::string_view name)> hook);

}  // namespace File

// All three limits unset, or all three set.
bool areDirectoryCopyLimitsConsistent(const File::DirectoryCopyLimits& limits);

// The transactional copy without the checks of paths, limit consistency and
// early cancellation: each limit applies on its own.
bool copyDirectoryTransactionally(std::string_view source, std::string_view destination,
                                  const std::vector<std::string>& excludedNames,
                                  const File::DirectoryCopyPhaseCallback& phase,
                                  const File::DirectoryCopyLimits& limits);

// True for the save slot folders "save/rpg<n>" (n not 0) and "save/rpg_auto"
// in any spelling.
bool isSaveSlotFolder(std::string_view resourcePath);
