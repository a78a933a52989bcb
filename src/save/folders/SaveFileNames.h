#pragma once

#include <string_view>

// The names that scripts and the world may give to files of a save folder.
// The save's own files and the numbered player, partner, goods and magic
// files are reserved, so a list name chosen by a script can never replace
// one of them.

namespace SaveFileManager {

// True when a name chosen by scripts or the world (NPC and object list
// names) may be written into a save folder: not empty, no "/" or "\", a
// valid resource path, none of the reserved names, neither "point.ini" nor
// "memo.ini", and no numbered file of the families "player", "partner",
// "magic" and "goods", letter case ignored.
bool isAllowedSaveFileName(std::string_view name);

// True when `name` is `prefix` followed by ".ini" or by decimal digits and
// ".ini" ("player.ini", "player07.ini"; not "playerx.ini" or "player").
// Exact comparison: callers pass lower-cased names.
bool isNumberedIniName(std::string_view name, std::string_view prefix);

// True when either name is empty or they differ after ASCII lower-casing,
// so two empty list names never count as the same list.
bool namesDiffer(std::string_view first, std::string_view second);

}  // namespace SaveFileManager
