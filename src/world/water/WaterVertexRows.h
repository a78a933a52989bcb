#pragma once

#include "world/water/WaterPhaseTables.h"

#include <cstddef>
#include <vector>

// The water mesh update's per-vertex arithmetic, one row of vertices at a
// time, each quantity in its own array so that the loops run as vectors.
// The sums and products are the plain per-vertex ones in the same order: the
// results are those of a vertex-by-vertex loop, to the bit.
namespace WaterVertexRows {

// Sine and cosine of one wave's time term now and at the previous update.
struct WaveTime {
    double sinNow = 0.0;
    double cosNow = 1.0;
    double sinBefore = 0.0;
    double cosBefore = 1.0;
};

// How the motion of one update shades: the light's direction, the update's
// step (seconds, positive) and the shading settings.
struct Shading {
    double speedCutoff = 0.0;  // speedCutoff(threshold), or NaN: nothing shades
    double lightCos = 1.0;
    double lightSin = 0.0;
    double step = 1.0;
    double scale = 1.0;
    float minBrightness = 0.0f;
    float floor = 0.0f;     // brightness never goes below
    float easeStep = 0.0f;  // brightness moves at most this far
};

// One row's working arrays; `resize` before use.
struct Row {
    // The waves' summed displacement and its change since the last update.
    std::vector<double> dx, dy, vx, vy;
    // The ripples' push and shade.
    std::vector<float> rippleDx, rippleDy, rippleShade;
    // Rest x of each column; last update's brightness in, the new position
    // and brightness out.
    std::vector<float> restX, brightness, x, y;

    void resize(std::size_t count);
    // No wave motion yet, no ripple.
    void clear();
};

// The least squared speed whose square root is above `threshold` (so that
// `squared >= cutoff` decides sqrt(squared) > threshold exactly): -infinity
// for a negative threshold, NaN (nothing passes) for NaN or infinity.
double speedCutoff(double threshold);

// Adds a travelling wave (its columns' and this row's phase parts, its
// direction and amplitude) to the row's motion.
void addTravellingWave(Row& row, const double* columnCos, const double* columnSin, WaterPhaseTables::Angle rowPhase,
                       double dirX, double dirY, double amplitude, const WaveTime& time);
// Adds a radial wave along the row.
void addRadialWave(Row& row, const WaterPhaseTables::RadialRow& radial, double amplitude, const WaveTime& time);

// The positions (rest plus `share` of waves and ripples, the row at rest
// height `restY`) and eased brightness of the row.
void finishRow(Row& row, float restY, float share, const Shading& shading);

}  // namespace WaterVertexRows
