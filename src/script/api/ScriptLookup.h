#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// Running scripts by name in the live world's script host. Main thread
// only, inside the frame that dispatched the script.
namespace ScriptLookup {

// Above this size a script file counts as missing.
inline constexpr std::int32_t kMaxScriptFileBytes = 16 * 1024 * 1024;

// Finds the script `fileName` for the map `mapName` and runs it in the
// world's host: the map's own script folder first, then the goods scripts,
// then the common ones; a 0-byte file, an unreadable one, one above
// kMaxScriptFileBytes and a path the file layer refuses count as missing.
// The pointer-hover marks of the characters and objects are cleared first,
// found or not. Returns the host's run status (0 success, 2 runtime error
// or abort, 3 syntax error) or -1 when nothing was found. The parent
// execution id belongs to traced runs of an editor run.
std::int32_t runScript(LiveWorld& world, const std::string& fileName, const std::string& mapName,
                       std::uint64_t parentExecutionId, bool parentGiven);
// runScript for the current map, without a parent.
std::int32_t runScriptForCurrentMap(LiveWorld& world, const std::string& fileName);
// runScript for the given map, without a parent.
std::int32_t runScriptForMap(LiveWorld& world, const std::string& fileName, const std::string& mapName);
// The run of the commands that start a script (RunScript): empties the
// world's last load error first, so that the caller sees only a failure of
// this run, then runs the script for the current map.
std::int32_t runScriptFromCommand(LiveWorld& world, const std::string& fileName);

// True when the name, trimmed of white space, is empty or "0": the way
// commands that take an optional script name say "no script".
bool isEmptyScriptName(const std::string& name);

}  // namespace ScriptLookup
