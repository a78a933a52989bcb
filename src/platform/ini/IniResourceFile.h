#pragma once

#include <cstdint>
#include <string_view>

class INIReader;

// Reading a whole INI resource where the caller must tell a missing file
// from a broken one: a missing table means "no data", a broken one may mean
// a damaged save. The status says which.
namespace IniResourceStatus {
inline constexpr std::int32_t Missing = 0;     // no file (nor folder) of that name
inline constexpr std::int32_t Empty = 1;       // the file holds no byte
inline constexpr std::int32_t Loaded = 2;      // read and parsed; the document is set
inline constexpr std::int32_t Unreadable = 3;  // the read failed (too large, a folder, I/O)
inline constexpr std::int32_t Invalid = 4;     // a NUL byte, or a line that does not parse
}  // namespace IniResourceStatus

// Reads the resource `path` (resource separators, as the file layer takes
// them) with at most `limit` bytes into `out`, keys in `caseMode`. `out` is
// replaced only for the status Loaded. Nothing is logged here; a failed read
// logs the file layer's own line.
std::int32_t readIniResourceFile(std::string_view path, INIReader& out, std::int32_t limit, std::int32_t caseMode);
