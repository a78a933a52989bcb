#pragma once

#include "DirectoryTransaction.h"

#include <filesystem>
#include <string_view>

// Finishing or rolling back a transaction that a crash interrupted, from
// what its sibling entries say:
//
//   destination present               -> discard staging, backup and marker
//   backup present (no destination)   -> backup back to the destination name
//   staging and marker, nothing else  -> publish staging as the destination
//   staging alone                     -> discard the incomplete copy
//   otherwise                         -> remove a stray marker
//
// A link, hard-linked file or special file among the entries stops the
// recovery and leaves the remaining entries in place.

// Called with directoryTransactionMutex held.
bool recoverInterruptedTransaction(const DirectoryCopyTransactionPaths& paths);

namespace File {

// Start-up recovery of one folder ("save\game\", "save\rpg_auto\", the slot
// folders). The slot-0 folder is refused in every spelling.
bool recoverDirectoryTransaction(std::string_view path);

// The same for the folder `relative` below the file-system folder `root`
// (the save package export recovers the slots of a game's save folder,
// which need not be the active game's).
bool recoverDirectoryTransactionInFolder(const std::filesystem::path& root, std::string_view relative);

}  // namespace File
