#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class INIReader;

// The files the player's levels read: the level table and the opening
// growth's save template. Both are small; a bigger one is refused whole.
namespace PlayerLevelFiles {

inline constexpr std::string_view kLevelFolder = "ini\\level\\";
inline constexpr std::int32_t kPlayerLevelFileLimit = 1048576;

// Parses the resource `path` into `document`; false, silently, when the path
// is not a plain pack path, the file is missing, empty or over the limit.
// A parse error is the caller's to judge (`parseError`).
bool readLimitedIni(const std::string& path, INIReader& document);

}  // namespace PlayerLevelFiles
