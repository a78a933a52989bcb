// Angles, line step candidates, crossing into the next tile and the tiles
// a moving point crosses. The cases sit on the single- and double-precision
// boundaries that the walks decide ties by.
#include "world/geometry/MapGeometry.h"
#include "world/passability/LineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kLinePi = std::numbers::pi;
const float kUp = static_cast<float>(kLinePi / 2.0);
const float kLeft = static_cast<float>(kLinePi);
const float kDown = static_cast<float>(3.0 * kLinePi / 2.0);
const float kLineTwoPi = static_cast<float>(2.0 * kLinePi);

float up(float value)
{
    return std::nextafter(value, std::numeric_limits<float>::infinity());
}

// The angle from one tile to another by the general rule, worked out here
// from the pixel vector: 2:1 vertical scaling, normalised to [0, 2pi).
float generalAngle(TileCoord from, TileCoord to)
{
    const PointI v = tileToPixelOffsetRounded(to, from, {}, {});
    float a = std::atan2(-2.0f * static_cast<float>(v.y), static_cast<float>(v.x));
    return a < 0.0f ? a + kLineTwoPi : a;
}

std::vector<TileCoord> tilesOf(const LineCandidates& list)
{
    return {list.tiles.begin(), list.tiles.begin() + list.count};
}

TEST(LineGeometryTest, VectorAngles)
{
    EXPECT_EQ(vectorAngle({0.0f, 0.0f}), kUp) << "the zero vector";
    EXPECT_EQ(vectorAngle({0.0f, 5.0f}), kDown);
    EXPECT_EQ(vectorAngle({0.0f, -5.0f}), kUp);
    EXPECT_EQ(vectorAngle({-0.0f, 2.0f}), kDown);
    EXPECT_EQ(vectorAngle({3.0f, 0.0f}), 0.0f);
    EXPECT_EQ(vectorAngle({-3.0f, 0.0f}), kLeft);
    EXPECT_FLOAT_EQ(vectorAngle({1.0f, -1.0f}), static_cast<float>(kLinePi / 4));
    EXPECT_FLOAT_EQ(vectorAngle({-1.0f, -1.0f}), static_cast<float>(3 * kLinePi / 4));
    EXPECT_FLOAT_EQ(vectorAngle({-1.0f, 1.0f}), static_cast<float>(5 * kLinePi / 4));
    EXPECT_FLOAT_EQ(vectorAngle({1.0f, 1.0f}), static_cast<float>(7 * kLinePi / 4));
    const float nearlyRight = vectorAngle({1.0f, 1e-6f});
    EXPECT_GT(nearlyRight, 6.28f) << "a tiny downward part stays below 2pi";
    EXPECT_LT(nearlyRight, kLineTwoPi + 1e-6f);
}

TEST(LineGeometryTest, LineAnglesBetweenTiles)
{
    const TileCoord a{3, 4};
    EXPECT_EQ(lineAngleBetweenTiles(a, {3, 0}), kUp) << "same column, even difference, above";
    EXPECT_EQ(lineAngleBetweenTiles(a, {3, 8}), kDown);
    EXPECT_EQ(lineAngleBetweenTiles(a, {6, 4}), 0.0f) << "same row";
    EXPECT_EQ(lineAngleBetweenTiles(a, {1, 4}), kLeft);
    // Same column, odd difference: the general rule, one diagonal step.
    EXPECT_FLOAT_EQ(lineAngleBetweenTiles(a, {3, 5}), static_cast<float>(7 * kLinePi / 4));
    EXPECT_FLOAT_EQ(lineAngleBetweenTiles(a, {3, 3}), static_cast<float>(kLinePi / 4));
    // The doubled vertical part: two diagonal steps up-right lie at 45 degrees,
    // where the plain pixel vector (64, -32) would give atan(1/2).
    EXPECT_FLOAT_EQ(lineAngleBetweenTiles(a, {4, 2}), static_cast<float>(kLinePi / 4));
    EXPECT_FLOAT_EQ(lineAngleBetweenTiles({3, 5}, {4, 1}), std::atan2(128.0f, 64.0f));
}

TEST(LineGeometryTest, AxisAnglesGiveThreeTiles)
{
    struct Case {
        float angle;
        std::vector<int> directions;  // side, side, straight
    };
    const Case cases[] = {
        {0.0f, {5, 7, 6}},
        {kUp, {3, 5, 4}},
        {kLeft, {3, 1, 2}},
        {kDown, {1, 7, 0}},
    };
    for (const TileCoord current : {TileCoord{3, 4}, TileCoord{3, 5}}) {
        const TileCoord target{20, 20};
        for (const Case& c : cases) {
            std::vector<TileCoord> expected;
            for (const int d : c.directions)
                expected.push_back(neighborTile(current, d));
            EXPECT_EQ(tilesOf(lineStepCandidates(current, target, c.angle)), expected) << c.angle;
            EXPECT_EQ(lineStepCandidates(current, target, up(c.angle)).count, 1) << "the next float up";
        }
        EXPECT_EQ(tilesOf(lineStepCandidates(current, current, 0.0f)), std::vector<TileCoord>{current});
    }
}

