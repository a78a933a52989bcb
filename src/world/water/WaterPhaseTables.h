#pragma once

#include "world/geometry/WorldCoords.h"
#include "world/water/WaterWaves.h"

#include <SDL3/SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The part of the water's wave motion that depends only on where the camera
// is, worked out once for as long as the camera, the waves and the mesh stay
// as they are. A travelling wave's phase at a vertex is a column part plus a
// row part, so each wave keeps the cosine and sine of both per column and per
// row, and, while the camera stays, of their sum (by the angle-sum rules) at
// every vertex; a radial wave keeps its direction and the cosine and sine of
// its phase at every vertex. A frame then needs the sine and cosine of each
// wave's time term only.
//
// Each quantity is its own array (one value per column or vertex), so that
// the per-frame loops over a row read them as vectors. A moving camera
// rebuilds the tables every frame, their sines and cosines by the vector
// loop of WaterSineCosine.
class WaterPhaseTables {
public:
    // The per-column arrays (and the per-vertex ones of WaterEffect) are
    // followed by this many more readable values, so that a loop along a
    // row may run on to whole vectors.
    static constexpr std::size_t kRowPadding = 8;

    struct Angle {
        double cos = 1.0;
        double sin = 0.0;
    };
    // A travelling wave's phase along a run of vertices.
    struct TravellingRow {
        const double* cos;
        const double* sin;
    };
    // A radial wave along a run of vertices: direction and phase.
    struct RadialRow {
        const double* dirX;
        const double* dirY;
        const double* cos;
        const double* sin;
    };

    // Brings the tables up to date for the mesh `base` (`side` x `side`
    // vertices, laid out as a grid: one x per column, one y per row, size
    // `meshWidth` x `meshHeight`) seen from `camera`; false (and no tables)
    // when `base` does not hold side x side vertices.
    // With `radialLater` a rebuild leaves the radial waves' per-vertex
    // tables for addRadialVertices (their offsets per column and row are
    // there at once).
    bool update(PointF camera, const std::vector<WaterWave>& waves, const std::vector<WaterRadialWave>& radialWaves,
                const std::vector<SDL_Vertex>& base, std::size_t side, std::int32_t meshWidth,
                std::int32_t meshHeight, bool radialLater = false);

    // True when the last update rebuilt the tables (the camera moved).
    bool rebuilt() const { return rebuilt_; }

    // Wave `w`'s phase parts of all columns (`side` each) and of all rows,
    // or of row `row`.
    const double* columnCos(std::size_t w) const { return columnCos_.data() + w * side_; }
    const double* columnSin(std::size_t w) const { return columnSin_.data() + w * side_; }
    const double* rowCos(std::size_t w) const { return rowCos_.data() + w * side_; }
    const double* rowSin(std::size_t w) const { return rowSin_.data() + w * side_; }
    Angle row(std::size_t w, std::size_t row) const { return {rowCos_[w * side_ + row], rowSin_[w * side_ + row]}; }
    // The travelling waves' phases at every vertex (the column and row parts
    // added), worked out once for the tables when first asked for: worth it
    // only while the camera stays.
    void addTravellingVertices();
    // Travelling wave `w` from vertex `vertex` on (row after row), after
    // addTravellingVertices.
    TravellingRow travelling(std::size_t w, std::size_t vertex) const
    {
        const std::size_t first = w * side_ * side_ + vertex;
        return {travellingCos_.data() + first, travellingSin_.data() + first};
    }
    // Counts the rebuilds: what was worked out from the tables stays good
    // while this stays the same.
    std::uint64_t generation() const { return generation_; }
    // Radial wave `w`'s offsets from its centre: x and its square per
    // column, y per row.
    const double* radialColumnOffset(std::size_t w) const { return radialOffsetX_.data() + w * side_; }
    const double* radialColumnOffsetSquared(std::size_t w) const
    {
        return radialOffsetXSquared_.data() + w * side_;
    }
    const double* radialRowOffset(std::size_t w) const { return radialOffsetY_.data() + w * side_; }
    // The radial waves' per-vertex tables, when update left them for later.
    void addRadialVertices();
    // Radial wave `w` along row `row`, or from vertex `vertex` on (after
    // addRadialVertices when update left them).
    RadialRow radialRow(std::size_t w, std::size_t row) const { return radial(w, row * side_); }
    RadialRow radial(std::size_t w, std::size_t vertex) const
    {
        const std::size_t first = w * side_ * side_ + vertex;
        return {radialDirX_.data() + first, radialDirY_.data() + first, radialCos_.data() + first,
                radialSin_.data() + first};
    }

private:
    bool matches(PointF camera, const std::vector<WaterWave>& waves, const std::vector<WaterRadialWave>& radialWaves,
                 std::size_t side, std::int32_t meshWidth, std::int32_t meshHeight) const;
    void buildRadialOffsets(const std::vector<SDL_Vertex>& base);

    // What the tables were built for.
    bool built_ = false;
    bool rebuilt_ = false;
    bool travellingBuilt_ = false;
    bool radialBuilt_ = false;
    std::uint64_t generation_ = 0;
    PointF camera_;
    std::vector<WaterWave> waves_;
    std::vector<WaterRadialWave> radialWaves_;
    std::size_t side_ = 0;
    std::int32_t meshWidth_ = 0;
    std::int32_t meshHeight_ = 0;

    std::vector<double> columnCos_;  // per wave, `side_` columns
    std::vector<double> columnSin_;
    std::vector<double> rowCos_;  // per wave, `side_` rows
    std::vector<double> rowSin_;
    // Per travelling wave, every vertex.
    std::vector<double> travellingCos_;
    std::vector<double> travellingSin_;
    // Per radial wave, every vertex.
    std::vector<double> radialDirX_;
    std::vector<double> radialDirY_;
    std::vector<double> radialCos_;
    std::vector<double> radialSin_;
    // Per radial wave, each column's and row's offsets from its centre.
    std::vector<double> radialOffsetX_;
    std::vector<double> radialOffsetXSquared_;
    std::vector<double> radialOffsetY_;
    std::vector<double> phase_;  // one row's or column's phases, or a radial wave's all
};
