// The water mesh: its layout for a grid and a screen size, and how one
// update moves and shades it (waves against their formula, ripples against
// the shared ripple function, the border, and the brightness easing).
#include "WaterFixture.h"

#include "engine/ripple/RippleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using namespace WaterTest;

class WaterMeshTest : public EngineWater {
protected:
    // Reads red alone: the update gives red, green and blue the same value, as the plain loop in
    // the identity test spells out.
    static std::vector<float> brightness(const WaterEffect& water)
    {
        std::vector<float> values;
        for (const SDL_Vertex& vertex : water.vertices())
            values.push_back(vertex.color.r);
        return values;
    }
};

// A grid of n cells a side has n + 1 vertices a side and six indices per cell: 7 gives 64 vertices
// and 294 indices.
TEST_F(WaterMeshTest, GridLayoutEndsExactlyAtTheScreenEdge)
{
    WaterEffect water;
    EXPECT_EQ(water.vertices().size(), 61u * 61u) << "the default grid of 60";
    ASSERT_TRUE(water.target());
    EXPECT_EQ(water.width(), kWidth);
    EXPECT_EQ(water.height(), kHeight);

    water.setGridSize(7);
    const std::size_t side = 8;
    ASSERT_EQ(water.vertices().size(), side * side);
    EXPECT_EQ(water.baseVertices().size(), side * side);
    EXPECT_EQ(water.previousVertices().size(), side * side);
    ASSERT_EQ(water.indices().size(), 6u * 7u * 7u);
    for (std::size_t i = 0; i < side; ++i) {
        for (std::size_t j = 0; j < side; ++j) {
            const SDL_Vertex& vertex = water.vertices()[i * side + j];
            // The inner positions get a tolerance because steps of 640 / 7 are not exact in float;
            // the edges below are compared exactly.
            EXPECT_NEAR(vertex.position.x, static_cast<float>(j) * kWidth / 7.0f, 1e-3f);
            EXPECT_NEAR(vertex.position.y, static_cast<float>(i) * kHeight / 7.0f, 1e-3f);
            EXPECT_FLOAT_EQ(vertex.color.a, 1.0f);
        }
        // The last column and row lie exactly on the edge, whatever the
        // accumulated steps say.
        EXPECT_EQ(water.vertices()[i * side + 7].position.x, static_cast<float>(kWidth));
        // Here i counts columns along the last row, whereas above it counts rows along the last
        // column.
        EXPECT_EQ(water.vertices()[7 * side + i].position.y, static_cast<float>(kHeight));
        EXPECT_EQ(water.vertices()[i * side + 7].tex_coord.x, 1.0f);
        EXPECT_EQ(water.vertices()[7 * side + i].tex_coord.y, 1.0f);
    }
    const std::vector<int> firstCell(water.indices().begin(), water.indices().begin() + 6);
    // Two triangles share the diagonal from the top right to the bottom left corner. With eight
    // vertices a row, the vertex below 0 is 8.
    EXPECT_EQ(firstCell, (std::vector<int>{0, 1, 8, 1, 9, 8}));
    const std::vector<int> lastCell(water.indices().end() - 6, water.indices().end());
    // The last cell starts at row 6, column 6, which is 6 * 8 + 6 = 54; its lower corners are 62
    // and 63.
    EXPECT_EQ(lastCell, (std::vector<int>{54, 55, 62, 55, 63, 62}));

    // One cell is the smallest mesh, where each vertex is a corner of the screen.
    water.setGridSize(1);
    EXPECT_EQ(water.vertices().size(), 4u);
    EXPECT_EQ(water.indices().size(), 6u);
}

// The effect takes up a new logical size in beginCapture(), which rebuilds both the mesh and the
// target image.
TEST_F(WaterMeshTest, ScreenSizeChangeRebuildsAtTheNextCapture)
{
    WaterEffect water;
    water.setGridSize(4);
    engine.setScreenSize(800, 600);
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    ASSERT_EQ(width, 800);
    EXPECT_EQ(water.width(), kWidth) << "nothing changes before a capture";

    // Remembered before the capture, so the end of the test can check that draw() leaves the
    // engine on the same render target.
    SDL_Texture* const screen = engine.getRenderTarget();
    water.beginCapture();
    EXPECT_EQ(water.width(), 800);
    EXPECT_EQ(water.height(), 600);
    // The last vertex is the bottom right corner. No update has moved the rebuilt mesh yet, so it
    // lies exactly there.
    EXPECT_EQ(water.vertices().back().position.x, 800.0f);
    EXPECT_EQ(water.vertices().back().position.y, 600.0f);
    int targetWidth = 0;
    int targetHeight = 0;
    ASSERT_TRUE(engine.getImageSize(water.target(), targetWidth, targetHeight));
    EXPECT_EQ(targetWidth, 800);
    EXPECT_EQ(targetHeight, 600);
    water.draw(10, {});
    EXPECT_EQ(engine.getRenderTarget(), screen);
}

