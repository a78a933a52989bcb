#pragma once

#include "platform/transactions/DirectoryCopy.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Copies between the save folders: the save commit copies the current save
// "save\game\" into a slot, and loading copies a slot (or the pack's base
// save, slot 0) into "save\game\" before it reads the world from there. A
// slot is always replaced as a whole by the file layer's directory
// transaction, so a crash or an error during a save leaves the previous
// slot complete.

namespace SaveFileManager {

// The file names left out of every save folder copy: only "list.ini",
// which is never written into a save. The file layer compares them by key
// ("\" as "/", ASCII lower case).
const std::vector<std::string>& copyExclusions();

// The caps a load puts on the slot it copies into "save\game\": 2048
// entries, 64 MiB in all, 16 MiB per file, and no cancellation of its own.
File::DirectoryCopyLimits loadCopyLimits();

// The name of a load copy error kind for the load's log lines: 0 "none",
// 1 "game.ini is invalid", 2 "operation cancelled", 3 "direct copy failed",
// anything else "unknown".
const char* loadCopyErrorName(int kind);

// Whether a slot holds a save, that is a "game.ini": 0 asks the pack's base
// save, 1 to 9 the manual slots, 10 the autosave; any other index is false.
bool saveExists(int index);

// Copy "save\game\" into the manual slot 1 to 9 or into the autosave slot,
// "list.ini" left out, under saveMutex (the save commit already holds it).
// False without touching the slot for another slot number or when the
// current save has no "game.ini"; `isCancelled` (may be empty) answering
// true stops the copy and keeps the old slot. Each copy logs its outcome.
bool directSaveToSlot(int slot, const std::function<bool()>& isCancelled);
bool directSaveToAutoSlot(const std::function<bool()>& isCancelled);

// Replaces `destination`'s files by those of the save folder `source`
// without limits or cancellation, "list.ini" left out. A source without
// "game.ini" is refused before anything is touched. Takes no lock: the
// caller holds saveMutex.
bool copySaveFolder(std::string_view source, std::string_view destination);

// The autosave folder into "save\game\".
bool copyAutoSaveToCurrent();

// Slot 10 through copyAutoSaveToCurrent; 0 (the pack's base save) and 1 to
// 9 through copySaveFolder into "save\game\"; false for any other index.
bool copySlotToCurrent(int index);

}  // namespace SaveFileManager
