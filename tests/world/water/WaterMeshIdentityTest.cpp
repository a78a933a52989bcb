// The mesh update against a plain vertex-by-vertex one with the same
// arithmetic, to the bit, over seeded runs: the update's caches, shortcuts
// and row loops may change its speed, never a vertex.
#include "WaterFixture.h"

#include "engine/ripple/RippleGeometry.h"
#include "world/water/WaterPhaseTables.h"
#include "world/water/WaterVertexRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace WaterTest;

// The update written out one vertex at a time, reading the effect's settings.
class PlainWater {
public:
    // Starts as a copy of the rest mesh, so the first easing begins at the rest brightness. Build
    // it after the grid size is set: update() writes side * side entries without resizing. The
    // texture coordinates stay as copied.
    explicit PlainWater(const WaterEffect& water) : vertices_(water.baseVertices()) {}

    // Call after water.updateMesh(time, camera): the ripples it kept are the
    // ones it used.
    void update(const WaterEffect& water, std::uint64_t time, PointF camera)
    {
        const std::vector<SDL_Vertex>& base = water.baseVertices();
        // The mesh is square, so 3721 vertices give a side of 61. Rounding keeps a root that lands
        // a hair low from losing a row.
        const auto side = static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(base.size()))));
        const int w = water.width();
        const int h = water.height();
        // These tables belong to this object, apart from the effect's. On failure the assertion
        // leaves update() alone, with the vertices and lastTime_ as they were, and the calling
        // test goes on.
        ASSERT_TRUE(phases_.update(camera, water.waves(), water.radialWaves(), base, side, w, h));
        // A clock that ran back gives a step of zero: time 4500 after 5000 makes before 4500. The
        // unsigned subtraction below therefore cannot wrap.
        const std::uint64_t before = std::min(time, lastTime_);
        const double now = static_cast<double>(time) / 1000.0;
        const double then = static_cast<double>(before) / 1000.0;
        const std::uint64_t stepMs = time - before;
        const float step = static_cast<float>(stepMs) / 1000.0f;
        std::vector<RippleMoment> moments;
        // Ripples are kept in water coordinates, while the ripple function takes fractions of the
        // screen. With a width of 640, a ripple 320 right of the camera becomes 0.5. The height is
        // passed a second time as the scale for the ripple's size.
        for (const WaterRipple& ripple : water.ripples())
            moments.push_back(rippleMoment(w, h, h, time,
                                           {(ripple.x - camera.x) / static_cast<float>(w),
                                            (ripple.y - camera.y) / static_cast<float>(h), ripple.start,
                                            ripple.lifetime}));
        // No comparison with NaN holds, so with no time step the test against the cutoff fails at
        // each vertex and the waves shade nothing.
        const double cutoff = stepMs == 0 ? std::numeric_limits<double>::quiet_NaN()
                                          : WaterVertexRows::speedCutoff(water.shadeThreshold());
        const double lightCos = std::cos(static_cast<double>(water.shadeAngle()));
        const double lightSin = std::sin(static_cast<double>(water.shadeAngle()));
        // The divisor is the float step widened to double, not a fresh division in double, because
        // the last bits must agree. The 1.0 avoids dividing by zero when the clock stood still;
        // the motion is zero then anyway.
        const double stepSeconds = stepMs == 0 ? 1.0 : static_cast<double>(step);
        const double scale = water.shadeScale();
        const float minimum = water.minBrightness();
        // The floor follows the minimum only below 0.88: a minimum of 0.3 gives 0.3, one of 0.95
        // gives 0.88.
        const float floor = std::min(minimum, 0.88f);

        for (std::size_t i = 0; i < side; ++i) {
            for (std::size_t j = 0; j < side; ++j) {
                double dx = 0.0, dy = 0.0, vx = 0.0, vy = 0.0;
                for (std::size_t k = 0; k < water.waves().size(); ++k) {
                    const WaterWave& wave = water.waves()[k];
                    // A travelling wave's phase splits into a part for the row and a part for the
                    // column. The angle sum formulas join them into the cosine and sine of the
                    // whole phase S.
                    const WaterPhaseTables::Angle row = phases_.row(k, i);
                    const double c = phases_.columnCos(k)[j];
                    const double s = phases_.columnSin(k)[j];
                    const double cosS = c * row.cos - s * row.sin;
                    const double sinS = s * row.cos + c * row.sin;
                    const double a = wave.angularSpeed;
                    // This is amplitude * sin(a * now - S) expanded, so that the time and the
                    // place enter as separate factors. Replacing it with one sine call would be
                    // equal on paper but round differently.
                    const double x = wave.amplitude * (std::sin(a * now) * cosS - std::cos(a * now) * sinS);
                    const double b = wave.amplitude * (std::sin(a * then) * cosS - std::cos(a * then) * sinS);
                    dx += wave.dirX * x;
                    dy += wave.dirY * x;
                    // The motion is the displacement now less the one at the previous time. It
                    // stays in pixels per step until the shading divides by the seconds.
                    vx += wave.dirX * (x - b);
                    vy += wave.dirY * (x - b);
                }
                for (std::size_t k = 0; k < water.radialWaves().size(); ++k) {
                    const WaterRadialWave& wave = water.radialWaves()[k];
                    // The distance to a centre does not split into row and column parts, so the
                    // table has a cosine, a sine and a direction for each vertex of the row. The
                    // sum below expands amplitude * cos(a * now - S).
                    const WaterPhaseTables::RadialRow r = phases_.radialRow(k, i);
                    const double a = wave.angularSpeed;
                    const double x = wave.amplitude * (std::cos(a * now) * r.cos[j] + std::sin(a * now) * r.sin[j]);
                    const double b =
                        wave.amplitude * (std::cos(a * then) * r.cos[j] + std::sin(a * then) * r.sin[j]);
                    dx += r.dirX[j] * x;
                    dy += r.dirY[j] * x;
                    vx += r.dirX[j] * (x - b);
                    vy += r.dirY[j] * (x - b);
                }
                RippleShift ripple;
                if (!moments.empty())
                    ripple = sumRipples(h, moments, base[j].position.x / static_cast<float>(w),
                                        base[i * side].position.y / static_cast<float>(h));

                SDL_Vertex& vertex = vertices_[i * side + j];
                // The wave sum is narrowed to float before the ripple is added and the total
                // scaled. Another order could change the last bit.
                float x = base[j].position.x + 0.55f * (static_cast<float>(dx) + ripple.dx);
                float y = base[i * side].position.y + 0.55f * (static_cast<float>(dy) + ripple.dy);
                // Border vertices may move outward but not inward, or a gap would open at the
                // screen edge: on the left, 3.2 becomes 0 and -3.2 stays.
                if (j == 0)
                    x = std::min(x, 0.0f);
                if (j == side - 1)
                    x = std::max(x, static_cast<float>(w));
                if (i == 0)
                    y = std::min(y, 0.0f);
                else if (i == side - 1)
                    y = std::max(y, static_cast<float>(h));

                const double squared = vx * vx + vy * vy;
                // This equals speed * cos(heading - shade angle) with y pointing up, without
                // calling atan2 or a square root. A negative value means motion against the
                // light's heading, which darkens.
                const double along = vx * lightCos - vy * lightSin;
                // For example, -2 pixels along the light in 0.016 s is -125 per second; with a
                // scale of 500 that makes k -0.25 and the brightness 0.75.
                const double k = along / stepSeconds / scale;
                const float lit = k < 0.0 ? static_cast<float>(1.0 + k) : 1.0f;
                const float bounded = lit < minimum ? minimum : std::min(lit, 1.0f);
                const bool shades = squared >= cutoff && along < 0.0;
                const float target = std::min(ripple.shade, shades ? bounded : 1.0f);
                const float previous = vertex.color.r;
                // Brightness moves towards the target by at most one step and lands on it exactly
                // when near. With a step of 0.016, going from 1.0 towards 0.9 gives 0.984, and
                // from 0.9 towards 1.0 gives 0.916.
                const float eased = previous - step > target ? previous - step : std::min(previous + step, target);
                const float brightness = eased < floor ? floor : std::min(eased, 1.0f);
                vertex.position = {x, y};
                vertex.color = {brightness, brightness, brightness, 1.0f};
            }
        }
        // Stored even when the clock ran back, so the next step counts from the earlier time.
        lastTime_ = time;
    }

    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }

