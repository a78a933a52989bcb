#pragma once

#include "ImageHandle.h"

// The pictures the engine draws itself rather than loading: the weather's
// light spot, rain streak and snow flake. Each is built as an ARGB8888
// surface; the engine turns it into an image with the blending that suits
// it. Empty when SDL cannot create the surface.

inline constexpr int kLightSpotWidth = 200;
inline constexpr int kLightSpotHeight = 100;
inline constexpr int kStreakWidth = 2;
inline constexpr int kStreakHeight = 115;
inline constexpr int kFlakeSize = 3;

// A soft white ellipse filling the surface: alpha 150 at the centre, falling
// off linearly to 0 at the ellipse's edge and beyond.
SurfaceHandle makeLightSpotSurface();

// A vertical white gradient, transparent at the top row, opaque at the bottom.
SurfaceHandle makeStreakSurface();

// A white plus sign: the centre and its four edge neighbours opaque, the
// corners transparent.
SurfaceHandle makeFlakeSurface();
