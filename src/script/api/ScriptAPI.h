#pragma once

#include <cstdint>
#include <string>

class Engine;
class GameManager;

// The game side of the script commands. The game manager holds exactly one,
// built after its script host and destroyed before it; the command handlers
// fetch the live game manager and call the operation of its ScriptAPI,
// which works on the world through that game manager. Everything here runs
// on the SDL main thread, inside the frame that dispatched the script.
//
// The implementation is split by concern:
//   ScriptAPI.cpp        construction and the empty script name
//   ScriptLookup.cpp     which file a script name means, and its run
class ScriptAPI {
public:
    // Above this size a script file counts as missing.
    static constexpr std::int32_t kMaxScriptFileBytes = 16 * 1024 * 1024;

    // `game` owns this object and outlives it.
    explicit ScriptAPI(GameManager* game);
    ScriptAPI(const ScriptAPI&) = delete;
    ScriptAPI& operator=(const ScriptAPI&) = delete;

    GameManager& gameManager() const { return *game_; }
    Engine& engine() const { return *engine_; }

    // ---- Running scripts by name ----

    // Finds the script `fileName` for the map `mapName` and runs it in the
    // game manager's host: the map's own script folder first, then the
    // goods scripts, then the common ones; a 0-byte file, an unreadable one,
    // one above kMaxScriptFileBytes and a path the file layer refuses count
    // as missing. The pointer-hover marks of the characters and objects are
    // cleared first, found or not. Returns the host's run status (0 success,
    // 2 runtime error or abort, 3 syntax error) or -1 when nothing was found.
    // The parent execution id belongs to traced runs of an editor run.
    std::int32_t runScript(const std::string& fileName, const std::string& mapName, std::uint64_t parentExecutionId,
                           bool parentGiven);
    // runScript for the current map, without a parent.
    std::int32_t runScriptForCurrentMap(const std::string& fileName);
    // runScript for the given map, without a parent.
    std::int32_t runScriptForMap(const std::string& fileName, const std::string& mapName);
    // The run of the commands that start a script (RunScript): empties the
    // game manager's last load error first, so that the caller sees only a
    // failure of this run, then runs the script for the current map.
    std::int32_t runScriptFromCommand(const std::string& fileName);

    // True when the name, trimmed of white space, is empty or "0": the way
    // commands that take an optional script name say "no script".
    static bool isEmptyScriptName(const std::string& name);

private:
    std::int32_t runFromPack(const std::string& fileName, const std::string& mapName);

    GameManager* game_;
    Engine* engine_;
};
