// Angles and directions: the eight-way direction between tiles, sector
// quantising and the shortcut for eight directions.
#include "world/geometry/MapGeometry.h"

#include "WorldPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

TEST(DirectionTest, BetweenTiles)
{
    struct Case {
        TileCoord to;
        int expected;
    };
    const Case cases[] = {{{3, 5}, 0}, {{2, 3}, 2}, {{3, 1}, 4}, {{4, 3}, 6}, {{3, 3}, 0},
                          {{3, 9}, 0}, {{9, 3}, 6}, {{0, 4}, 2}, {{3, 4}, 1}, {{4, 2}, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(directionBetweenTiles({3, 3}, c.to), c.expected) << c.to.x << ", " << c.to.y;

    // Every single step, from rows of both parities, points its own way.
    for (std::int32_t y = -3; y <= 3; ++y)
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(directionBetweenTiles({0, y}, neighborTile({0, y}, d)), d) << "row " << y << " direction " << d;
}

TEST(DirectionTest, QuantizeOnSectorBoundaries)
{
    constexpr float kNudge = 1.0e-4f;
    for (int n : {1, 2, 3, 4, 8, 16, 32}) {
        const float sector = kTwoPi / static_cast<float>(n);
        for (int k = 0; k < n; ++k) {
            const float centre = sector * static_cast<float>(k);
            EXPECT_EQ(quantizeDirection(centre, n), k) << n << " sector " << k;
            const float upper = centre + sector / 2.0f;
            EXPECT_EQ(quantizeDirection(upper - kNudge, n), k) << n << " sector " << k;
            EXPECT_EQ(quantizeDirection(upper + kNudge, n), (k + 1) % n) << n << " sector " << k;
        }
        EXPECT_EQ(quantizeDirection(-kNudge, n), 0);
        EXPECT_EQ(quantizeDirection(kTwoPi - kNudge, n), 0);
    }
    // Whole turns fall away, negative angles count from 2pi.
    EXPECT_EQ(quantizeDirection(-kPi / 2.0f, 8), 6);
    EXPECT_EQ(quantizeDirection(kTwoPi + kPi / 2.0f, 8), 2);
    EXPECT_EQ(quantizeDirection(-3.0f * kTwoPi - kPi, 4), 2);
    // No division by zero and no undefined conversion on odd inputs.
    EXPECT_EQ(quantizeDirection(1.0f, 0), 0);
    EXPECT_EQ(quantizeDirection(1.0f, -4), 0);
    EXPECT_EQ(quantizeDirection(std::nanf(""), 8), 0);
    EXPECT_EQ(quantizeDirection(INFINITY, 8), 0);

    EXPECT_EQ(quantizeDirectionOrZero(1, kPi), 0);
    EXPECT_EQ(quantizeDirectionOrZero(0, kPi), 0);
    EXPECT_EQ(quantizeDirectionOrZero(8, kPi), 4);
    EXPECT_EQ(quantizeDirectionOrZero(16, kPi / 2.0f), 4);
}

TEST(DirectionTest, IndexFromAngleMatchesEightWayQuantizing)
{
    // Dense samples, plus the floats right at and around each boundary.
    std::vector<float> angles;
    for (int i = 0; i < 20000; ++i)
        angles.push_back(kTwoPi * static_cast<float>(i) / 20000.0f);
    for (int k = 0; k <= 16; ++k) {
        float a = kPi / 8.0f * static_cast<float>(k);
        for (int step = 0; step < 4; ++step)
            a = std::nextafter(a, 0.0f);
        for (int step = 0; step < 8; ++step, a = std::nextafter(a, 10.0f))
            if (a >= 0.0f && a < kTwoPi)
                angles.push_back(a);
    }
    for (float a : angles) {
        ASSERT_EQ(directionIndexFromAngle(a), quantizeDirection(a, 8)) << a;
        if (a > 0.0f) {
            ASSERT_EQ(directionIndexFromAngle(-a), quantizeDirection(-a, 8)) << -a;
        }
    }
    EXPECT_EQ(directionIndexFromAngle(kTwoPi - kPi / 8.0f), 0);
    EXPECT_EQ(directionIndexFromAngle(-kPi / 2.0f), 6);
    // Outside its domain the result is still a direction.
    for (float a : {std::nanf(""), INFINITY, -INFINITY, 100.0f, -100.0f}) {
        const int d = directionIndexFromAngle(a);
        EXPECT_TRUE(d >= 0 && d < 8) << a;
    }
}

// The direction between tiles as the angle of their pixel vector gives it,
// through atan2; directionBetweenTiles answers most vectors without it and
// must agree everywhere.
int directionByAngle(TileCoord from, TileCoord to)
{
    if (from == to)
        return 0;
    const PointI v = tileToPixelOffsetRounded(to, from, {}, {});
    float angle = std::atan2(-static_cast<float>(v.x) / 64.0f, static_cast<float>(v.y) / 32.0f);
    if (angle < 0.0f)
        angle += kTwoPi;
    return directionIndexFromAngle(angle);
}

TEST(DirectionTest, BetweenTilesAgreesWithTheAngleEverywhere)
{
    // Every vector within a large map's reach, from rows of both parities.
    for (const TileCoord from : {TileCoord{700, 1400}, TileCoord{700, 1401}})
        for (std::int32_t dy = -1300; dy <= 1300; ++dy)
            for (std::int32_t dx = -650; dx <= 650; ++dx) {
                const TileCoord to{from.x + dx, from.y + dy};
                ASSERT_EQ(directionBetweenTiles(from, to), directionByAngle(from, to))
                    << "from row " << from.y << " by " << dx << ", " << dy;
            }

    // The vectors closest to a sector edge: in half tiles across (2dx plus
    // the parity change) and rows down, the ratio nears tan(pi/8) along the
    // Pell numbers. Each such pair, turned to every edge and moved a little.
    const std::int64_t pell[] = {1, 2, 5, 12, 29, 70, 169, 408, 985, 2378, 5741, 13860, 33461, 80782, 195025,
                                 470832, 1136689, 2744210, 6625109, 15994428};
    int compared = 0;
    for (std::size_t n = 0; n + 1 < std::size(pell); ++n)
        for (const bool swapped : {false, true})
            for (const int acrossSign : {1, -1})
                for (const int downSign : {1, -1})
                    for (std::int64_t da = -2; da <= 2; ++da)
                        for (std::int64_t db = -2; db <= 2; ++db)
                            for (const std::int32_t fromRow : {0, 1}) {
                                const std::int64_t across = acrossSign * ((swapped ? pell[n + 1] : pell[n]) + da);
                                const std::int64_t down = downSign * ((swapped ? pell[n] : pell[n + 1]) + db);
                                // across = -(2dx + parity change): pick the row parity that makes dx whole.
                                const std::int64_t toRow = fromRow + down;
                                const std::int64_t change = (toRow & 1) - fromRow;
                                if ((across + change) % 2 != 0)
                                    continue;
                                const TileCoord from{0, fromRow};
                                const TileCoord to{static_cast<std::int32_t>(-(across + change) / 2),
                                                   static_cast<std::int32_t>(toRow)};
                                ++compared;
                                ASSERT_EQ(directionBetweenTiles(from, to), directionByAngle(from, to))
                                    << to.x << ", " << to.y << " from row " << fromRow;
                            }
    EXPECT_GT(compared, 3000);

    // Far apart, up to the int32 limits where the pixel vector saturates.
    std::mt19937 random(3131);
    for (const std::int32_t reach : {1 << 12, 1 << 20, 1 << 24, 1 << 30}) {
        std::uniform_int_distribution<std::int32_t> coordinate(-reach, reach);
        for (int i = 0; i < 20000; ++i) {
            const TileCoord from{coordinate(random), coordinate(random)};
            const TileCoord to{coordinate(random), coordinate(random)};
            ASSERT_EQ(directionBetweenTiles(from, to), directionByAngle(from, to))
                << from.x << ", " << from.y << " to " << to.x << ", " << to.y;
        }
    }
}

// directionOfVector against the angle it quantises, atan2 of the two
// components taken as floats: every vector around the origin, the vectors
// closest to the sector edges (along the Pell numbers, turned to every edge
// and moved a little), and random ones out to where floats no longer hold
// the components exactly.
TEST(DirectionTest, OfVectorAgreesWithTheAngleEverywhere)
{
    const auto byAngle = [](std::int64_t across, std::int64_t down) {
        return directionIndexFromAngle(std::atan2(static_cast<float>(across), static_cast<float>(down)));
    };
    for (std::int64_t down = -1200; down <= 1200; ++down)
        for (std::int64_t across = -1200; across <= 1200; ++across)
            ASSERT_EQ(directionOfVector(across, down), byAngle(across, down)) << across << ", " << down;

    const std::int64_t pell[] = {1, 2, 5, 12, 29, 70, 169, 408, 985, 2378, 5741, 13860, 33461, 80782, 195025,
                                 470832, 1136689, 2744210, 6625109, 15994428};
    for (std::size_t n = 0; n + 1 < std::size(pell); ++n)
        for (const bool swapped : {false, true})
            for (const int acrossSign : {1, -1})
                for (const int downSign : {1, -1})
                    for (std::int64_t da = -3; da <= 3; ++da)
                        for (std::int64_t db = -3; db <= 3; ++db) {
                            const std::int64_t across = acrossSign * ((swapped ? pell[n + 1] : pell[n]) + da);
                            const std::int64_t down = downSign * ((swapped ? pell[n] : pell[n + 1]) + db);
                            ASSERT_EQ(directionOfVector(across, down), byAngle(across, down)) << across << ", " << down;
                        }

    std::mt19937 random(3134);
    for (const std::int64_t reach : {std::int64_t{1} << 12, std::int64_t{1} << 23, std::int64_t{1} << 24,
                                     std::int64_t{1} << 25, std::int64_t{1} << 33}) {
        std::uniform_int_distribution<std::int64_t> component(-reach, reach);
        for (int i = 0; i < 20000; ++i) {
            const std::int64_t across = component(random);
            const std::int64_t down = component(random);
            ASSERT_EQ(directionOfVector(across, down), byAngle(across, down)) << across << ", " << down;
        }
    }
}

}  // namespace