// With no waves and no ripples the shift is exactly zero, so the comparisons need no tolerance.
// Moving the camera and the clock between the updates shows that neither shifts the mesh by
// itself.
TEST_F(WaterMeshTest, StillWaterStaysAtRest)
{
    WaterEffect water;
    water.reset();
    water.updateMesh(1000, {123.0f, -45.0f});
    water.updateMesh(2500, {124.0f, -40.0f});
    // An empty mesh would let the loop pass without checking anything.
    ASSERT_FALSE(water.vertices().empty());
    for (std::size_t k = 0; k < water.vertices().size(); ++k) {
        const SDL_Vertex& vertex = water.vertices()[k];
        const SDL_Vertex& base = water.baseVertices()[k];
        EXPECT_EQ(vertex.position.x, base.position.x);
        EXPECT_EQ(vertex.position.y, base.position.y);
        EXPECT_EQ(vertex.color.r, 1.0f);
        EXPECT_EQ(vertex.tex_coord.x, base.tex_coord.x);
    }
    EXPECT_EQ(water.lastTime(), 2500u);
}

// Checks the displacement amplitude * sin(speed * t - s) at each inner vertex, scaled by 0.55, so
// 8 can move a vertex 4.4 pixels at most. Border vertices are left out because they are held at
// the edge.
TEST_F(WaterMeshTest, OneWaveMovesVerticesAlongItsDirection)
{
    WaterEffect water;
    water.reset();
    water.setGridSize(10);
    const float amplitude = 8.0f;
    const float speed = 2.0f;
    const float number = 0.03f;
    const float angle = 0.7f;
    const float phase = 5.0f;
    water.addWave(amplitude, speed, number, angle, phase);
    const PointF camera{37.0f, -12.0f};
    water.updateMesh(1500, camera);

    // The direction is read from the stored wave, so the test does not depend on how the angle is
    // turned into one.
    const WaterWave& wave = water.waves()[0];
    const std::size_t side = 11;
    int moved = 0;
    for (std::size_t i = 1; i + 1 < side; ++i) {
        for (std::size_t j = 1; j + 1 < side; ++j) {
            const SDL_Vertex& base = water.baseVertices()[i * side + j];
            // Waves are fixed to the water, not the screen: the vertex at (64, 48) samples the
            // water point (101, 36) under this camera.
            const double x = base.position.x + camera.x;
            const double y = base.position.y + camera.y;
            const double s = (x * wave.dirX + y * wave.dirY + phase) * number;
            const double d = amplitude * std::sin(speed * 1.5 - s);
            const SDL_Vertex& vertex = water.vertices()[i * side + j];
            EXPECT_NEAR(vertex.position.x, base.position.x + 0.55 * wave.dirX * d, 1e-3) << i << "," << j;
            EXPECT_NEAR(vertex.position.y, base.position.y + 0.55 * wave.dirY * d, 1e-3) << i << "," << j;
            // Counts displacements that are clearly not zero, so the test cannot pass on a wave
            // that happens to be flat.
            moved += std::abs(d) > 0.1 ? 1 : 0;
        }
    }
    EXPECT_GT(moved, 10);
}

// Samples 25 times, the first with no time step. The ripple centre falls at (65, -85) on the
// screen, just above the top edge, and ends at 1800, so later samples have the waves alone.
TEST_F(WaterMeshTest, BorderVerticesNeverMoveInward)
{
    WaterEffect water;  // the default waves push in every direction
    water.setGridSize(12);
    water.addRipple(0, 5.0f, 5.0f);
    const std::size_t side = 13;
    for (std::uint64_t t = 0; t <= 3000; t += 125) {
        water.updateMesh(t, {-60.0f, 90.0f});
        // One index serves both directions: rows for the left and right edges, columns for the top
        // and bottom.
        for (std::size_t i = 0; i < side; ++i) {
            EXPECT_LE(water.vertices()[i * side].position.x, 0.0f);
            EXPECT_GE(water.vertices()[i * side + side - 1].position.x, static_cast<float>(kWidth));
            EXPECT_LE(water.vertices()[i].position.y, 0.0f);
            EXPECT_GE(water.vertices()[(side - 1) * side + i].position.y, static_cast<float>(kHeight));
        }
    }
}