private:
    std::vector<SDL_Vertex> vertices_;
    WaterPhaseTables phases_;
    // The first step is measured from zero: a first update at 5016 has a step of 5.016 s, long
    // enough for brightness to reach its target at once.
    std::uint64_t lastTime_ = 0;
};

// How many vertices differ in any bit of position or colour.
std::size_t differences(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b)
{
    // The sizes differ, so the larger one is above zero and the caller's check for zero
    // differences fails.
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t count = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Texture coordinates are compared as well, which shows an update that disturbs them.
        const float left[] = {a[k].position.x, a[k].position.y, a[k].color.r, a[k].color.g, a[k].color.b,
                              a[k].color.a, a[k].tex_coord.x, a[k].tex_coord.y};
        const float right[] = {b[k].position.x, b[k].position.y, b[k].color.r, b[k].color.g, b[k].color.b,
                               b[k].color.a, b[k].tex_coord.x, b[k].tex_coord.y};
        bool same = true;
        for (int f = 0; f < 8; ++f)
            same = same && std::bit_cast<std::uint32_t>(left[f]) == std::bit_cast<std::uint32_t>(right[f]);
        count += same ? 0 : 1;
    }
    return count;
}

class WaterMeshIdentityTest : public EngineWater {};

// A run of frames: how the camera and the clock move, and what happens between frames.
struct FrameRun {
    const char* name;
    unsigned grid;
    int randomWaves;     // travelling ones beside a radial one; 0 keeps the usual surface
    int ripples;         // kept crossing, started again as they end
    float cameraStepX;   // per frame
    // A run has 60 frames, so 1000 means no jump, while 7 jumps at frames 6, 13, 20 and so on.
    int stillFrames;     // then the camera jumps once
    bool clockStutters;  // repeated and backward times, long gaps
    bool changesSettings;
    float radialWaveNumber = 0.05f;  // the random radial wave's at most
};

