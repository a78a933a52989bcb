#pragma once

#include "platform/files/reading/WholeFileRead.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace SaveFileManager {

// The pack's base save: the state of a new game, read-only.
inline constexpr std::string_view baseSaveFolder = "ini\\save\\";

// Reads a save file of the current save root, at most `limit` bytes; a file
// that is not there is taken from the pack's base save instead, so a list
// that a save never rewrote still comes from the pack. `usedPath`, when
// given, receives the resource path that was read. False, with an empty
// buffer and size 0, for an empty name or when neither place yields the
// file; the caller decides whether a missing file is an error.
bool readSaveFile(std::string_view name, FileBuffer& buffer, int32_t& size, std::string* usedPath,
                  int32_t limit);

// Called by the save-file writers after each successful write. It does
// nothing: the writers report here so that one place can learn of writes.
void onSaveFileWritten();

}  // namespace SaveFileManager
