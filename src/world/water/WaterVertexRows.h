#pragma once

#include "world/water/WaterPhaseTables.h"

#include <SDL3/SDL_render.h>

#include <cstddef>
#include <vector>

// The water mesh update's per-vertex arithmetic, a block of vertices (rows
// after one another) at a time, each quantity in its own array so that the
// loops run as vectors. The sums and products are the plain per-vertex ones
// in the same order, or (finishUsualSurfaceFromParts) others bracketed and
// redone where a bracket is unsure: the results are those of a
// vertex-by-vertex loop, to the bit.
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

// One row's share of the usual surface's waves while the camera moves:
// each travelling wave's displacement, and its change since the last
// update, is its column part's cosine times one factor less its sine times
// another (the amplitude times the time terms' and the row part's sines and
// cosines taken together by the angle rules); the radial wave's row offset
// and its square.
struct UsualRowParts {
    double nowCos[2];
    double nowSin[2];
    double changeCos[2];
    double changeSin[2];
    double radialY;
    double radialYSquared;
};

// One block's working arrays, for up to kBlock vertices.
struct Block {
    static constexpr std::size_t kBlock = 512;
    Block();

    // The waves' summed displacement and its change since the last update.
    std::vector<double> dx, dy, vx, vy;
    // The ripples' push and shade, then the new positions and brightness
    // (and which vertices a bracket left unsure): kStride apart in one array,
    // so that a loop over all of them needs one address only, each followed
    // by room for a row loop's run to whole vectors.
    enum FloatArray : std::size_t { kRippleDx, kRippleDy, kRippleShade, kX, kY, kBrightness, kUnsure, kFloatArrays };
    static constexpr std::size_t kStride = kBlock + WaterPhaseTables::kRowPadding;
    std::vector<float> floats;
    float* rippleDx() { return floats.data() + kRippleDx * kStride; }
    float* rippleDy() { return floats.data() + kRippleDy * kStride; }
    float* rippleShade() { return floats.data() + kRippleShade * kStride; }
    float* x() { return floats.data() + kX * kStride; }
    float* y() { return floats.data() + kY * kStride; }
    float* brightness() { return floats.data() + kBrightness * kStride; }
    float* unsure() { return floats.data() + kUnsure * kStride; }
    // The moving camera's per-row terms of the block's rows.
    std::vector<UsualRowParts> rowParts;

    // No wave motion (when there are no waves).
    void clearWaves();
    // No ripple. Whoever writes the ripple arrays clears the flag.
    void clearRipples();
    bool ripplesCleared = false;
};

// The least squared speed whose square root is above `threshold` (so that
// `squared >= cutoff` decides sqrt(squared) > threshold exactly): -infinity
// for a negative threshold, NaN (nothing passes) for NaN or infinity.
double speedCutoff(double threshold);

// A wave's displacement at each of `count` vertices at the update before,
// into `history`, for when the last update's is not there to read.
void travellingWaveBefore(std::size_t count, WaterPhaseTables::TravellingRow phase, double amplitude,
                          const WaveTime& time, double* history);
void radialWaveBefore(std::size_t count, const WaterPhaseTables::RadialRow& radial, double amplitude,
                      const WaveTime& time, double* history);

// Adds a travelling wave (its phase at the block's `count` vertices, its
// direction and amplitude) to the block's motion; the first wave of an update
// starts the sums. `history` holds the wave's displacement at the update
// before and is left holding this update's.
void addTravellingWave(Block& block, std::size_t count, bool first, WaterPhaseTables::TravellingRow phase,
                       double dirX, double dirY, double amplitude, const WaveTime& time, double* history);
// Adds a radial wave to the block, the same way.
void addRadialWave(Block& block, std::size_t count, bool first, const WaterPhaseTables::RadialRow& radial,
                   double amplitude, const WaveTime& time, double* history);

// The positions (rest plus `share` of waves and ripples) and brightness of
// the block's `count` vertices, eased from `brightness` (the last update's,
// left holding this one's), into `vertices`.
void finishBlock(Block& block, std::size_t count, const float* restX, const float* restY, float share,
                 const Shading& shading, float* brightness, SDL_Vertex* vertices);

// The usual surface's waves, two travelling ones and a radial one, at a
// block's vertices: each wave's phase there, direction, amplitude and time
// terms (as for addTravellingWave and addRadialWave). The earlier
// displacements come from the phases and the time terms, as they came into
// a history, and no history is kept.
struct TwoWavesAndSwell {
    WaterPhaseTables::TravellingRow phase[2];
    double dirX[2];
    double dirY[2];
    double amplitude[2];
    WaveTime time[2];
    WaterPhaseTables::RadialRow radial;
    double radialAmplitude;
    WaveTime radialTime;
};

// addTravellingWave twice, addRadialWave and finishBlock in one pass, to the
// same results as they give after travellingWaveBefore and radialWaveBefore;
// false (with the vertices not moved) when a vertex's brightness needs the
// divisions: the caller then takes the block wave by wave.
bool finishTwoWavesAndSwell(Block& block, std::size_t count, const TwoWavesAndSwell& waves, const float* restX,
                            const float* restY, float share, const Shading& shading, float* brightness,
                            SDL_Vertex* vertices);

// The usual surface while the camera moves, from the tables' parts: each
// travelling wave's cosine and sine per column and per row (from the block's
// first row on), the radial wave's offsets from its centre per column and
// per row, and the waves' settings and time terms.
struct UsualSurfaceParts {
    const double* columnCos[2];
    const double* columnSin[2];
    const double* rowCos[2];
    const double* rowSin[2];
    double dirX[2];
    double dirY[2];
    double amplitude[2];
    WaveTime time[2];
    const double* radialX;
    const double* radialXSquared;
    const double* radialY;
    double radialWaveNumber;
    double radialAmplitude;
    WaveTime radialTime;
};

// The same positions and brightness as finishTwoWavesAndSwell without the
// history, but with no per-vertex table: the travelling waves by their row
// parts taken together first, the radial wave's direction by one division.
// Those round differently, so each vertex brackets its sums; where a bracket
// spans a rounding boundary of floats the vertex is worked out again the
// tables' way. The waves' histories are not written.
void finishUsualSurfaceFromParts(Block& block, std::size_t count, std::size_t firstColumn, std::size_t side,
                                 const UsualSurfaceParts& parts, const float* restX, const float* restY, float share,
                                 const Shading& shading, float* brightness, SDL_Vertex* vertices);

}  // namespace WaterVertexRows
