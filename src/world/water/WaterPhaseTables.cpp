/*
 * Turns the water's waves, seen from one camera position, into tables of directions, cosines and
 * sines. update compares its arguments with the stored ones and, on a difference, refills the
 * per-column and per-row parts of the travelling waves and the radial offsets. The per-vertex
 * tables come from those parts in addTravellingVertices and addRadialVertices, each of which works
 * once per rebuild and needs a successful update before it. The tables put wave after wave, and
 * within a wave row after row. phase_ is scratch space that update and addRadialVertices both
 * overwrite.
 */
#include "world/water/WaterPhaseTables.h"

#include "world/water/WaterSineCosine.h"
#include "world/water/WaterVectorClones.h"

#include <cmath>

namespace WaterPhaseTablesDetail {

// One row of a radial wave: each vertex's distance from the centre (x offset
// per column, y offset for the whole row), the direction away from it and
// the phase. Restricted parameters, so that the loop runs as vectors.
WATER_VECTOR_CLONES
void radialRow(std::size_t count, const double* __restrict ex, const double* __restrict exSquared, double ey,
               double eySquared, double waveNumber, double* __restrict dirX, double* __restrict dirY,
               double* __restrict phase)
{
    for (std::size_t j = 0; j < count; ++j) {
        const double distance = std::sqrt(exSquared[j] + eySquared);
        // At the centre this is 0 / 0, a NaN that the selects below discard; the division runs for
        // every vertex so that the loop has no branch.
        const double alongX = ex[j] / distance;
        const double alongY = ey / distance;
        // At the centre itself the direction is the one atan2(0, 0) gives.
        // (Selected into values first: stored straight away the selects
        // would not vectorise.)
        const double x = distance > 0.0 ? alongX : 1.0;
        const double y = distance > 0.0 ? alongY : 0.0;
        dirX[j] = x;
        dirY[j] = y;
        // For offsets 3 and 4 the distance is 5, the direction (0.6, 0.8), and a wave number of
        // 0.5 gives a phase of 2.5.
        phase[j] = distance * waveNumber;
    }
}

// One row of a travelling wave: the column parts plus the row's part, by the
// angle-sum rules.
WATER_VECTOR_CLONES
void travellingRow(std::size_t count, const double* __restrict columnCos, const double* __restrict columnSin,
                   double rowCos, double rowSin, double* __restrict cosines, double* __restrict sines)
{
    for (std::size_t j = 0; j < count; ++j) {
        // With column part a and row part b these are cos(a + b) and sin(a + b), four products and
        // no sine or cosine call per vertex.
        cosines[j] = columnCos[j] * rowCos - columnSin[j] * rowSin;
        sines[j] = columnSin[j] * rowCos + columnCos[j] * rowSin;
    }
}

WATER_VECTOR_CLONES
void sinesAndCosines(const double* __restrict angles, double* __restrict sines, double* __restrict cosines,
                     std::size_t count)
{
    waterSineCosine(angles, sines, cosines, count);
}

}  // namespace WaterPhaseTablesDetail

bool WaterPhaseTables::matches(PointF camera, const std::vector<WaterWave>& waves,
                               const std::vector<WaterRadialWave>& radialWaves, std::size_t side,
                               std::int32_t meshWidth, std::int32_t meshHeight) const
{
    // The mesh's vertices are not compared, so for a given side and mesh size the caller must pass
    // the same positions. built_ comes first: after a failed update nothing matches, even with
    // equal arguments.
    return built_ && camera == camera_ && side == side_ && meshWidth == meshWidth_ && meshHeight == meshHeight_ &&
           waves == waves_ && radialWaves == radialWaves_;
}

bool WaterPhaseTables::update(PointF camera, const std::vector<WaterWave>& waves,
                              const std::vector<WaterRadialWave>& radialWaves, const std::vector<SDL_Vertex>& base,
                              std::size_t side, std::int32_t meshWidth, std::int32_t meshHeight,
                              bool radialLater)
{
    using WaterPhaseTablesDetail::sinesAndCosines;
    // Cleared before the comparison, so an update that finds everything unchanged reports no
    // rebuild.
    rebuilt_ = false;
    if (matches(camera, waves, radialWaves, side, meshWidth, meshHeight))
        return true;
    // Dropped before the size check: when that fails, the add functions return at once and the
    // next update starts afresh.
    built_ = false;
    travellingBuilt_ = false;
    radialBuilt_ = false;
    if (base.size() != side * side)
        return false;
    camera_ = camera;
    waves_ = waves;
    radialWaves_ = radialWaves;
    side_ = side;
    meshWidth_ = meshWidth;
    meshHeight_ = meshHeight;

    // The padding is needed once, after the last wave: a run past an earlier wave's columns lands
    // in the next wave's. With 2 waves and a side of 3, wave 1 starts at 3 and 8 spare values
    // follow index 5.
    columnCos_.resize(waves.size() * side + kRowPadding);
    columnSin_.resize(waves.size() * side + kRowPadding);
    rowCos_.resize(waves.size() * side);
    rowSin_.resize(waves.size() * side);
    phase_.resize(side);
    for (std::size_t w = 0; w < waves.size(); ++w) {
        const WaterWave& wave = waves[w];
        for (std::size_t i = 0; i < side; ++i) {
            // The first row holds every column's x. Widening to double before adding the camera
            // keeps the sum from being rounded to float.
            const double x = static_cast<double>(base[i].position.x) + camera.x;
            phase_[i] = x * wave.dirX * wave.waveNumber;
        }
        sinesAndCosines(phase_.data(), columnSin_.data() + w * side, columnCos_.data() + w * side, side);
        for (std::size_t i = 0; i < side; ++i) {
            const double y = static_cast<double>(base[i * side].position.y) + camera.y;
            // The first vertex of each row holds its y; with a side of 3, row 2 reads base[6]. The
            // wave's own phase is a length here, scaled by the wave number like the position, and
            // goes into the row part alone so that the sum of both parts counts it once.
            phase_[i] = (y * wave.dirY + wave.phase) * wave.waveNumber;
        }
        sinesAndCosines(phase_.data(), rowSin_.data() + w * side, rowCos_.data() + w * side, side);
    }
    // Reads side_, camera_ and radialWaves_, so it has to follow their assignment above.
    buildRadialOffsets(base);
    // Set before addRadialVertices, which does nothing while this is false.
    built_ = true;
    if (!radialLater)
        addRadialVertices();
    rebuilt_ = true;
    ++generation_;
    return true;
}

