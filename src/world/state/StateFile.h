#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whole-file reads of the world state files (traps, variables, memo). A
// missing file is a normal state for each of them, so it is told apart from
// a file that is there but cannot be read.

enum class StateFileRead { Missing, Read, Failed };

// Reads the resource `path` whole into `text`, refusing (never cutting) a
// file above `limit` bytes. Missing when no such file exists, Failed when it
// exists but cannot be read; `text` is emptied unless the result is Read.
StateFileRead readStateFile(std::string_view path, std::int32_t limit, std::string& text);

// Read caps: the trap table, the variables and the memo read at most 16 MiB,
// the triggered-trap list 4 KiB.
inline constexpr std::int32_t stateFileLimit = 16 * 1024 * 1024;
inline constexpr std::int32_t triggeredListLimit = 4096;

inline bool hasNulByte(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}