TEST_F(WaterMeshTest, BrightnessEasesAndKeepsItsFloor)
{
    WaterEffect water;
    water.updateMesh(1000, {});
    const std::vector<float> first = brightness(water);
    EXPECT_LT(*std::min_element(first.begin(), first.end()), 1.0f) << "the default waves shade something";

    // The same time again: no motion, no step, nothing changes.
    water.updateMesh(1000, {});
    EXPECT_EQ(brightness(water), first);

    // At most 1.0 per second in either direction.
    water.updateMesh(1016, {});
    const std::vector<float> next = brightness(water);
    for (std::size_t k = 0; k < next.size(); ++k)
        EXPECT_LE(std::abs(next[k] - first[k]), 0.016f + 1e-5f) << k;

    // A low minimum lets strong waves darken down to it, never below.
    water.setShading(0.0f, 0.3f, 1.0f, 0.0f);
    water.addWave(60.0f, 9.0f, 0.05f, 0.0f, 0.0f);
    float lowest = 1.0f;
    for (std::uint64_t t = 1100; t <= 4000; t += 100) {
        water.updateMesh(t, {});
        for (const float value : brightness(water)) {
            EXPECT_GE(value, 0.3f);
            lowest = std::min(lowest, value);
        }
    }
    // Going under 0.88 shows that the floor gives way to a lower minimum.
    EXPECT_LT(lowest, 0.88f);

    // With a high minimum the floor is 0.88: darker vertices come up to it
    // at once.
    water.setShading(0.0f, 0.95f, 1.0f, 0.0f);
    // One millisecond of easing adds just 0.001, so a vertex left at 0.5 can reach 0.88 only
    // through the floor.
    water.updateMesh(4001, {});
    for (const float value : brightness(water))
        EXPECT_GE(value, 0.88f);
}

// Places a ripple at water point (400, 250), which the camera puts at (300, 200) on the screen,
// and expects the same shift as the shared function gives for that screen point.
TEST_F(WaterMeshTest, RipplesUseTheSharedRippleFunctionInWaterCoordinates)
{
    WaterEffect water;
    water.reset();
    water.setGridSize(16);
    const PointF camera{100.0f, 50.0f};
    water.addRipple(0, 300.0f + camera.x, 200.0f + camera.y);
    water.updateMesh(400, camera);

    // The function takes fractions of the screen, here about 0.469 and 0.417, with the start at 0
    // and the 1800 ms lifetime that addRipple() gives.
    const std::vector<RippleRecord> screen{{300.0f / kWidth, 200.0f / kHeight, 0, 1800}};
    const std::size_t side = 17;
    int moved = 0;
    for (std::size_t i = 1; i + 1 < side; ++i) {
        for (std::size_t j = 1; j + 1 < side; ++j) {
            const SDL_Vertex& base = water.baseVertices()[i * side + j];
            const RippleShift shift = sumRipples(kWidth, kHeight, kHeight, 400, screen, base.position.x / kWidth,
                                                 base.position.y / kHeight);
            const SDL_Vertex& vertex = water.vertices()[i * side + j];
            EXPECT_NEAR(vertex.position.x, base.position.x + 0.55f * shift.dx, 1e-4f);
            EXPECT_NEAR(vertex.position.y, base.position.y + 0.55f * shift.dy, 1e-4f);
            // Darkening by 0.4 s of easing reaches any ripple shade (>= 0.88).
            EXPECT_NEAR(vertex.color.r, shift.shade, 1e-6f);
            // Requires some vertices to move noticeably, since a ripple that reached none would
            // also match.
            moved += std::abs(shift.dx) + std::abs(shift.dy) > 0.5f ? 1 : 0;
        }
    }
    EXPECT_GT(moved, 4);
}

// A ripple is dropped at the first update where its age reaches its lifetime: started at 1000 with
// 1800 ms, it is kept at 2799 and gone at 2800. One that has not started is kept, and one with no
// lifetime goes at the first update.
TEST_F(WaterMeshTest, RipplesExpireAtTheirLifetime)
{
    WaterEffect water;
    water.setMaxRipples(8);
    water.addRipple(1000, 1.0f, 1.0f);
    water.addRippleRecord({2.0f, 2.0f, 5000, 1800});  // not started yet
    water.addRippleRecord({3.0f, 3.0f, 0, 0});        // inert from the start
    water.updateMesh(2799, {});
    ASSERT_EQ(water.ripples().size(), 2u);
    EXPECT_EQ(water.ripples()[0].start, 1000u);
    water.updateMesh(2800, {});
    ASSERT_EQ(water.ripples().size(), 1u);
    EXPECT_EQ(water.ripples()[0].start, 5000u);
    // The late ripple ends at 5000 + 1800 = 6800, checked on both sides of that millisecond.
    water.updateMesh(6799, {});
    EXPECT_EQ(water.ripples().size(), 1u);
    water.updateMesh(6800, {});
    EXPECT_TRUE(water.ripples().empty());
}

}  // namespace
