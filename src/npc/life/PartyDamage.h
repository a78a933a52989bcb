#pragma once

#include <cstdint>

// A loss of the player's side reduced by the configured party damage
// reduction, rounded half away from zero, so a small hit never vanishes.
std::int32_t scalePartyDamage(std::int32_t value);