void WaterPhaseTables::addTravellingVertices()
{
    // A second call for the same tables costs nothing; update clears the flag when it rebuilds.
    if (!built_ || travellingBuilt_)
        return;
    travellingBuilt_ = true;
    const std::size_t side = side_;
    const std::size_t count = side * side;
    travellingCos_.resize(waves_.size() * count);
    travellingSin_.resize(waves_.size() * count);
    for (std::size_t w = 0; w < waves_.size(); ++w) {
        for (std::size_t i = 0; i < side; ++i) {
            // With a side of 3, row 2 of wave 1 starts at 1 * 9 + 2 * 3 = 15, the place
            // travelling(1, 6) points to.
            const std::size_t first = w * count + i * side;
            WaterPhaseTablesDetail::travellingRow(side, columnCos(w), columnSin(w), rowCos_[w * side + i],
                                                  rowSin_[w * side + i], travellingCos_.data() + first,
                                                  travellingSin_.data() + first);
        }
    }
}

void WaterPhaseTables::buildRadialOffsets(const std::vector<SDL_Vertex>& base)
{
    const std::size_t side = side_;
    radialOffsetX_.resize(radialWaves_.size() * side + kRowPadding);
    radialOffsetXSquared_.resize(radialWaves_.size() * side + kRowPadding);
    radialOffsetY_.resize(radialWaves_.size() * side);
    // Every vertex of a column has the column's x, every vertex of a row the
    // row's y: the offsets from the centre and their squares are the same
    // numbers for a whole column or row.
    for (std::size_t w = 0; w < radialWaves_.size(); ++w) {
        const WaterRadialWave& wave = radialWaves_[w];
        for (std::size_t j = 0; j < side; ++j) {
            const double offset = static_cast<double>(base[j].position.x) + camera_.x - wave.centreX;
            radialOffsetX_[w * side + j] = offset;
            // Squared here once per column, so that radialRow adds the row's square and takes the
            // root without repeating the product for each vertex.
            radialOffsetXSquared_[w * side + j] = offset * offset;
        }
        for (std::size_t i = 0; i < side; ++i)
            radialOffsetY_[w * side + i] = static_cast<double>(base[i * side].position.y) + camera_.y - wave.centreY;
    }
}

// Works from the stored offsets and waves and not from the mesh, so it can run any time after
// update has returned.
void WaterPhaseTables::addRadialVertices()
{
    using WaterPhaseTablesDetail::sinesAndCosines;
    if (!built_ || radialBuilt_)
        return;
    radialBuilt_ = true;
    const std::size_t side = side_;
    const std::size_t count = side * side;
    radialDirX_.resize(radialWaves_.size() * count);
    radialDirY_.resize(radialWaves_.size() * count);
    radialCos_.resize(radialWaves_.size() * count);
    radialSin_.resize(radialWaves_.size() * count);
    // update leaves this one side long; here it holds a whole wave's vertices.
    phase_.resize(count);
    for (std::size_t w = 0; w < radialWaves_.size(); ++w) {
        for (std::size_t i = 0; i < side; ++i) {
            const double ey = radialOffsetY_[w * side + i];
            const std::size_t first = w * count + i * side;
            // The phases go to i * side without the wave's share, since each wave reuses the same
            // scratch once its sines and cosines are taken.
            WaterPhaseTablesDetail::radialRow(side, radialColumnOffset(w), radialColumnOffsetSquared(w), ey, ey * ey,
                                              radialWaves_[w].waveNumber, radialDirX_.data() + first,
                                              radialDirY_.data() + first, phase_.data() + i * side);
        }
        // All rows' phases at once: one loop, its short tail once.
        sinesAndCosines(phase_.data(), radialSin_.data() + w * count, radialCos_.data() + w * count, count);
    }
}
