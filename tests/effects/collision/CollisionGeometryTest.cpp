// The continuous geometry of the collision pass, checked as seeded
// properties against dense sampling of the same movement.
#include "effects/Effect.h"
#include "effects/collision/CollisionGeometry.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>

namespace {

// Checks when, within one frame's movement, a moving point or effect first meets a shape, given as
// a fraction from 0 to 1. The random tests draw starts and movements from a fixed seed, ask the
// exact functions for that time and compare it with testing thousands of points along the same
// path. Effects for these tests come from movedEffect, which sets a frame start and derives the
// current position from it. The remaining tests pin hand-worked cases, the broken-number rules and
// the bit-exact agreement of isoDisplacement with the map geometry.
constexpr int kGeometrySamples = 4000;

// The first sampled time in 0..1 at which `inside` holds at p0 + v t.
template <typename Inside>
std::optional<double> firstSampledTime(PointF p0, PointF v, Inside inside)
{
    // Both ends are tested, so 4001 points are sampled and a shape reached only at t = 1 still
    // counts. The time found lags the true entry by up to one step, and a crossing shorter than a
    // step can be missed.
    for (int i = 0; i <= kGeometrySamples; ++i) {
        const double t = static_cast<double>(i) / kGeometrySamples;
        if (inside(p0.x + v.x * t, p0.y + v.y * t))
            return t;
    }
    return std::nullopt;
}

// Checks an exact answer against sampling with a slightly smaller and a
// slightly larger shape: paths that only graze the edge are left out.
template <typename InsideAt>
void expectMatchesSampling(bool hit, float time, PointF p0, PointF v, InsideAt insideAt, const char* what, int seed)
{
    // The third argument scales the shape. The exact path reaches the true shape no later than the
    // 0.999 one and no earlier than the 1.001 one, so the two samplings bracket the exact time.
    const auto strict = firstSampledTime(p0, v, [&](double x, double y) { return insideAt(x, y, 0.999); });
    const auto loose = firstSampledTime(p0, v, [&](double x, double y) { return insideAt(x, y, 1.001); });
    SCOPED_TRACE(testing::Message() << what << " case " << seed);
    // Not even the grown shape was met, so an exact hit would be wrong.
    if (!loose) {
        EXPECT_FALSE(hit);
        return;
    }
    // Only the grown shape was met: the path passes within a thousandth of the edge, and either
    // answer is accepted.
    if (!strict)
        return;
    // A failed ASSERT leaves only this helper; the caller's loop goes on with the next case. It
    // also keeps the checks below from reading a time that belongs to no hit.
    ASSERT_TRUE(hit);
    const double step = 1.0 / kGeometrySamples;
    // The sampled times come in steps of 0.00025. The grown shape's sample may lie up to one step
    // after its real entry, so that step is taken off before it serves as the lower bound.
    EXPECT_GE(time, *loose - step);
    EXPECT_LE(time, *strict + step);
}

TEST(CollisionGeometryTest, SweptCircleMatchesDenseSampling)
{
    std::mt19937 random(20261215);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    std::uniform_real_distribution<float> motion(-120.0f, 120.0f);
    // The smallest radius suits the sampling step. A line that just touches a circle of radius 0.5
    // runs about 0.0447 pixels inside the grown one, while the longest step is 169.7 / 4000 =
    // 0.0424 pixels, so a true hit doesn't slip between two samples of the grown circle.
    std::uniform_real_distribution<double> radius(0.5, 30.0);
    for (int seed = 0; seed < 3000; ++seed) {
        // Braces evaluate left to right, so x is drawn before y. Another order of draws would turn
        // each seed into a different case.
        const PointF p0{coordinate(random), coordinate(random)};
        const PointF v{motion(random), motion(random)};
        const double r = radius(random);
        // Starting outside 0..1 exposes a hit that never writes its time: -1 fails the lower
        // bound, which is at least -0.00025.
        float time = -1.0f;
        const bool hit = sweptCircleHitTime(time, p0, v, r);
        // The circle sits at the origin, so p0 is the mover's position relative to the circle's
        // centre.
        expectMatchesSampling(
            hit, time, p0, v, [r](double x, double y, double scale) { return std::hypot(x, y) <= r * scale; },
            "circle", seed);
    }
}

TEST(CollisionGeometryTest, SweptCircleEdgeCases)
{
    float time = -1.0f;
    // Overlapping at the start hits at once, moving or not.
    EXPECT_TRUE(sweptCircleHitTime(time, {3.0f, 4.0f}, {100.0f, 0.0f}, 5.0));
    // The start (3, 4) lies exactly 5 from the centre, so a distance equal to the radius already
    // counts as touching.
    EXPECT_EQ(time, 0.0f);
    // Reset, or the 0 left by the previous call could pass for this one's answer.
    time = -1.0f;
    EXPECT_TRUE(sweptCircleHitTime(time, {1.0f, 0.0f}, {0.0f, 0.0f}, 2.0));
    EXPECT_EQ(time, 0.0f);
    // Standing still outside never meets it.
    EXPECT_FALSE(sweptCircleHitTime(time, {10.0f, 0.0f}, {0.0f, 0.0f}, 2.0));
    // Moving away, or stopping short of it.
    EXPECT_FALSE(sweptCircleHitTime(time, {10.0f, 0.0f}, {5.0f, 0.0f}, 2.0));
    // The movement ends at x = 3, one pixel short of the edge at x = 2.
    EXPECT_FALSE(sweptCircleHitTime(time, {10.0f, 0.0f}, {-7.0f, 0.0f}, 2.0));
    // Straight at it: touches after 8 of 16 pixels.
    EXPECT_TRUE(sweptCircleHitTime(time, {10.0f, 0.0f}, {-16.0f, 0.0f}, 2.0));
    EXPECT_FLOAT_EQ(time, 0.5f);
    // Broken numbers never hit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last two calls aim straight at the circle. With finite numbers the final one is the hit
    // at 0.5 from above, so the NaN radius alone must turn it into a miss.
    EXPECT_FALSE(sweptCircleHitTime(time, {nan, 0.0f}, {1.0f, 0.0f}, 2.0));
    EXPECT_FALSE(sweptCircleHitTime(time, {10.0f, 0.0f}, {-inf, 0.0f}, 2.0));
    EXPECT_FALSE(sweptCircleHitTime(time, {10.0f, 0.0f}, {-16.0f, 0.0f}, std::nan("")));
}

// An effect that moved this frame from `start` by `motion` screen pixels.
std::shared_ptr<Effect> movedEffect(TileCoord startTile, PointF startOffset, PointF motion,
                                    std::array<std::int32_t, 2> direction)
{
    auto made = std::make_shared<Effect>();
    Effect& effect = *made;
    // The start tile, start offset and valid flag belong together: without the flag the other two
    // are ignored, as the test without frame motion shows.
    effect.frameStartTile = startTile;
    effect.frameStartOffset = startOffset;
    effect.frameStartValid = true;
    TileCoord tile;
    PointF offset;
    // The end point is split again into a tile and an offset, so a long movement leaves the effect
    // in another tile than the one it started from.
    GameElement::normalizePosition({startOffset.x + motion.x, startOffset.y + motion.y}, startTile, &tile, &offset);
    effect.tileX = tile.x;
    effect.tileY = tile.y;
    effect.offsetX = offset.x;
    effect.offsetY = offset.y;
    // The direction is stored as given and not derived from the motion, so a test can set the two
    // apart.
    effect.directionVectorX = direction[0];
    effect.directionVectorY = direction[1];
    // Callers keep this pointer beside the reference they work with, since the reference is good
    // only while the effect is owned.
    return made;
}

TEST(CollisionGeometryTest, ObstacleEntryMatchesSamplingEachProbeThroughTheDiamond)
{
    std::mt19937 random(7110);
    std::uniform_int_distribution<int> tileStep(-3, 3);
    std::uniform_real_distribution<float> offset(-20.0f, 20.0f);
    std::uniform_real_distribution<float> motion(-200.0f, 200.0f);
    const TileCoord start{10, 20};
    for (int seed = 0; seed < 1500; ++seed) {
        // Steps of -3 to 3 include 0, so the obstacle can be the very tile the effect starts in.
        const TileCoord obstacle{start.x + tileStep(random), start.y + tileStep(random)};
        const PointF startOffset{offset(random), offset(random)};
        const PointF moved{motion(random), motion(random)};
        const std::shared_ptr<Effect> held = movedEffect(start, startOffset, moved,
                                          {static_cast<std::int32_t>(moved.x), static_cast<std::int32_t>(moved.y * 2)});
        Effect& effect = *held;
        const float entry = obstacleEntryTime(effect, obstacle);
        // Zero offsets give both tiles' reference points in world pixels; subtracting this one
        // puts the obstacle's diamond around the origin.
        const PointF centre = Effect::worldPixel(obstacle, {});
        const PointF origin = Effect::worldPixel(start, {});
        // The earliest probe, each sampled on its own.
        std::optional<double> strict;
        std::optional<double> loose;
        for (const PointF probe : effect.obstacleProbeOffsets()) {
            const PointF p0{origin.x + startOffset.x + probe.x - centre.x, origin.y + startOffset.y + probe.y - centre.y};
            auto inside = [](double scale) {
                return [scale](double x, double y) {
                    // These two limits draw a diamond with corners at (±32, 0) and (0, ±16). The
                    // point (16, 8), for example, gives 0 and 1 and so lies on its edge.
                    return std::fabs(x / 32 - y / 16) <= scale && std::fabs(x / 32 + y / 16) <= scale;
                };
            };
            const auto s = firstSampledTime(p0, moved, inside(0.999));
            const auto l = firstSampledTime(p0, moved, inside(1.001));
            // The earliest time over all probes is kept separately for each size, so the two
            // bounds may come from different probes.
            if (s && (!strict || *s < *strict))
                strict = s;
            if (l && (!loose || *l < *loose))
                loose = l;
        }
        SCOPED_TRACE(testing::Message() << "diamond case " << seed);
        EXPECT_LE(entry, 1.0f);
        if (!loose) {
            // The value 1 stands for no entry in the whole frame, so it is compared exactly.
            EXPECT_EQ(entry, 1.0f);
        } else if (strict && *strict < 0.99) {
            // Entries sampled at 0.99 or later are not compared, because they lie too close to the
            // no-entry value 1. For bounds of 0.4995 and 0.5, the entry must fall between 0.49925
            // and 0.50025.
            EXPECT_GE(entry, *loose - 1.0 / kGeometrySamples);
            EXPECT_LE(entry, *strict + 1.0 / kGeometrySamples);
        }
    }
}

TEST(CollisionGeometryTest, ProbesCollapseWithoutDirectionOrWhenCarrying)
{
    const std::shared_ptr<Effect> held = movedEffect({5, 5}, {}, {64.0f, 0.0f}, {64, 0});
    Effect& effect = *held;
    const auto probes = effect.obstacleProbeOffsets();
    EXPECT_EQ(probes[0], (PointF{0.0f, 0.0f}));
    // Perpendicular to a flight to the right: straight up and down, at the
    // radius of 0.25 tile units.
    EXPECT_NEAR(probes[1].x, 0.0f, 1e-5f);
    // On the diamond's axes x/32 + y/16 and x/32 - y/16 this point is about (-0.354, 0.354), of
    // length 0.5. A tile spans 2 on each axis, so that is a quarter of a tile.
    EXPECT_NEAR(probes[1].y, -5.656854f, 1e-4f);
    EXPECT_EQ(probes[2], (PointF{-probes[1].x, -probes[1].y}));
    for (const std::int32_t carry : {3, 4}) {
        // The direction is still set here, so the carry value alone brings the probes together.
        effect.magic.CarryUser = carry;
        for (const PointF probe : effect.obstacleProbeOffsets())
            EXPECT_EQ(probe, (PointF{0.0f, 0.0f})) << carry;
    }
    effect.magic.CarryUser = 0;
    // The vertical part was 0 from the start, so this leaves no direction at all. CarryUser went
    // back to 0 first, so that only the missing direction is tested.
    effect.directionVectorX = 0;
    for (const PointF probe : effect.obstacleProbeOffsets())
        EXPECT_EQ(probe, (PointF{0.0f, 0.0f}));
}

TEST(CollisionGeometryTest, WithoutFrameMotionNothingIsEnteredAndThePositionStays)
{
    const std::shared_ptr<Effect> held = movedEffect({5, 5}, {}, {64.0f, 0.0f}, {64, 0});
    Effect& effect = *held;
    effect.frameStartValid = false;
    // Tile {5, 5} is where the movement began, yet it is not entered once the frame start is
    // invalid.
    EXPECT_EQ(obstacleEntryTime(effect, {5, 5}), 1.0f);
    // Even time 0 gives the current position: 64 pixels to the right of {5, 5} is tile {6, 5}.
    EXPECT_EQ(positionAtTime(effect, 0.0f), (WorldPoint{{6, 5}, {0.0f, 0.0f}}));
    EXPECT_EQ(effectFrameMotion(effect), (PointF{0.0f, 0.0f}));
}

TEST(CollisionGeometryTest, PositionAtTimeRunsFromTheFrameStartToTheCurrentPosition)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<float> motion(-300.0f, 300.0f);
    for (int seed = 0; seed < 200; ++seed) {
        const PointF startOffset{3.5f, -2.0f};
        const PointF moved{motion(random), motion(random)};
        const std::shared_ptr<Effect> held = movedEffect({8, 9}, startOffset, moved, {1, 0});
        Effect& effect = *held;
        // Compared in world pixels, because the same point can be written as different pairs of
        // tile and offset.
        const auto pixelOf = [](const WorldPoint& p) { return Effect::worldPixel(p.tile, p.offset); };
        const PointF start = Effect::worldPixel({8, 9}, startOffset);
        const PointF end = Effect::worldPixel({effect.tileX, effect.tileY}, effect.offset());
        const PointF at0 = pixelOf(positionAtTime(effect, 0.0f));
        const PointF at1 = pixelOf(positionAtTime(effect, 1.0f));
        const PointF half = pixelOf(positionAtTime(effect, 0.5f));
        EXPECT_NEAR(at0.x, start.x, 1e-3f);
        EXPECT_NEAR(at0.y, start.y, 1e-3f);
        EXPECT_NEAR(at1.x, end.x, 1e-3f);
        EXPECT_NEAR(at1.y, end.y, 1e-3f);
        // Halfway in time must be halfway along the straight line, also when the path crosses
        // tiles.
        EXPECT_NEAR(half.x, (start.x + end.x) / 2, 1e-3f);
        EXPECT_NEAR(half.y, (start.y + end.y) / 2, 1e-3f);
    }
    // The tile changes along with the offset.
    const std::shared_ptr<Effect> held = movedEffect({8, 9}, {}, {128.0f, 0.0f}, {1, 0});
    Effect& effect = *held;
    // Half of 128 pixels is 64, exactly one column, so the tile moves from 8 to 9 and the offset
    // is 0.
    EXPECT_EQ(positionAtTime(effect, 0.5f), (WorldPoint{{9, 9}, {0.0f, 0.0f}}));
}

