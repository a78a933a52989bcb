#pragma once

#include "engine/ripple/RippleGeometry.h"

#include <cstddef>
#include <vector>

// The ripples' pushes and shades at a block of mesh vertices: the shared
// ripple function (sumRipples over moments) to the bit, its per-vertex
// arithmetic in vector loops, the exponential, sine and cosine too; the few
// vertices whose floats those could round otherwise take the library's.
class WaterRippleBlock {
public:
    // `count` vertices at (nx[k], ny[k]) (fractions of the area) into dx, dy
    // and shade; `scale` as for sumRipples.
    void sum(int scale, const std::vector<RippleMoment>& moments, std::size_t count, const float* nx, const float* ny,
             float* dx, float* dy, float* shade);

private:
    // The vertices the vector loop left to the library, for one ripple.
    std::vector<float> unsure_;
};