// Moves the effect and the plain loop through the same frames and compares the meshes after each
// one. Brightness carries over from frame to frame, so a difference would spread; the assertion
// stops at the first.
TEST_F(WaterMeshIdentityTest, UpdateMatchesThePlainVertexLoopToTheBit)
{
    const FrameRun runs[] = {
        {"default, camera still", 60, 0, 0, 0.0f, 1000, false, false},
        {"default, camera walking", 60, 0, 0, 2.0f, 1000, false, false},
        {"default, ripples crossing", 24, 0, 5, 0.0f, 1000, false, false},
        {"default, walking through ripples, clock stutters", 40, 0, 3, 1.5f, 9, true, false},
        {"two random waves, still spells", 17, 2, 0, 0.0f, 7, true, false},
        {"three random waves, still spells", 33, 3, 0, 0.0f, 7, true, false},
        {"random waves, ripples, settings change", 9, 1, 3, 0.5f, 5, true, true},
        {"smallest grid", 1, 2, 1, 0.0f, 3, true, true},
        // Phases past the vector sine's range: vertices worked out the tables' way.
        {"two random waves, far radial phases, walking", 20, 2, 0, 1.0f, 9, true, false, 20000.0f},
    };
    // The fixed seed repeats the same values. The runs share one generator, so adding or
    // reordering runs changes what later ones draw.
    std::mt19937 random(20261217);
    auto uniform = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (const FrameRun& run : runs) {
        SCOPED_TRACE(run.name);
        WaterEffect water;
        water.setGridSize(run.grid);
        if (run.randomWaves > 0) {
            water.reset();
            // Setting the grid again makes the run's size hold whatever the reset does to it.
            water.setGridSize(run.grid);
            for (int k = 0; k < run.randomWaves; ++k)
                water.addWave(uniform(0.0f, 30.0f), uniform(-8.0f, 8.0f), uniform(0.0f, 0.08f), uniform(-4.0f, 4.0f),
                              uniform(-50.0f, 50.0f));
            water.addRadialWave({uniform(0.0f, 30.0f), uniform(-5.0f, 5.0f), uniform(0.0f, run.radialWaveNumber),
                                 uniform(-400.0f, 900.0f), uniform(-400.0f, 900.0f)});
            water.setShading(uniform(-1.0f, 40.0f), uniform(0.0f, 1.0f), uniform(1.0f, 900.0f), uniform(-4.0f, 4.0f));
        }
        // The limit has to admit run.ripples, or the loop that tops the ripples up would not end.
        water.setMaxRipples(run.ripples);
        PlainWater plain(water);
        PointF camera{uniform(-300.0f, 300.0f), uniform(-300.0f, 300.0f)};
        std::uint64_t time = 5000;
        for (int frame = 0; frame < 60; ++frame) {
            time += 16;
            if (run.clockStutters) {
                const int kind = static_cast<int>(random() % 6);
                // Out of six kinds, 0 repeats the last time, 1 goes back 484 ms, 2 leaps 2016 ms
                // and the rest advance 16 ms. The check against 1000 keeps the unsigned time from
                // passing below zero.
                time = kind == 0 ? time - 16 : kind == 1 && time > 1000 ? time - 500 : kind == 2 ? time + 2000 : time;
            }
            camera.x += run.cameraStepX;
            camera.y += run.cameraStepX / 2.0f;
            if (frame % run.stillFrames == run.stillFrames - 1)
                camera = {camera.x + uniform(-40.0f, 40.0f), camera.y + uniform(-40.0f, 40.0f)};
            // Happens at frames 10, 21, 32, 43 and 54, and adds one more wave each time.
            if (run.changesSettings && frame % 11 == 10) {
                water.setShading(uniform(-1.0f, 40.0f), uniform(0.0f, 1.0f), uniform(1.0f, 900.0f),
                                 uniform(-4.0f, 4.0f));
                water.addWave(uniform(0.0f, 20.0f), uniform(-8.0f, 8.0f), uniform(0.0f, 0.08f), uniform(-4.0f, 4.0f),
                              0.0f);
            }
            // Replaces the ripples that ended in the last update. They start up to 899 ms in the
            // past, over twice the screen's width and one and a half times its height, so some
            // centres lie outside the view.
            while (water.ripples().size() < static_cast<std::size_t>(run.ripples))
                water.addRipple(time - random() % 900, camera.x + uniform(0.0f, 1280.0f),
                                camera.y + uniform(0.0f, 720.0f));
            water.updateMesh(time, camera);
            plain.update(water, time, camera);
            ASSERT_EQ(differences(water.vertices(), plain.vertices()), 0u) << "frame " << frame;
        }
    }
}

}  // namespace
