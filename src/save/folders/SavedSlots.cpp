/*
 * Asks the file system through error-code overloads, so a failed query becomes a refusal or a
 * skipped slot instead of an exception.
 */
#include "SavedSlots.h"

#include "SlotNames.h"

#include <system_error>

namespace fs = std::filesystem;

namespace SaveFileManager {

std::vector<int> listSavedSlots(const fs::path& folder)
{
    std::vector<int> slots;
    for (int slot = 1; slot <= 10; ++slot) {
        std::error_code error;
        if (fs::is_regular_file(fs::status(folder / slotFolderName(slot) / "game.ini", error)))
            slots.push_back(slot);
    }
    return slots;
}

bool isPlainSaveTree(const fs::path& path)
{
    std::error_code error;
    // A missing path may set the error code as well as the type not_found, so the type decides
    // here and the code is not consulted.
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type == fs::file_type::not_found)
        return true;
    if (type != fs::file_type::directory)
        return false;

    // The iterator does not descend into linked folders; each entry's own
    // kind is asked without following it.
    fs::recursive_directory_iterator entry(path, fs::directory_options::none, error);
    // A failed increment sets the error and ends the loop; the final return then reports a partly
    // walked tree as false.
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::file_type kind = entry->symlink_status(error).type();
        if (error || (kind != fs::file_type::directory && kind != fs::file_type::regular))
            return false;
    }
    return !error;
}

}  // namespace SaveFileManager
