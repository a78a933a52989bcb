#pragma once

#include "platform/ini/INIReader.h"

#include <cstdint>
#include <string_view>

// Reads of the small INI files that Global takes its rules and state from.
// Each read has a cap: the files come from packs and saves, and a file past
// its cap counts as missing rather than being cut.

inline constexpr std::int32_t kRuleFileLimit = 64 * 1024;         // Skill.ini, relation.ini
inline constexpr std::int32_t kUiRuleFileLimit = 1024 * 1024;     // ui_settings.ini, the save list box
inline constexpr std::int32_t kGameStateFileLimit = 16 * 1024 * 1024;  // game.ini, as the other save files

// The resource through the file layer's read candidates, parsed; a missing,
// over-cap or unreadable file gives a document with parse result -1. A
// missing file is not logged.
INIReader readRuleFile(std::string_view path, std::int32_t limit);
// The same from the active pack's own root only.
INIReader readActivePackRuleFile(std::string_view path, std::int32_t limit);

// An integer value within the 32-bit range. A value beyond it is absent like
// a missing or unreadable one (never cut down to 32 bits): `value` keeps what
// it held and the answer is false.
bool readInt32(const INIReader& document, std::string_view section, std::string_view key, std::int32_t& value);
std::int32_t getInt32(const INIReader& document, std::string_view section, std::string_view key,
                      std::int32_t defaultValue);
