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

}  // namespace