TEST(LineGeometryTest, OneTileBySectorAndTies)
{
    const TileCoord c0{3, 4};
    const TileCoord upRight = neighborTile(c0, 5);
    const TileCoord upLeft = neighborTile(c0, 3);
    const TileCoord downLeft = neighborTile(c0, 1);
    const TileCoord downRight = neighborTile(c0, 7);
    struct Case {
        const char* name;
        TileCoord target;
        float angle;  // NaN: the target's own angle, a tie
        TileCoord expected;
    };
    const float tie = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"up, t < c", {6, 0}, 1.2f, upRight},
        {"up, t > c", {0, 0}, 1.2f, upLeft},
        {"up, tie below pi/2", {4, 2}, tie, upRight},
        {"up, tie above pi/2", {2, 1}, tie, upLeft},
        {"left, t < c", {2, 1}, 3.0f, upLeft},
        {"left, t > c", {0, 5}, 3.0f, downLeft},
        {"left, tie below pi", {0, 3}, tie, upLeft},
        {"left, tie above pi", {0, 5}, tie, downLeft},
        {"down, t < c", {0, 5}, 4.5f, downLeft},
        {"down, t > c", {3, 7}, 4.5f, downRight},
        {"down, tie below 3pi/2", {2, 7}, tie, downLeft},
        {"down, tie above 3pi/2", {3, 7}, tie, downRight},
        {"right, t < c", {6, 5}, 0.5f, downRight},
        {"right, t > c", {4, 2}, 0.5f, upRight},
        {"right, tie above 0", {6, 3}, tie, upRight},
        {"right, tie below 2pi", {6, 5}, tie, downRight},
        // The wrap: c just below 2pi is just below 0, so a target just above 0 lies above it.
        {"right, c just below 2pi, t just above 0", {6, 3}, std::nextafter(kLineTwoPi, 0.0f), upRight},
        {"right, c just above 0, t just below 2pi", {6, 5}, up(0.0f), downRight},
    };
    for (const Case& c : cases) {
        const float angle = std::isnan(c.angle) ? generalAngle(c0, c.target) : c.angle;
        const LineCandidates list = lineStepCandidates(c0, c.target, angle);
        ASSERT_EQ(list.count, 1) << c.name;
        EXPECT_EQ(list.tiles[0], c.expected) << c.name << " (angle " << angle << ")";
    }
}

// The heading of a line, whose angle is the line's own.
LineHeading headingBetween(TileCoord from, TileCoord to)
{
    const LineHeading heading = lineHeadingBetweenTiles(from, to);
    EXPECT_EQ(heading.angle(), lineAngleBetweenTiles(from, to))
        << "from (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
    return heading;
}

// A walk that keeps its line's heading compares vectors where the angles
// lie clearly apart and takes the angles elsewhere; either way it must step
// exactly as the angle alone says.
void expectHeadingStepsAsAngle(TileCoord current, TileCoord target, const LineHeading& heading)
{
    const LineCandidates byHeading = lineStepCandidates(current, target, heading);
    const LineCandidates byAngle = lineStepCandidates(current, target, heading.angle());
    ASSERT_EQ(tilesOf(byHeading), tilesOf(byAngle))
        << "from (" << current.x << ", " << current.y << ") to (" << target.x << ", " << target.y << "), angle "
        << heading.angle();
}

TEST(LineGeometryTest, HeadingStepsAsTheAngleForEveryNearbyVector)
{
    // Every line from a tile of either row parity to every target within
    // reach, and from every current tile within the same reach.
    constexpr std::int32_t kColumns = 9;
    constexpr std::int32_t kRows = 18;
    for (const TileCoord from : {TileCoord{0, 0}, TileCoord{0, 1}}) {
        for (std::int32_t ty = -kRows; ty <= kRows; ++ty) {
            for (std::int32_t tx = -kColumns; tx <= kColumns; ++tx) {
                const TileCoord target{tx, ty};
                const LineHeading heading = headingBetween(from, target);
                for (std::int32_t cy = -kRows; cy <= kRows; ++cy)
                    for (std::int32_t cx = -kColumns; cx <= kColumns; ++cx)
                        ASSERT_NO_FATAL_FAILURE(expectHeadingStepsAsAngle({cx, cy}, target, heading));
            }
        }
    }
}

