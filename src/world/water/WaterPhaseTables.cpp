#include "world/water/WaterPhaseTables.h"

#include <cmath>

namespace WaterPhaseTablesDetail {

WaterPhaseTables::Angle angleOf(double a)
{
    return {std::cos(a), std::sin(a)};
}

}  // namespace WaterPhaseTablesDetail

bool WaterPhaseTables::matches(PointF camera, const std::vector<WaterWave>& waves,
                               const std::vector<WaterRadialWave>& radialWaves, std::size_t side,
                               std::int32_t meshWidth, std::int32_t meshHeight) const
{
    return built_ && camera == camera_ && side == side_ && meshWidth == meshWidth_ && meshHeight == meshHeight_ &&
           waves == waves_ && radialWaves == radialWaves_;
}

bool WaterPhaseTables::update(PointF camera, const std::vector<WaterWave>& waves,
                              const std::vector<WaterRadialWave>& radialWaves, const std::vector<SDL_Vertex>& base,
                              std::size_t side, std::int32_t meshWidth, std::int32_t meshHeight)
{
    using WaterPhaseTablesDetail::angleOf;
    if (matches(camera, waves, radialWaves, side, meshWidth, meshHeight))
        return true;
    built_ = false;
    if (base.size() != side * side)
        return false;
    camera_ = camera;
    waves_ = waves;
    radialWaves_ = radialWaves;
    side_ = side;
    meshWidth_ = meshWidth;
    meshHeight_ = meshHeight;

    columns_.resize(waves.size() * side);
    rows_.resize(waves.size() * side);
    for (std::size_t w = 0; w < waves.size(); ++w) {
        const WaterWave& wave = waves[w];
        for (std::size_t i = 0; i < side; ++i) {
            const double x = static_cast<double>(base[i].position.x) + camera.x;
            const double y = static_cast<double>(base[i * side].position.y) + camera.y;
            columns_[w * side + i] = angleOf(x * wave.dirX * wave.waveNumber);
            rows_[w * side + i] = angleOf((y * wave.dirY + wave.phase) * wave.waveNumber);
        }
    }

    const std::size_t count = side * side;
    radial_.resize(radialWaves.size() * count);
    for (std::size_t w = 0; w < radialWaves.size(); ++w) {
        const WaterRadialWave& wave = radialWaves[w];
        for (std::size_t k = 0; k < count; ++k) {
            const double ex = static_cast<double>(base[k].position.x) + camera.x - wave.centreX;
            const double ey = static_cast<double>(base[k].position.y) + camera.y - wave.centreY;
            const double distance = std::sqrt(ex * ex + ey * ey);
            RadialPoint& point = radial_[w * count + k];
            // At the centre itself the direction is the one atan2(0, 0) gives.
            point.dirX = distance > 0.0 ? ex / distance : 1.0;
            point.dirY = distance > 0.0 ? ey / distance : 0.0;
            point.phase = angleOf(distance * wave.waveNumber);
        }
    }
    built_ = true;
    return true;
}
