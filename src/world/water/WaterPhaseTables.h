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
// row; a radial wave keeps its direction and the cosine and sine of its phase
// at every vertex. A frame then needs the sine and cosine of each wave's
// time term only, and adds them by the angle-sum rules.
class WaterPhaseTables {
public:
    struct Angle {
        double cos = 1.0;
        double sin = 0.0;
    };
    struct RadialPoint {
        double dirX = 1.0;
        double dirY = 0.0;
        Angle phase;
    };

    // Brings the tables up to date for the mesh `base` (`side` x `side`
    // vertices, laid out as a grid: one x per column, one y per row, size
    // `meshWidth` x `meshHeight`) seen from `camera`; false (and no tables)
    // when `base` does not hold side x side vertices.
    bool update(PointF camera, const std::vector<WaterWave>& waves, const std::vector<WaterRadialWave>& radialWaves,
                const std::vector<SDL_Vertex>& base, std::size_t side, std::int32_t meshWidth,
                std::int32_t meshHeight);

    // Wave `w`'s phase part of column `column` / row `row`.
    const Angle& column(std::size_t w, std::size_t column) const { return columns_[w * side_ + column]; }
    const Angle& row(std::size_t w, std::size_t row) const { return rows_[w * side_ + row]; }
    // Radial wave `w` at vertex `k`.
    const RadialPoint& radial(std::size_t w, std::size_t k) const { return radial_[w * side_ * side_ + k]; }

private:
    bool matches(PointF camera, const std::vector<WaterWave>& waves, const std::vector<WaterRadialWave>& radialWaves,
                 std::size_t side, std::int32_t meshWidth, std::int32_t meshHeight) const;

    // What the tables were built for.
    bool built_ = false;
    PointF camera_;
    std::vector<WaterWave> waves_;
    std::vector<WaterRadialWave> radialWaves_;
    std::size_t side_ = 0;
    std::int32_t meshWidth_ = 0;
    std::int32_t meshHeight_ = 0;

    std::vector<Angle> columns_;  // per wave, `side_` columns
    std::vector<Angle> rows_;     // per wave, `side_` rows
    std::vector<RadialPoint> radial_;  // per radial wave, every vertex
};
