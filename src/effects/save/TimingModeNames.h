#pragma once

#include <cstdint>
#include <string>

// The profile's name of a magic timing mode, as an effect save section
// stores it; "FixedMilliseconds" for any number that names no other mode.
std::string magicTimingModeName(std::int32_t mode);
