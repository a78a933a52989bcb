// The shading compares squared speeds with one precomputed cutoff instead of
// taking a square root per vertex: the answer must be the square root's for
// every squared speed, right at the threshold's square too.
#include "world/water/WaterVertexRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(WaterSpeedCutoff, DecidesAsTheSquareRootDoes)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> thresholds = {0.0,   -0.0, -1.0,  0.1f,  0.5,   1.0,        3.0f,     7.25f, 1e-20f,
                                            1e-45, 3e38, 1e19f, 2.0f / 3.0f, kInfinity, -kInfinity, nan};
    for (const double threshold : thresholds) {
        const double cutoff = WaterVertexRows::speedCutoff(threshold);
        std::vector<double> squares = {0.0, std::numeric_limits<double>::denorm_min(), 1e-300, 1.0, 1e300, kInfinity,
                                       nan};
        // Every double within 40 steps of the threshold's square.
        const double square = threshold * threshold;
        double below = square;
        double above = square;
        for (int step = 0; step < 40; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, kInfinity);
            squares.insert(squares.end(), {below, above});
        }
        squares.push_back(square);
        for (const double squared : squares)
            EXPECT_EQ(squared >= cutoff, std::sqrt(squared) > threshold) << threshold << " " << squared;
    }
}

}  // namespace
