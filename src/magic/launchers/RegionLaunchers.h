#pragma once

#include "magic/dispatch/MagicLaunchTable.h"

#include <cstddef>
#include <cstdint>

// Region 6 creates at most this many effects per launch: every effect
// embeds a copy of its magic, and a pack's pattern may hold far more points
// than a scene can carry (an effect save file holds no more either).
inline constexpr std::size_t kMaxRegionPatternEffects = 4096;

// The side of a Region-1 square: the extra argument, or from the level
// (3, 5, 7 or 9) when it is negative or missing.
std::int32_t regionSquareSide(const LaunchExtra& extra, std::int32_t level);

// The region launchers, put into the dispatch table's Region rows.
void registerRegionLaunchers(MagicLaunchTable& table);
