#pragma once

#include <cstdint>
#include <vector>

// One hit of a hand-drawn launch pattern: a pixel offset from the origin
// cell and the delay of the animation frame it comes from.
struct RegionPoint {
    float x = 0.0f;      // pixels to the right of the origin
    float y = 0.0f;      // pixels below the origin
    std::int32_t delay = 0;  // milliseconds, at least 0
};

// The points of a region file, one list per direction 0..7 once loaded;
// no list at all before a load and after a failed one.
using RegionPattern = std::vector<std::vector<RegionPoint>>;
