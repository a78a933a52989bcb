#pragma once

#include <cstdint>

class LiveWorld;

// The scripts' weather.
namespace WeatherOperations {

// ---- Weather ----

// EndRain: the world state's rain switch off and its rain file empty,
// the weather back to none. Snow stays.
void endRain(LiveWorld& world);

}  // namespace WeatherOperations
