#pragma once

#include <cstdint>
#include <vector>

// The filled part of fishing's strength gauge: a sector of a w x h
// rectangle from the bottom centre, clockwise on screen (bottom, left, top,
// right), swept by the strength in percent (a full turn above 100).
struct FishGaugePoint {
    double x = 0.0;
    double y = 0.0;
};

// The sector's outline in rectangle units, without the centre: the bottom
// centre, the corners strictly inside the sweep by angle, and the point
// where the sweep's end leaves the rectangle. Empty for a strength of 0 or
// less.
std::vector<FishGaugePoint> fishGaugeOutline(std::int32_t strength, double width, double height);
