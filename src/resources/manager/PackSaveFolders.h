#pragma once

// The packs' save folders below the user-data root's "save" folder: which
// names count as save folders, and the result record of the deletions that
// remove save folders and pack folders.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One listed save folder.
struct SaveFolderInfo {
    std::string folderName;
    std::string packName;    // display name of the first pack saving here; empty when none
    int64_t sizeBytes = -1;  // -1: size not available
    int32_t slotCount = 0;   // "rpg1".."rpg9" and "rpg_auto" holding a regular "game.ini"
};

// The outcome of a deletion of save folders or pack folders.
struct ResourceValidationResult {
    // 0 done; 1 nothing requested; 4 refused before anything was deleted;
    // 5 a deletion failed part-way.
    int32_t status = 1;
    std::string message;  // for 4 and 5: the folder refused or not removed
    std::vector<std::string> deletedPackIds;
    std::vector<std::string> deletedSaveFolders;
};

// The user-data root joined with "save"; empty when there is no user-data root.
std::string saveFoldersRoot();

// Not empty, not "system" in any letter case, and already file-name safe.
bool isValidSaveFolderName(std::string_view name);