TEST(LineGeometryTest, HeadingStepsAsTheAngleNearTiesAndTheWrap)
{
    // Long lines: the walk's own tiles lie on or beside the line, where the
    // step's angle equals the line's or differs from it by a hair.
    std::mt19937 random(313);
    std::uniform_int_distribution<std::int32_t> far(-3000, 3000);
    for (int trial = 0; trial < 300; ++trial) {
        const TileCoord from{far(random) / 100, far(random) / 50};
        const TileCoord target{far(random), 2 * far(random) + trial % 2};
        const LineHeading heading = headingBetween(from, target);
        TileCoord current = from;
        for (int step = 0; step < 20000 && current != target; ++step) {
            ASSERT_NO_FATAL_FAILURE(expectHeadingStepsAsAngle(current, target, heading));
            current = lineStepCandidates(current, target, heading).last();
        }
    }
    // Steps whose vector lies next to the line's own, one tile to either
    // side of its multiples, and steps just off the horizontal, where the
    // angles wrap around (0 and 2pi, and pi in the rightward sector).
    const TileCoord origin{0, 0};
    for (const TileCoord direction : {TileCoord{1, 1}, TileCoord{3, 2}, TileCoord{-5, 3}, TileCoord{7, -1},
                                      TileCoord{-2, -7}, TileCoord{40, 1}, TileCoord{-40, -1}, TileCoord{0, 3}}) {
        for (std::int32_t scale = 1; scale <= 400; scale += 7) {
            const TileCoord target{direction.x * scale, direction.y * scale};
            const LineHeading heading = headingBetween(origin, target);
            for (std::int32_t k = 1; k < 5; ++k)
                for (std::int32_t dy = -2; dy <= 2; ++dy)
                    for (std::int32_t dx = -1; dx <= 1; ++dx)
                        ASSERT_NO_FATAL_FAILURE(expectHeadingStepsAsAngle(
                            {target.x - direction.x * k + dx, target.y - direction.y * k + dy}, target, heading));
            for (const std::int32_t column : {-100000, -2000, -1, 1, 2000, 100000})
                for (const std::int32_t row : {-1, 0, 1})
                    ASSERT_NO_FATAL_FAILURE(expectHeadingStepsAsAngle({target.x + column, target.y + row}, target, heading));
        }
    }
    // Far apart, where the vectors reach the limits of the float angles.
    for (const TileCoord target : {TileCoord{1 << 22, 1}, TileCoord{-(1 << 22), -1}, TileCoord{1, 1 << 24},
                                   TileCoord{(1 << 20) + 1, (1 << 21) + 1}, TileCoord{-(1 << 20), 1 << 21}}) {
        const LineHeading heading = headingBetween(origin, target);
        for (std::int32_t dy = -3; dy <= 3; ++dy)
            for (std::int32_t dx = -3; dx <= 3; ++dx)
                ASSERT_NO_FATAL_FAILURE(expectHeadingStepsAsAngle({dx, dy}, target, heading));
    }
}

TEST(LineGeometryTest, HeadingStepsAsTheAngleNearTheAxesAndDiagonals)
{
    // Lines whose vector (in half tiles across, 2dx plus the parity change,
    // and rows) lies a hair off a diagonal (across = rows + e) or an axis
    // (across or rows = e), for the angle to settle or not: the walk from
    // the start, and steps from around the target.
    struct Near {
        const char* name;
        std::int64_t across;  // per unit of `scale`
        std::int64_t rows;
        bool offRows;  // the hair is in the rows, not across
    };
    const Near lines[] = {{"the rising diagonal", 1, 1, false}, {"the falling diagonal", 1, -1, false},
                          {"the horizontal axis", 1, 0, true}, {"the vertical axis", 0, 1, false}};
    for (const Near& line : lines) {
        SCOPED_TRACE(line.name);
        for (const std::int64_t scale : {std::int64_t{40}, std::int64_t{99999}, std::int64_t{100001},
                                         std::int64_t{1} << 20, std::int64_t{3} << 21})
            for (std::int64_t e = -2; e <= 2; ++e)
                for (const int sign : {1, -1})
                    for (const std::int32_t fromRow : {0, 1}) {
                        const std::int64_t across = sign * (line.across * scale + (line.offRows ? 0 : e));
                        const std::int64_t rows = sign * (line.rows * scale + (line.offRows ? e : 0));
                        const std::int64_t toRow = fromRow + rows;
                        const std::int64_t change = (toRow & 1) - fromRow;
                        if ((across - change) % 2 != 0)
                            continue;
                        const TileCoord from{0, fromRow};
                        const TileCoord target{static_cast<std::int32_t>((across - change) / 2),
                                               static_cast<std::int32_t>(toRow)};
                        const LineHeading heading = headingBetween(from, target);
                        TileCoord current = from;
                        for (int step = 0; step < 40 && current != target; ++step) {
                            ASSERT_NO_FATAL_FAILURE(expectHeadingStepsAsAngle(current, target, heading));
                            current = lineStepCandidates(current, target, heading).last();
                        }
                        for (std::int32_t dy = -2; dy <= 2; ++dy)
                            for (std::int32_t dx = -1; dx <= 1; ++dx)
                                ASSERT_NO_FATAL_FAILURE(
                                    expectHeadingStepsAsAngle({target.x + dx, target.y + dy}, target, heading));
                    }
    }
}

