#pragma once

#include "npc/records/AttributeRecords.h"

#include <cstdint>
#include <string_view>

class INIReader;

// Level files ("ini\level\" + name): section "Head" with the level count
// "Levels" (1..1024, written strictly), then one section "Level<n>" per
// level with the thirteen values of a LevelEntry.

// Level files are small; a bigger one is refused, never cut.
inline constexpr std::int32_t kLevelFileLimit = 1048576;
inline constexpr std::int32_t kMaxLevelCount = 1024;

// The table a parsed level file gives: empty for a bad count (logged with
// `fileName`), cut before the first missing level section. Values beyond
// 32 bits clamp; unparsable ones read as 0.
LevelTable readLevelTable(const INIReader& document, std::string_view fileName);

// Reads and parses "ini\level\" + fileName. A missing, empty, oversized or
// unparsable file gives an empty table without a message; a name that is
// not a plain resource path is refused with one log line.
LevelTable loadLevelTableFile(std::string_view fileName);
