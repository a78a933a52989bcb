#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' story variables in the live world's variable list.
namespace ScriptVariables {

// ---- Story variables ----

// Names are taken as they stand (case-sensitive, untrimmed); an absent
// variable reads 0. Writes go through the variable list, so an editor
// run's trace sees them.
std::int32_t getVar(LiveWorld& world, const std::string& name);
void setVar(LiveWorld& world, const std::string& name, std::int32_t value);

// Adds `delta` in 64 bits and stores the sum clamped to the 32-bit
// range, so a counter at its limit stays there instead of wrapping.
void addVar(LiveWorld& world, const std::string& name, std::int64_t delta);

// Stores a uniform random integer between the two bounds, both included,
// in either order.
void setRandomVar(LiveWorld& world, const std::string& name, std::int32_t bound, std::int32_t otherBound);

// Stores 1 in the new-year season (January and February, local time),
// else 0.
void checkYear(LiveWorld& world, const std::string& name);

}  // namespace ScriptVariables
