#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What an export will pack, settled before the destination is touched: the
// slots, every file of their folders and their thumbnails, with the entry
// name each gets. Every check on the save folder runs here, so a refused
// export creates no file.

namespace SavePackage {

struct ExportItem {
    std::string entryName;  // normalized, '/' separators
    std::filesystem::path source;
};

// Lists the slot files of `slots` (in ascending order) below `saveFolder`.
// False with the player's message on the first problem: a slot without a
// regular "game.ini" or with a link or special file below it, a linked
// thumbnail or "shot" folder, or a name that is no acceptable entry name
// or repeats another in a different letter case.
bool collectExportItems(const std::filesystem::path& saveFolder, const std::vector<int>& slots,
                        std::vector<ExportItem>& items, std::string& error);

}  // namespace SavePackage
