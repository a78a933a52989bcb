// The ripple loop's margins count on its power of 2 being within 2^-49 of
// the exact value (relatively) and its sine and cosine of quarter turns
// within 2^-51 (absolutely), fused or not, at the ends of their ranges and
// at the reductions' ties too.
#include "world/water/WaterShallowMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Interval {
    double low;
    double high;
};

// Uniform samples of each range, and for each count from `from` to `to`
// the points next to count + 1/2, where the reduction rounds either way.
std::vector<double> sampledArguments(std::initializer_list<Interval> ranges, long from, long to, long step,
                                     std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<double> values;
    for (const Interval range : ranges) {
        std::uniform_real_distribution<double> uniform(range.low, range.high);
        for (int k = 0; k < 200000; ++k)
            values.push_back(uniform(random));
    }
    for (long count = from; count <= to; count += step) {
        const double tie = static_cast<double>(count) + 0.5;
        values.insert(values.end(), {tie, std::nextafter(tie, 1.0e300), std::nextafter(tie, -1.0e300)});
    }
    return values;
}

template <class Products>
void expectPowerOfTwoWithinBound(const std::vector<double>& exponents)
{
    for (const double t : exponents) {
        const long double exact = std::exp2(static_cast<long double>(t));
        const long double value = waterPowerOfTwoShallow<Products>(t);
        ASSERT_LE(std::fabs(value - exact), 0x1p-49L * exact) << t;
    }
}

TEST(WaterShallowMath, PowerOfTwoWithinItsBound)
{
    std::vector<double> exponents = sampledArguments(
        {Interval{-1.0, 0.0}, Interval{-60.0, 0.0}, Interval{-1021.0, 0.0}}, -1022, -1, 1, 20261222);
    exponents.insert(exponents.end(), {0.0, -0.0, -1.0e-300, -0.5, -1.0, -1021.0, -1020.5});
    std::erase_if(exponents, [](double t) { return t < -1021.0 || t > 0.0; });
    expectPowerOfTwoWithinBound<WaterSeparateProducts>(exponents);
    expectPowerOfTwoWithinBound<WaterFusedProducts>(exponents);

    // Outside its range: 0 below, NaN above and for NaN.
    const double inf = std::numeric_limits<double>::infinity();
    for (const double t : {-1021.5, -1.0e6, -inf})
        EXPECT_EQ(waterPowerOfTwoShallow(t), 0.0) << t;
    for (const double t : {0x1p-1074, 0.5, 3.0, inf, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(std::isnan(waterPowerOfTwoShallow(t))) << t;
}

// The exact sine and cosine of q quarter turns, the reduction exact and the
// rest in long doubles.
void exactQuarterTurns(double q, long double& sine, long double& cosine)
{
    const double n = std::nearbyint(q);
    const long double angle = static_cast<long double>(q - n) * (3.14159265358979323846264338327950288L / 2.0L);
    const long double s = std::sin(angle);
    const long double c = std::cos(angle);
    const long quadrant = static_cast<long>(std::fmod(n, 4.0) + 4.0) % 4;
    sine = quadrant == 0 ? s : quadrant == 1 ? c : quadrant == 2 ? -s : -c;
    cosine = quadrant == 0 ? c : quadrant == 1 ? -s : quadrant == 2 ? -c : s;
}

template <class Products>
void expectQuarterTurnsWithinBound(const std::vector<double>& turns)
{
    for (const double q : turns) {
        double sine;
        double cosine;
        waterQuarterTurnsShallow<Products>(q, sine, cosine);
        long double exactSine;
        long double exactCosine;
        exactQuarterTurns(q, exactSine, exactCosine);
        ASSERT_LE(std::fabs(sine - exactSine), 0x1p-51L) << q;
        ASSERT_LE(std::fabs(cosine - exactCosine), 0x1p-51L) << q;
    }
}

TEST(WaterShallowMath, QuarterTurnsWithinTheirBound)
{
    std::vector<double> turns = sampledArguments(
        {Interval{-2.0, 2.0}, Interval{-300.0, 300.0}, Interval{-0x1p40, 0x1p40}}, -600000, 600000, 97, 20261223);
    // Next to the zeros of the sine and the cosine, small and far out.
    for (const double whole : {0.0, 1.0, 2.0, 3.0, -1.0, 1001.0, 0x1p30 + 3.0, 0x1p40, 0x1p50 - 1.0}) {
        for (const double q : {whole, std::nextafter(whole, 1.0e300), std::nextafter(whole, -1.0e300), whole + 1.0e-9,
                               whole - 1.0e-9, whole + 0.25, whole - 0.25})
            turns.push_back(q);
    }
    turns.insert(turns.end(), {-0.0, 1.0e-300, -1.0e-300, 0.5, -0.5, 0x1p50 - 0.5});
    expectQuarterTurnsWithinBound<WaterSeparateProducts>(turns);
    expectQuarterTurnsWithinBound<WaterFusedProducts>(turns);

    double sine;
    double cosine;
    waterQuarterTurnsShallow(std::numeric_limits<double>::quiet_NaN(), sine, cosine);
    EXPECT_TRUE(std::isnan(sine));
    EXPECT_TRUE(std::isnan(cosine));
}

}  // namespace
