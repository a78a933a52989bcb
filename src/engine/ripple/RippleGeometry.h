#pragma once

#include "engine/core/Rect.h"

#include <cstdint>
#include <vector>

// The arithmetic of the water-ripple distortion: fitting the picture into
// its area, the slow wave of the margins, the ripples' wave fronts and the
// static mirrored strips. Pure functions; the meshes and the drawing build
// on them (RippleMesh.h, RippleRenderer.cpp).

// A ripple started by a click. The caller owns the list; the renderer only reads it.
struct RippleRecord {
    float x = 0.0f;  // centre, as a fraction of the area's width (0 to 1 inside)
    float y = 0.0f;  // centre, as a fraction of the area's height
    std::uint64_t startTime = 0;  // milliseconds on the caller's clock
    std::uint64_t duration = 0;   // milliseconds; 0 makes the record inert
};

// How far one point of the surface is pushed, and how it is lit (1 = unshaded).
struct RippleShift {
    float dx = 0.0f;
    float dy = 0.0f;
    float shade = 1.0f;
};

// A band of the picture's edge mirrored into a margin.
struct MirrorStrip {
    Rect source;       // in the image's pixels
    Rect destination;  // in render-target pixels
    std::uint8_t alpha = 0;
};

// The size width x height scaled to fit areaWidth x areaHeight keeping its
// proportion, centred; x and y are relative to the area. All zero when any
// argument is 0 or less.
Rect fitRect(int width, int height, int areaWidth, int areaHeight);

// The slow wave of the margins at a point (nx, ny as fractions of the area)
// for a picture `extent` pixels high; 0 when not animated (time 0). `side`
// (1 left, 2 right, 3 top, 4 bottom) gives each margin its own ripple.
float idleWave(int extent, std::uint64_t time, unsigned side, float nx, float ny);

// One ripple's push at point (nx, ny) of an area; `scale` is the picture's
// height in pixels and sets the wave's speed, width and strength.
RippleShift rippleDisplacement(int areaWidth, int areaHeight, int scale, std::uint64_t time,
                               const RippleRecord& ripple, float nx, float ny);

// One ripple at one moment of an area: what every point's push needs that
// does not depend on the point, worked out once (rippleMoment). `active` is
// false when the ripple pushes nothing anywhere (not running, bad area or
// centre).
struct RippleMoment {
    bool active = false;
    int areaWidth = 0;
    int areaHeight = 0;
    float x = 0.0f;
    float y = 0.0f;
    double front = 0.0;
    double width = 0.0;
    double twoSigmaSquared = 0.0;
    double fade = 0.0;
    double amplitude = 0.0;
};

RippleMoment rippleMoment(int areaWidth, int areaHeight, int scale, std::uint64_t time, const RippleRecord& ripple);
// The same push as rippleDisplacement with the moment's arguments.
RippleShift rippleDisplacement(const RippleMoment& moment, float nx, float ny);

// All ripples together: the pushes add up (limited in length), the shades
// multiply (kept within [0.88, 1]). An empty list gives no push.
RippleShift sumRipples(int areaWidth, int areaHeight, int scale, std::uint64_t time,
                       const std::vector<RippleRecord>& ripples, float nx, float ny);
// The same for ripples already at their moment (all of one area, `scale`
// as they were made with); many points of one frame share the moments.
RippleShift sumRipples(int scale, const std::vector<RippleMoment>& moments, float nx, float ny);

// The static margins: up to `count` strips per side of the picture P inside
// the area D (source S), left, right, top and bottom in that order, fading
// from 220 next to the picture towards 1 at the area's edge. The corners
// outside the picture's rows and columns stay unfilled.
std::vector<MirrorStrip> mirrorStrips(const Rect& source, const Rect& area, const Rect& picture, int count);
