#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' waits, parallel scripts and timer scripts.
namespace WaitingOperations {

// ---- Waiting, parallel and timer scripts ----

// Sleep: holds the script for that many milliseconds of element time
// while the world goes on and the game's input is swallowed; the
// world's input switch is off meanwhile and then as it was. Below 1:
// no wait. A quit ends the wait early.
void sleep(LiveWorld& world, std::int64_t milliseconds);

// RunParallelScript: queues the script (not empty after trimming, not
// "0") for the current map as a parallel request of the game manager,
// whose update runs it once the delay (below 0: none) has passed; the
// running script is its parent. A full queue drops it silently.
void runParallelScript(LiveWorld& world, const std::string& name, std::int64_t delayMs);

// SetTimeScript: the countdown runs the script once when its seconds
// left pass `triggerSecond`. A negative second or an empty script name
// changes nothing.
void setTimerScript(LiveWorld& world, std::int32_t triggerSecond, const std::string& name);

// SetNpcClickScript: the first character of that name (the player
// counts) gets the script as its ScriptFile, an empty one included.
// Under the later game's action profile the name is ignored and the
// script is queued as a parallel script instead.
void setNpcClickScript(LiveWorld& world, const std::string& characterName, const std::string& scriptName);

// RandRun: runs the first script when the variable's value is at least
// a draw from 0 to 99, else the second, as RunScript does; an empty
// chosen name runs nothing and answers 0. Returns the run's status.
std::int32_t randRun(LiveWorld& world, const std::string& variable, const std::string& first,
                     const std::string& second);

}  // namespace WaitingOperations
