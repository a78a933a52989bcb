// The ripple loop's margins count on its exponential, sine and cosine being
// within a unit in the last place of the library's.
#include "world/water/WaterExponential.h"
#include "world/water/WaterSineCosine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// |value - library| in units of the last place of the library's value.
double unitsApart(double value, double library)
{
    if (value == library)
        return 0.0;
    const double unit = std::nextafter(std::fabs(library), std::numeric_limits<double>::infinity()) -
                        std::fabs(library);
    return std::fabs(value - library) / unit;
}

struct Range {
    double low;
    double high;
};

TEST(WaterVectorMath, ExponentialWithinAUnitOfTheLibrary)
{
    std::mt19937_64 random(20261217);
    for (const Range range : {Range{-1.0, 0.0}, Range{-60.0, 0.0}, Range{-708.0, 0.0}}) {
        std::uniform_real_distribution<double> uniform(range.low, range.high);
        for (int k = 0; k < 200000; ++k) {
            const double x = uniform(random);
            ASSERT_LE(unitsApart(waterExponential(x), std::exp(x)), 1.0) << x;
        }
    }
    for (const double x : {0.0, -0.0, -1.0e-300, -0.5 * std::log(2.0), -708.0})
        EXPECT_LE(unitsApart(waterExponential(x), std::exp(x)), 1.0) << x;
    // Outside its range: 0 below, NaN above and for NaN.
    EXPECT_EQ(waterExponential(-708.5), 0.0);
    EXPECT_EQ(waterExponential(-std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_TRUE(std::isnan(waterExponential(0.5)));
    EXPECT_TRUE(std::isnan(waterExponential(std::numeric_limits<double>::quiet_NaN())));
}

TEST(WaterVectorMath, SineAndCosineWithinAUnitOfTheLibrary)
{
    auto expectClose = [](double x) {
        double sine;
        double cosine;
        waterSineCosineOf(x, sine, cosine);
        EXPECT_LE(unitsApart(sine, std::sin(x)), 1.0) << x;
        EXPECT_LE(unitsApart(cosine, std::cos(x)), 1.0) << x;
    };
    std::mt19937_64 random(20261218);
    for (const Range range : {Range{-4.0, 4.0}, Range{-300.0, 300.0}, Range{-823000.0, 823000.0}}) {
        std::uniform_real_distribution<double> uniform(range.low, range.high);
        for (int k = 0; k < 200000; ++k)
            expectClose(uniform(random));
    }
    // Next to the zeros, where the result is small and the reduction counts.
    for (long quarter = -400000; quarter <= 400000; quarter += 997) {
        const double zero = static_cast<double>(quarter) * (std::acos(-1.0) / 2.0);
        expectClose(zero);
        expectClose(std::nextafter(zero, 1.0e9));
        expectClose(std::nextafter(zero, -1.0e9));
    }
}

}  // namespace
