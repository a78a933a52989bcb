#pragma once

#include "engine/ripple/RippleGeometry.h"

#include <cstddef>
#include <vector>

// The ripples' pushes and shades at a block of mesh vertices: the shared
// ripple function (sumRipples over moments) to the bit, its per-vertex
// arithmetic in vector loops around the exponential, sine and cosine, which
// stay the library's calls.
class WaterRippleBlock {
public:
    // `count` vertices at (nx[k], ny[k]) (fractions of the area) into dx, dy
    // and shade; `scale` as for sumRipples.
    void sum(int scale, const std::vector<RippleMoment>& moments, std::size_t count, const float* nx, const float* ny,
             float* dx, float* dy, float* shade);

private:
    // One ripple's working arrays.
    std::vector<double> ux_, uy_, distance_, exponent_, phase_, gauss_, cosine_, sine_;
};
