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
    // Rest x of each column; the new position and brightness out.
    std::vector<float> restX, brightness, x, y;

    void resize(std::size_t count);
    // No wave motion (when there are no waves).
    void clearWaves();
    // No ripple.
    void clearRipples();
};

// The least squared speed whose square root is above `threshold` (so that
// `squared >= cutoff` decides sqrt(squared) > threshold exactly): -infinity
// for a negative threshold, NaN (nothing passes) for NaN or infinity.
double speedCutoff(double threshold);

// A wave's displacement at each vertex of the row at the update before, into
// `history`, for when the last update's is not there to read.
void travellingWaveBefore(std::size_t count, WaterPhaseTables::TravellingRow phase, double amplitude,
                          const WaveTime& time, double* history);
void radialWaveBefore(std::size_t count, const WaterPhaseTables::RadialRow& radial, double amplitude,
                      const WaveTime& time, double* history);

// Adds a travelling wave (its phase along the row, its direction and
// amplitude) to the row's motion; the first wave of an update starts the
// sums. `history` holds the wave's displacement along the row at the update
// before and is left holding this update's.
void addTravellingWave(Row& row, bool first, WaterPhaseTables::TravellingRow phase, double dirX, double dirY,
                       double amplitude, const WaveTime& time, double* history);
// Adds a radial wave along the row, the same way.
void addRadialWave(Row& row, bool first, const WaterPhaseTables::RadialRow& radial, double amplitude,
                   const WaveTime& time, double* history);

// The positions (rest plus `share` of waves and ripples, the row at rest
// height `restY`) and brightness of the row, eased from `previous`.
void finishRow(Row& row, float restY, float share, const Shading& shading, const float* previous);

}  // namespace WaterVertexRows
