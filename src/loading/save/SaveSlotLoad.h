#pragma once

// The records of loading a saved game: what the check and copy of a slot
// into "save\game\" report, and what the preparation of the copied save
// hands to the main thread's commit. The preparation may run on the
// loading worker, so the records own everything they carry; the main
// thread reads them only after the worker was joined.

#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"
#include "world/map/PreparedMap.h"

#include <cstdint>
#include <string>
#include <string_view>

// Why a slot could not be made the current save; the values are those of
// SaveFileManager::loadCopyErrorName.
enum class SaveSlotPreparationError : std::int32_t {
    None = 0,
    InvalidGameIni = 1,
    Cancelled = 2,
    CopyFailed = 3,
};

// The outcome of WorldLoading::prepareSaveSlotForLoad. The failed path is the
// slot's "game.ini" for an invalid one, the slot folder for a slot that
// cannot be copied as it stands, and the destination for a copy that was
// cancelled or failed; empty on success.
struct SaveSlotPreparation {
    SaveSlotPreparationError error = SaveSlotPreparationError::None;
    std::string source;
    std::string destination;
    std::string failedPath;

    bool succeeded() const { return error == SaveSlotPreparationError::None; }
};

// What WorldLoading::prepareSaveLoad read from the copied save without
// touching the live world: the map with its tile sets and the two lists,
// and whether each list must be written back after the commit (it was
// missing, unreadable or repaired).
struct PreparedSaveLoad {
    PreparedMap map;
    PreparedNpcList npcList;
    PreparedObjectList objectList;
    std::string tileFolder;
    bool npcListNeedsRewrite = false;
    bool objectListNeedsRewrite = false;
};

namespace LoadingSteps {

// The title of the loading frame and screen of a save load.
inline constexpr const char* kLoadGameTitle = "读取游戏中";
// A missing or unreadable list is replaced by one parsed from this text,
// under the list's own name or, when there is none, a placeholder.
inline constexpr std::string_view kEmptyListDocument = "[Head]\nCount=0\n";
inline constexpr const char* kEmptyNpcListName = "__compatible_empty_npc_list__.npc";
inline constexpr const char* kEmptyObjectListName = "__compatible_empty_object_list__.obj";
// The most of a slot's "game.ini" that is read.
inline constexpr std::int32_t kMaxSlotGameIniBytes = 16 * 1024 * 1024;

// The slot's folder: the pack's base save for 0, the autosave for 10 and
// below 0, else "save\rpg<n>\".
std::string saveSlotSourceFolder(std::int32_t slot);

}  // namespace LoadingSteps
