/*
 * Runs one file-layer operation per save folder in a fixed loop and folds the outcomes into a
 * single flag, holding saveMutex for the whole pass so that no other save operation sees a
 * half-treated tree.
 */
#include "SaveMaintenance.h"

#include "SaveRoot.h"
#include "SlotNames.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/log/Log.h"
#include "platform/text/PathParts.h"
#include "platform/transactions/DirectoryCopy.h"
#include "platform/transactions/DirectoryTransactionRecovery.h"

#include <mutex>
#include <string>

namespace SaveFileManager {

namespace {

bool recoverFolder(const std::string& folder)
{
    if (File::recoverDirectoryTransaction(folder))
        return true;
    logMessage("SaveFileManager: save directory recovery failed %s\n", folder.c_str());
    return false;
}

}  // namespace

bool recoverSaveDirectories()
{
    const std::lock_guard lock(saveMutex());
    bool recovered = recoverFolder(std::string(saveGameFolder));
    // The call stands to the left of "&&" so that it runs even when an earlier folder failed; with
    // the flag first, the short circuit would skip the remaining folders.
    recovered = recoverFolder(slotSaveFolder(kAutoSaveSlot)) && recovered;
    for (int slot = 1; slot <= 9; ++slot)
        recovered = recoverFolder(slotSaveFolder(slot)) && recovered;
    return recovered;
}

bool clearAllSaves()
{
    const std::lock_guard lock(saveMutex());
    bool cleared = true;
    for (int slot = 1; slot <= 9; ++slot) {
        cleared = File::clearDirectoryFiles(slotSaveFolder(slot)) && cleared;
        // Path without extension, shared by both removals: slot 3 gives "save\shot\rpg3".
        const std::string thumbnail = "save\\shot\\" + slotFolderName(slot);
        cleared = File::removeFile(thumbnail + ".png") && cleared;
        cleared = File::removeFile(thumbnail + ".bmp") && cleared;
    }
    return cleared;
}

}  // namespace SaveFileManager
