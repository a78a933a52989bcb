#pragma once

#include "script/Script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Fills `result` from a Lua error message: the status, and, when the
// message begins with the chunk name (without one leading "@"), ":" and a
// line number from 1 to 4294967295 followed by ":", that line and the text
// after it (blanks skipped); otherwise line 0 and the whole message. A load
// error (status 1) with a line also gets the column the external editor
// shows: where the token Lua names after "near '" stands on that line of
// `source` when it stands there exactly once, else the end of the line
// when Lua names "<eof>", else 0 (as for every runtime error).
void describeLuaError(ScriptRunResult& result, std::int32_t status, const std::string& message,
                      const std::string& chunkName, std::string_view source);

// The 1-based character column of byte `offset` in `line` (one past its
// end allowed); 0 when the offset lies past the line or inside a character,
// or when the line is not well-formed UTF-8.
std::uint32_t utf8ColumnAt(std::string_view line, std::size_t offset);
