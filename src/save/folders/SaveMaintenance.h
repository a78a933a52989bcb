#pragma once

// Whole-tree care of the save folders: the start-up recovery of copies a
// crash interrupted, and emptying the manual slots for the scripts that
// start the story over.

namespace SaveFileManager {

// Finishes or rolls back the interrupted directory transaction of each of
// "save\game\", "save\rpg_auto\" and "save\rpg1\" to "save\rpg9\", under
// saveMutex. A folder that cannot be made consistent is logged and the
// others still get their recovery, so one damaged slot never costs the
// rest. True only when all eleven are consistent.
bool recoverSaveDirectories();

// Empties "save\rpg1\" to "save\rpg9\" and removes their PNG and BMP
// thumbnails in "save\shot\"; a thumbnail that is not there counts as
// removed. Every step runs even after one failed; true only when all
// succeeded. Runs under saveMutex. The current save and the autosave are left alone.
bool clearAllSaves();

}  // namespace SaveFileManager
