// The water loops count on their sine and cosine being within a unit in the
// last place of the library's, or (the coarse ones) within 2^-45 of it.
#include "world/water/WaterSineCosine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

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

// The sine and cosine with the quadrant's signs picked by products in
// doubles, as before they came from the count's bits: the radial waves'
// tables hold these values, so the loop must keep giving them to the bit.
void quadrantByDoubles(double x, double& sineOut, double& cosineOut)
{
    using namespace WaterSineCosineDetail;
    // x = n pi/2 + (r + tail), |r| <= pi/4, r + tail good to about 150 bits.
    const double n = (x * kTwoOverPi + kRounder) - kRounder;
    const double r1 = x - n * kHalfPi1;
    const double w1 = n * kHalfPi2;
    const double r2 = r1 - w1;
    const double d2 = (r1 - r2) - w1;  // what the subtraction rounded off
    const double w2 = n * kHalfPi3;
    const double r3 = r2 - w2;
    const double d3 = (r2 - r3) - w2;
    const double correction = n * kHalfPi3Tail - (d2 + d3);
    const double r = r3 - correction;
    const double tail = (r3 - r) - correction;

    const double z = r * r;
    const double zz = z * z;
    const double sPoly = kS2 + z * (kS3 + z * kS4) + z * zz * (kS5 + z * kS6);
    const double v = z * r;
    const double sine = r - ((z * (0.5 * tail - v * sPoly) - tail) - v * kS1);
    const double cPoly = z * (kC1 + z * (kC2 + z * kC3)) + zz * zz * (kC4 + z * (kC5 + z * kC6));
    const double half = 0.5 * z;
    const double rest = 1.0 - half;
    const double cosine = rest + (((1.0 - rest) - half) + (z * cPoly - r * tail));

    // The quadrant n mod 4, as -2 .. 2.
    const double quarter = n * 0.25;
    const double m = n - 4.0 * ((quarter + kRounder) - kRounder);
    // Odd quadrants swap sine and cosine; the signs by the quadrant
    // (written as selects of factors so that the loop stays a vector one).
    const double turns = m < 0.0 ? -m : m;
    const double s = turns == 1.0 ? cosine : sine;
    const double c = turns == 1.0 ? sine : cosine;
    const double sineSign = m == -1.0 ? -1.0 : (turns == 2.0 ? -1.0 : 1.0);
    const double cosineSign = m == 1.0 ? -1.0 : (turns == 2.0 ? -1.0 : 1.0);
    sineOut = s * sineSign;
    cosineOut = c * cosineSign;
}

struct Range {
    double low;
    double high;
};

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

// The moving camera's radial wave counts on the coarse ones being within
// 2^-45 of the library's, separate or fused, over the whole reduced range:
// dense near the quadrants' edges and their ties, where the reduction and
// the polynomials are at their worst, and up to the range's end.
TEST(WaterVectorMath, CoarseSineAndCosineWithinTheirBound)
{
    const double halfPi = std::acos(-1.0) / 2.0;
    std::vector<double> angles;
    std::mt19937_64 random(20261222);
    for (const Range range : {Range{-1.0, 1.0}, Range{-300.0, 300.0}, Range{-823549.0, 823549.0}}) {
        std::uniform_real_distribution<double> uniform(range.low, range.high);
        for (int k = 0; k < 300000; ++k)
            angles.push_back(uniform(random));
    }
    for (long quarter = -524287; quarter <= 524287; quarter += 97) {
        const double zero = static_cast<double>(quarter) * halfPi;
        const double tie = (static_cast<double>(quarter) + 0.5) * halfPi;
        for (const double x : {zero, std::nextafter(zero, 1.0e9), std::nextafter(zero, -1.0e9), tie,
                               std::nextafter(tie, 1.0e9), std::nextafter(tie, -1.0e9)})
            angles.push_back(x);
    }
    const double limit = WaterSineCosineDetail::kReducedLimit;
    for (const double x : {0.0, -0.0, 1.0e-300, std::nextafter(limit, 0.0), -std::nextafter(limit, 0.0)})
        angles.push_back(x);
    for (const double x : angles) {
        if (!(std::fabs(x) < limit))
            continue;
        double sine;
        double cosine;
        waterSineCosineCoarse<WaterSeparateProducts>(x, sine, cosine);
        ASSERT_LE(std::fabs(sine - std::sin(x)), 0x1p-45) << x;
        ASSERT_LE(std::fabs(cosine - std::cos(x)), 0x1p-45) << x;
        waterSineCosineCoarse<WaterFusedProducts>(x, sine, cosine);
        ASSERT_LE(std::fabs(sine - std::sin(x)), 0x1p-45) << x;
        ASSERT_LE(std::fabs(cosine - std::cos(x)), 0x1p-45) << x;
    }
}

TEST(WaterVectorMath, SineAndCosineKeepTheirBitsWhateverTheQuadrant)
{
    auto expectSame = [](double x) {
        double sine;
        double cosine;
        double sineBefore;
        double cosineBefore;
        waterSineCosineOf(x, sine, cosine);
        quadrantByDoubles(x, sineBefore, cosineBefore);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(sine), std::bit_cast<std::uint64_t>(sineBefore)) << x;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(cosine), std::bit_cast<std::uint64_t>(cosineBefore)) << x;
    };
    std::mt19937_64 random(20261219);
    for (const Range range : {Range{-4.0, 4.0}, Range{-300.0, 300.0}, Range{-823000.0, 823000.0}}) {
        std::uniform_real_distribution<double> uniform(range.low, range.high);
        for (int k = 0; k < 200000; ++k)
            expectSame(uniform(random));
    }
    for (long quarter = -400000; quarter <= 400000; quarter += 997) {
        const double zero = static_cast<double>(quarter) * (std::acos(-1.0) / 2.0);
        for (const double x : {zero, std::nextafter(zero, 1.0e9), std::nextafter(zero, -1.0e9)})
            expectSame(x);
    }
    for (const double x : {0.0, -0.0, 1.0e-300, -1.0e-300})
        expectSame(x);
}

}  // namespace
