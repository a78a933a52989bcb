// The mesh update against the plain formulas of the surface, frame after
// frame: every wave's displacement at its water point, the ripples through
// the shared ripple function, the shading by the motion's heading against
// the light, and the easing from the last frame's brightness. Between the
// frames the camera stays, moves, and the waves, shading and grid change,
// so whatever the update keeps from frame to frame must follow.
#include "WaterFixture.h"

#include "engine/ripple/RippleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace WaterTest;

struct Motion {
    double dx = 0.0;
    double dy = 0.0;
    double vx = 0.0;
    double vy = 0.0;
};

Motion plainMotion(const WaterEffect& water, double x, double y, double now, double before)
{
    Motion m;
    const auto add = [&m](double dirX, double dirY, double at, double was) {
        m.dx += dirX * at;
        m.dy += dirY * at;
        m.vx += dirX * (at - was);
        m.vy += dirY * (at - was);
    };
    for (const WaterWave& wave : water.waves()) {
        const double s = (x * wave.dirX + y * wave.dirY + wave.phase) * wave.waveNumber;
        add(wave.dirX, wave.dirY, wave.amplitude * std::sin(wave.angularSpeed * now - s),
            wave.amplitude * std::sin(wave.angularSpeed * before - s));
    }
    for (const WaterRadialWave& wave : water.radialWaves()) {
        const double ex = x - wave.centreX;
        const double ey = y - wave.centreY;
        const double distance = std::sqrt(ex * ex + ey * ey);
        const double dirX = distance > 0.0 ? ex / distance : 1.0;
        const double dirY = distance > 0.0 ? ey / distance : 0.0;
        const double s = distance * wave.waveNumber;
        add(dirX, dirY, wave.amplitude * std::cos(wave.angularSpeed * now - s),
            wave.amplitude * std::cos(wave.angularSpeed * before - s));
    }
    return m;
}

float plainShade(const WaterEffect& water, const Motion& m, std::uint64_t stepMs)
{
    const double speed = std::sqrt(m.vx * m.vx + m.vy * m.vy);
    if (stepMs == 0 || !(speed > water.shadeThreshold()))
        return 1.0f;
    const double facing = std::cos(std::atan2(-m.vy, m.vx) - water.shadeAngle());
    const double k = facing * speed / (static_cast<float>(stepMs) / 1000.0f) / water.shadeScale();
    const float lit = k < 0.0 ? static_cast<float>(1.0 + k) : 1.0f;
    return std::clamp(lit, water.minBrightness(), 1.0f);
}

// Updates `water` at `time` with `camera` and checks every inner vertex
// against the formulas, starting from the brightness the mesh held.
void expectPlainUpdate(WaterEffect& water, std::uint64_t time, PointF camera)
{
    const std::vector<SDL_Vertex> was = water.vertices();
    const std::uint64_t before = std::min(time, water.lastTime());
    std::vector<RippleRecord> screen;
    for (const WaterRipple& ripple : water.ripples())
        screen.push_back({(ripple.x - camera.x) / kWidth, (ripple.y - camera.y) / kHeight, ripple.start,
                          ripple.lifetime});
    water.updateMesh(time, camera);
    ASSERT_EQ(water.vertices().size(), was.size());

    const auto side = static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(was.size()))));
    const float step = static_cast<float>(time - before) / 1000.0f;
    const float floor = std::min(water.minBrightness(), 0.88f);
    for (std::size_t i = 1; i + 1 < side; ++i) {
        for (std::size_t j = 1; j + 1 < side; ++j) {
            const std::size_t k = i * side + j;
            const SDL_Vertex& base = water.baseVertices()[k];
            const Motion m = plainMotion(water, static_cast<double>(base.position.x) + camera.x,
                                         static_cast<double>(base.position.y) + camera.y,
                                         static_cast<double>(time) / 1000.0, static_cast<double>(before) / 1000.0);
            const RippleShift ripple = sumRipples(kWidth, kHeight, kHeight, time, screen, base.position.x / kWidth,
                                                  base.position.y / kHeight);
            const SDL_Vertex& vertex = water.vertices()[k];
            EXPECT_NEAR(vertex.position.x, base.position.x + 0.55f * (static_cast<float>(m.dx) + ripple.dx), 1e-3f)
                << time << ": " << i << "," << j;
            EXPECT_NEAR(vertex.position.y, base.position.y + 0.55f * (static_cast<float>(m.dy) + ripple.dy), 1e-3f)
                << time << ": " << i << "," << j;
            const float target = std::min(ripple.shade, plainShade(water, m, time - before));
            const float previous = was[k].color.r;
            const float eased = previous - step > target ? previous - step : std::min(previous + step, target);
            EXPECT_NEAR(vertex.color.r, std::clamp(eased, floor, 1.0f), 1e-5f) << time << ": " << i << "," << j;
            EXPECT_EQ(vertex.tex_coord.x, base.tex_coord.x);
            EXPECT_EQ(vertex.tex_coord.y, base.tex_coord.y);
        }
    }
}

TEST_F(EngineWater, MeshUpdateFollowsTheFormulasThroughCameraAndSettingChanges)
{
    WaterEffect water;  // two travelling waves and the swell
    water.setGridSize(24);
    water.setShading(0.0f, 0.5f, 40.0f, 0.8f);
    water.addRipple(0, 200.0f, 150.0f);

    const std::vector<std::function<void()>> between = {
        [] {},  // the camera and everything else as they were
        [&water] { water.addWave(7.0f, 3.0f, 0.04f, 1.1f, 3.0f); },
        [&water] { water.addRadialWave({12.0f, 4.0f, 0.03f, 320.0f, 240.0f}); },  // centre on a vertex
        [&water] { water.setShading(0.1f, 0.3f, 25.0f, 2.5f); },
        [&water] { water.setGridSize(9); },
        [&water] { water.addRipple(water.lastTime(), 500.0f, 60.0f); },
        [&water] { water.reset(); },
        [&water] { water.addWave(9.0f, 5.0f, 0.02f, 4.0f, 0.0f); },
    };
    const PointF cameras[] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {32.0f, 16.0f}, {32.0f, 16.0f}, {-64.0f, 200.5f}};
    std::uint64_t time = 300;
    expectPlainUpdate(water, time, cameras[0]);
    for (std::size_t change = 0; change < between.size(); ++change) {
        for (const PointF& camera : cameras) {
            time += 40;
            expectPlainUpdate(water, time, camera);
        }
        between[change]();
        expectPlainUpdate(water, time, cameras[4]);  // no time step: nothing moves on
        time += 40;
        expectPlainUpdate(water, time, cameras[4]);
    }
}

}  // namespace
