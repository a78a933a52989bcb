#pragma once

#include "save/versions/SavePackageTarget.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Exporting a game's saves as a save package. The resource selection scene
// runs it on the loading worker while it holds SaveFileManager::saveMutex,
// with `saveFolder` the game's own folder inside "save" below the user-data
// root (it need not be the active game's).

namespace SavePackage {

// Packs slot `slot` (1 to 9, 10 the autosave; 0 every slot that holds a
// save) of `saveFolder` into the zip file `destination`, with the manifest
// built from `target` (game id, game name, save namespace). True when the
// package was written completely and put in place.
//
// `error` is emptied first and on false holds one message for the player.
// Every check on the save folder runs before anything is written, so a
// refused export creates no file. The archive is written to a temporary
// file beside the destination that replaces it only when complete: a file
// the user already had there is never truncated or lost. A temporary file
// that cannot be removed after a failure adds a note saying so to `error`.
// Before the slots are listed, a slot copy that a crash interrupted in
// `saveFolder` is finished or rolled back, so no half slot is packed.
bool exportPackage(const std::filesystem::path& saveFolder, const SavePackageTarget& target, uint32_t slot,
                   const std::string& destination, std::string& error);

// The same; `created` (false on entry) becomes true once the temporary file
// beside the destination exists.
bool writePackage(const std::filesystem::path& saveFolder, const SavePackageTarget& target, uint32_t slot,
                  const std::string& destination, bool& created, std::string& error);

}  // namespace SavePackage