// Where the ray from `p` along `d` (both in diamond units, v down) meets the
// diamond |u| + |v| <= 1: true when it does, for some s >= 0.
bool rayMeetsDiamond(double pu, double pv, double du, double dv)
{
    constexpr double kSlack = 1e-4;
    double lo = 0.0;
    double hi = std::numeric_limits<double>::infinity();
    for (const auto& [a, b] : {std::pair{1.0, 1.0}, std::pair{1.0, -1.0}, std::pair{-1.0, 1.0}, std::pair{-1.0, -1.0}}) {
        const double along = a * du + b * dv;
        const double room = 1.0 + kSlack - (a * pu + b * pv);
        if (along == 0.0) {
            if (room < 0.0)
                return false;
        } else if (along > 0.0) {
            hi = std::min(hi, room / along);
        } else {
            lo = std::max(lo, room / along);
        }
    }
    return lo <= hi;
}

TEST(LineGeometryTest, CrossingFollowsTheRayIntoADiagonalNeighbour)
{
    // The point stays where it is; each crossing re-expresses it from the
    // next tile along its ray. The ray's angle is taken in diamond units
    // (a diagonal tile step at 45 degrees), as the corner tests measure.
    std::mt19937 random(46);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> turn(0.0f, kLineTwoPi);
    std::uniform_int_distribution<std::int32_t> place(-50, 50);
    for (int trial = 0; trial < 2000; ++trial) {
        float u = unit(random);
        float v = unit(random);
        const float scale = 0.999f / std::max(1.0f, std::fabs(u) + std::fabs(v));
        u *= scale;
        v *= scale;
        float angle = turn(random);
        if (angle >= kLineTwoPi)
            angle = 0.0f;
        const double du = std::cos(static_cast<double>(angle));
        const double dv = -std::sin(static_cast<double>(angle));
        TileCrossing at{{place(random), place(random)}, {u * 32.0f, v * 16.0f}};
        for (int step = 0; step < 12; ++step) {
            const TileCrossing next = crossToNeighborTile(at.tile, at.offset, angle);
            bool diagonal = false;
            for (const int d : {1, 3, 5, 7})
                diagonal = diagonal || neighborTile(at.tile, d) == next.tile;
            ASSERT_TRUE(diagonal) << "trial " << trial << " step " << step;
            const PointI moved = tileToPixelOffsetRounded(next.tile, at.tile, {}, {});
            EXPECT_NEAR(next.offset.x, at.offset.x - static_cast<float>(moved.x), 1e-3f);
            EXPECT_NEAR(next.offset.y, at.offset.y - static_cast<float>(moved.y), 1e-3f);
            ASSERT_TRUE(rayMeetsDiamond(next.offset.x / 32.0, next.offset.y / 16.0, du, dv))
                << "trial " << trial << " step " << step << ": the ray misses the new tile";
            at = next;
        }
    }
}

TEST(LineGeometryTest, TilesAlongALine)
{
    EXPECT_TRUE(tilesAlongLine({3, 4}, {5, 0}, {0.0f, 0.0f}, {}).empty()) << "a zero vector";
    EXPECT_TRUE(tilesAlongLine({3, 4}, {3, 4}, {1.0f, -1.0f}, {}).empty()) << "from == to";

    // Along the diagonal up-right from the centre: one tile per step, ending at the target.
    const std::deque<TileCoord> diagonal = tilesAlongLine({3, 4}, {5, 0}, {1.0f, -1.0f}, {});
    EXPECT_EQ(std::vector<TileCoord>(diagonal.begin(), diagonal.end()),
              (std::vector<TileCoord>{{3, 4}, {3, 3}, {4, 2}, {4, 1}, {5, 0}}));

    // Pointing away from the target: `from`, then 2 x the step distance more.
    const std::deque<TileCoord> away = tilesAlongLine({3, 4}, {3, 8}, {1.0f, -1.0f}, {});
    ASSERT_EQ(away.size(), 1u + 2u * static_cast<std::size_t>(tileStepDistance({3, 4}, {3, 8})));
    EXPECT_EQ(away.front(), (TileCoord{3, 4}));
}

}  // namespace
