#pragma once

#include "platform/ini/INIReader.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The gamble menu's display profiles are INI files of the pack, each made
// for one design frame named by its [Window] Width and Height.

// A profile larger than this is refused like a missing one.
inline constexpr std::int32_t kGambleProfileReadLimit = 1 << 20;

// The profile at the resource path, when it can be read, parses without a
// bad line and its [Window] size is the design frame's; otherwise nothing.
// Only the file layer logs (a missing file).
std::optional<INIReader> readGambleProfile(std::string_view resourcePath, std::int32_t designWidth,
                                           std::int32_t designHeight);

// A whole int32 number of the profile (decimal, "0x" hexadecimal or
// leading-0 octal, blanks around it); absent, empty, anything else or out
// of range gives the default.
std::int32_t gambleProfileInt(const INIReader& profile, std::string_view section, std::string_view key,
                              std::int32_t defaultValue);
