/*
 * Fills one save folder from another through the file layer's directory overwrite, after checking
 * that the source holds "game.ini". Saving goes from the current save to a slot and takes
 * saveMutex itself; loading goes the other way through copySlotToCurrent and copySaveFolder, which
 * leave the lock to the caller. Both directions share the same exclusion list.
 */
#include "SlotCopies.h"

#include "SaveFiles.h"
#include "SaveRoot.h"
#include "SlotNames.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/PathParts.h"

#include <mutex>

namespace SaveFileManager {

namespace {

std::string gameIniOf(std::string_view folder)
{
    // Accepts a folder with or without its trailing separator: "save\rpg3" and "save\rpg3\" both
    // give "save\rpg3\game.ini".
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    return path + "game.ini";
}

// The current save into `destination` ("save\rpg3\", "save\rpg_auto\").
bool directSave(const std::string& destination, const std::function<bool()>& isCancelled)
{
    // A current save without "game.ini" is no save: the slot keeps what it
    // had, and the commit's own failure already explains why.
    if (!File::exists(gameIniOf(saveGameFolder)))
        return false;
    const bool copied =
        File::overwriteDirectoryFiles(saveGameFolder, destination, copyExclusions(), isCancelled, {});
    logMessage("SaveFileManager: direct save %s %s\n", destination.c_str(), copied ? "ok" : "failed");
    return copied;
}

}  // namespace

// Built on first use and handed out by reference. fitsLoadCopyLimits walks the same list, so a
// name added here is left out of the copies and of the measurement alike.
const std::vector<std::string>& copyExclusions()
{
    static const std::vector<std::string> names{"list.ini"};
    return names;
}

File::DirectoryCopyLimits loadCopyLimits()
{
    // Fields not set here keep their defaults. The "ull" makes the total a 64-bit product,
    // 67108864 bytes.
    File::DirectoryCopyLimits limits;
    limits.maxEntries = 2048;
    limits.maxTotalBytes = 64ull * 1024 * 1024;
    limits.maxFileBytes = 16 * 1024 * 1024;
    return limits;
}

const char* loadCopyErrorName(int kind)
{
    switch (kind) {
    case 0:
        return "none";
    case 1:
        return "game.ini is invalid";
    case 2:
        return "operation cancelled";
    case 3:
        return "direct copy failed";
    default:
        return "unknown";
    }
}

bool saveExists(int index)
{
    if (index == 0)
        return File::exists(gameIniOf(baseSaveFolder));
    // An index without a folder gives an empty string; without the test below, gameIniOf would
    // turn it into a bare "game.ini" and ask about a file outside the slots.
    const std::string folder = slotSaveFolder(index);
    return !folder.empty() && File::exists(gameIniOf(folder));
}

bool directSaveToSlot(int slot, const std::function<bool()>& isCancelled)
{
    // The mutex is recursive, so a caller that already holds it can enter again. Slot 10 is
    // refused below, as the autosave has its own function.
    const std::lock_guard lock(saveMutex());
    if (slot < 1 || slot > 9)
        return false;
    return directSave(slotSaveFolder(slot), isCancelled);
}

bool directSaveToAutoSlot(const std::function<bool()>& isCancelled)
{
    const std::lock_guard lock(saveMutex());
    return directSave(slotSaveFolder(kAutoSaveSlot), isCancelled);
}

bool copySaveFolder(std::string_view source, std::string_view destination)
{
    const std::string sourceGameIni = gameIniOf(source);
    if (!File::exists(sourceGameIni)) {
        logMessage("SaveFileManager: source save missing %s\n", sourceGameIni.c_str());
        return false;
    }
    const bool copied = File::overwriteDirectoryFiles(source, destination, copyExclusions(), {}, {});
    // A string_view need not end in a null byte, which "%s" relies on, hence the owning copies.
    const std::string sourceText(source);
    const std::string destinationText(destination);
    logMessage("SaveFileManager: copy %s -> %s %s\n", sourceText.c_str(), destinationText.c_str(),
               copied ? "ok" : "failed");
    return copied;
}

bool copyAutoSaveToCurrent()
{
    return copySaveFolder(slotSaveFolder(kAutoSaveSlot), saveGameFolder);
}

bool copySlotToCurrent(int index)
{
    // Tested first because the range check below admits only 1 to 9.
    if (index == kAutoSaveSlot)
        return copyAutoSaveToCurrent();
    logMessage("SaveFileManager: load save index %d\n", index);
    if (index == 0)
        return copySaveFolder(baseSaveFolder, saveGameFolder);
    if (index < 1 || index > 9)
        return false;
    return copySaveFolder(slotSaveFolder(index), saveGameFolder);
}

}  // namespace SaveFileManager