TEST(CollisionGeometryTest, IsoDisplacementHalvesTheHorizontal)
{
    // One column is 64 pixels wide and comes out as 32; vertical distances are not halved.
    EXPECT_EQ(isoDisplacement({0, 0}, {1, 0}, {}, {}), (PointF{32.0f, 0.0f}));
    // Two rows down are 32 pixels, and the target's offset adds (4 / 2, 2), giving (2, 34).
    EXPECT_EQ(isoDisplacement({0, 0}, {0, 2}, {}, {4.0f, 2.0f}), (PointF{2.0f, 34.0f}));
    // In the same tile only the offsets count, target minus start: (0 - 10) / 2 = -5 and 0 - 6 =
    // -6.
    EXPECT_EQ(isoDisplacement({3, 3}, {3, 3}, {10.0f, 6.0f}, {0.0f, 0.0f}), (PointF{-5.0f, -6.0f}));
}

TEST(CollisionGeometryTest, IsoDisplacementTakesTheMapsPixelVectorBitForBit)
{
    // The pass works the tile-to-pixel vector out itself; it must be the
    // map geometry's to the bit, for any rows' parity and far-off or
    // broken positions where float rounding sets in.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Some values sit just past what a float can hold exactly. Column 262145 is 16777280 pixels
    // from column 0, where floats are 2 apart, so adding 3.5 has to round; 16777217 itself has no
    // exact float.
    const TileCoord tiles[] = {{0, 0},     {1, 0},          {0, 1},         {-1, -1},      {5, -3},
                               {-7, 4},    {300, 901},      {262145, 3},    {-262147, 8},  {16777217, 33554433},
                               {kMax, 1},  {kMin, 0},       {kMax, kMax},   {kMin, kMin},  {kMax, kMin}};
    const PointF offset{3.5f, -1.25f};
    for (const TileCoord a : tiles) {
        for (const TileCoord b : tiles) {
            // The target tile goes first here, while isoDisplacement takes the start first.
            const PointF map = tileToPixelOffset(b, a, {0, 0}, {0.0f, 0.0f});
            // The order of the operations matters: add the target's offset, take off the start's,
            // then halve. Regrouping them could change the last bit for far-off tiles.
            const PointF expected{(map.x + offset.x - 0.0f) * 0.5f, map.y + offset.y - 0.0f};
            const PointF got = isoDisplacement(a, b, {}, offset);
            // Comparing the bits tells 0 from -0 and lets equal NaNs match, neither of which a
            // plain float comparison does.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got.x), std::bit_cast<std::uint32_t>(expected.x))
                << a.x << "," << a.y << " -> " << b.x << "," << b.y;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got.y), std::bit_cast<std::uint32_t>(expected.y))
                << a.x << "," << a.y << " -> " << b.x << "," << b.y;
        }
    }
}

}  // namespace
