#pragma once

#include <string>
#include <string_view>

// How the slots are named outside the save tree: in the save transfer
// dialogs of the resource selection scene and inside save packages, whose
// entries are the slot folders ("rpg3/game.ini") and their thumbnails
// ("shot/rpg3.png"). Slot 0 stands for "all slots" there; 10 is the
// autosave.

namespace SaveFileManager {

// The autosave's slot number beside the manual slots 1 to 9.
inline constexpr int kAutoSaveSlot = 10;

// "全部档位" for 0, "自动存档" for 10, "手动存档 " and the number otherwise.
std::string slotLabel(int index);

// "rpg1" to "rpg9" for the manual slots, "rpg_auto" for 10, else empty.
std::string slotFolderName(int index);

// The resource folder of a slot 1 to 10 in the save tree ("save\rpg3\",
// "save\rpg_auto\"); empty for any other index.
std::string slotSaveFolder(int index);

// "shot/" + the slot's folder name + `extension` (".png"); empty for an
// index without a folder.
std::string slotThumbnailEntryName(int index, std::string_view extension);

// The slot 1 to 10 a package entry belongs to: its folder followed by "/"
// begins the path, or the path is the slot's PNG or BMP thumbnail. 0 for
// anything else. Exact comparison: callers lower-case entry names first,
// so "rpg10/game.ini" belongs to no slot rather than to slot 1.
int packageEntrySlot(std::string_view entryPath);

}  // namespace SaveFileManager
