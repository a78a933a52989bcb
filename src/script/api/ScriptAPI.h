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
//   ScriptVariables.cpp  the story variables and the values stored in them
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

    // ---- Story variables ----
    // Names are taken as they stand (case-sensitive, untrimmed); an absent
    // variable reads 0. Writes go through the variable list, so an editor
    // run's trace sees them.

    std::int32_t getVar(const std::string& name) const;
    void setVar(const std::string& name, std::int32_t value);
    // Adds `delta` in 64 bits and stores the sum clamped to the 32-bit
    // range, so a counter at its limit stays there instead of wrapping.
    void addVar(const std::string& name, std::int64_t delta);
    // Stores a uniform random integer between the two bounds, both included,
    // in either order.
    void setRandomVar(const std::string& name, std::int32_t bound, std::int32_t otherBound);
    // Stores 1 in the new-year season (January and February, local time),
    // else 0.
    void checkYear(const std::string& name);

    // True when the name, trimmed of white space, is empty or "0": the way
    // commands that take an optional script name say "no script".
    static bool isEmptyScriptName(const std::string& name);

private:
    std::int32_t runFromPack(const std::string& fileName, const std::string& mapName);

    GameManager* game_;
    Engine* engine_;
};
