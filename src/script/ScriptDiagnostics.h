#pragma once

#include "script/Script.h"

#include <cstdint>
#include <string>
#include <string_view>

// Fills `result` from a Lua error message: the status, and, when the
// message begins with the chunk name (without one leading "@"), ":" and a
// line number from 1 to 4294967295 followed by ":", that line and the text
// after it (blanks skipped); otherwise line 0 and the whole message. The
// column stays 0.
void describeLuaError(ScriptRunResult& result, std::int32_t status, const std::string& message,
                      const std::string& chunkName, std::string_view source);
