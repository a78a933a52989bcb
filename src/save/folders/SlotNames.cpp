/*
 * Builds the folder, thumbnail and package entry names from slotFolderName, so a change there
 * moves them together, and an index it does not know stays empty in each.
 */
#include "SlotNames.h"

namespace SaveFileManager {

std::string slotLabel(int index)
{
    if (index == 0)
        return "全部档位";
    if (index == 10)
        return "自动存档";
    return "手动存档 " + std::to_string(index);
}

std::string slotFolderName(int index)
{
    if (index == 10)
        return "rpg_auto";
    if (index >= 1 && index <= 9)
        return "rpg" + std::to_string(index);
    return {};
}

std::string slotSaveFolder(int index)
{
    const std::string folder = slotFolderName(index);
    // Without this test an unknown index would yield a path naming the save tree itself instead of
    // a slot.
    if (folder.empty())
        return {};
    return "save\\" + folder + "\\";
}

std::string slotThumbnailEntryName(int index, std::string_view extension)
{
    const std::string folder = slotFolderName(index);
    if (folder.empty())
        return {};
    return "shot/" + folder + std::string(extension);
}

int packageEntrySlot(std::string_view entryPath)
{
    for (int slot = 1; slot <= 10; ++slot) {
        // The slash is part of the match: "rpg3/" belongs to slot 3, a bare "rpg3" to none.
        const std::string folder = slotFolderName(slot) + "/";
        if (entryPath.starts_with(folder) || entryPath == slotThumbnailEntryName(slot, ".png") ||
            entryPath == slotThumbnailEntryName(slot, ".bmp"))
            return slot;
    }
    return 0;
}

}  // namespace SaveFileManager
