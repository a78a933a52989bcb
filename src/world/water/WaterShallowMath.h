#pragma once

#include "world/water/WaterSineCosine.h"
#include "world/water/WaterVectorClones.h"

#include <bit>
#include <cstdint>
#include <limits>

// Powers of 2, sines and cosines for loops that bracket what they make of
// them, in few steps and short chains of them: such a loop is held up by its
// multiplies and by its longest chain per vertex. Their arguments come
// scaled so that the reductions are a rounding to an integer and an exact
// difference (binary exponents, quarter turns), with no product by a
// constant split in parts. WaterShallowMathTest checks the bounds below.

namespace WaterShallowMathDetail {

// Adding and taking off 1.5 * 2^52 rounds to the nearest integer, which the
// low bits of the sum then hold.
constexpr double kRounder = 6755399441055744.0;

// (ln 2)^k / k!, so that the series of e^(f ln 2) is one in f.
constexpr double kP1 = 0x1.62e42fefa39efp-1;
constexpr double kP2 = 0x1.ebfbdff82c58fp-3;
constexpr double kP3 = 0x1.c6b08d704a0c0p-5;
constexpr double kP4 = 0x1.3b2ab6fba4e77p-7;
constexpr double kP5 = 0x1.5d87fe78a6731p-10;
constexpr double kP6 = 0x1.430912f86c787p-13;
constexpr double kP7 = 0x1.ffcbfc588b0c7p-17;
constexpr double kP8 = 0x1.62c0223a5c824p-20;
constexpr double kP9 = 0x1.b5253d395e7c4p-24;
constexpr double kP10 = 0x1.e4cf5158b8ecap-28;
constexpr double kP11 = 0x1.e8cac7351bb25p-32;
constexpr double kP12 = 0x1.c3bd650fc2986p-36;
// Below this 2^t would not be a normal double.
constexpr double kLowestPower = -1021.0;

// The sine and cosine polynomials of WaterSineCosineDetail (on
// |r| <= pi / 4) in f = r / (pi / 2): each coefficient of r^k times
// (pi / 2)^k, rounded once.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQS1 = -0.645964097506245;
constexpr double kQS2 = 0.07969262624606334;
constexpr double kQS3 = -0.0046817541326259334;
constexpr double kQS4 = 0.00016044115266738095;
constexpr double kQS5 = -3.598649570240692e-06;
constexpr double kQS6 = 5.634704113884751e-08;
constexpr double kQC0 = -1.2337005501361697;
constexpr double kQC1 = 0.25366950790104764;
constexpr double kQC2 = -0.02086348076333076;
constexpr double kQC3 = 0.0009192602743905533;
constexpr double kQC4 = -2.520203791691774e-05;
constexpr double kQC5 = 4.710641505803502e-07;
constexpr double kQC6 = -6.32474667886607e-09;

}  // namespace WaterShallowMathDetail

// 2^t for t from -1021 to 0 within 2^-49 of the exact value (relatively);
// below -1021 it gives 0, above 0 and for NaN it gives NaN. Bound: t = k + f
// exactly, |f| <= 1/2, and 2^f = e^r with r = f ln 2, |r| <= ln 2 / 2, by
// the Taylor series to degree 12 (in f, with coefficients (ln 2)^k / k!
// rounded once: less than a unit of 2^-53 of 2^f apart from the exact ones'
// sum); the first term left out, |r|^13 / 13!, is below 2.2 units of 2^-53
// of 2^f >= 0.7. Taken in pairs, then pairs of pairs (by f^2, f^4, f^8),
// four sums are near 2^f, within 9% of it (1 + P1 f, then the three by f^2,
// f^4 and f^8), and each rounds off at most a unit of 2^-53 of itself (two,
// products apart); the products in them are below 0.07 and round off less
// than a tenth of that, the sums between them smaller still. Together that
// is below 16 units of 2^-53 of 2^f; the product by 2^k is exact.
template <class Products = WaterSeparateProducts>
[[gnu::always_inline]] inline double waterPowerOfTwoShallow(double t)
{
    using namespace WaterShallowMathDetail;
    using P = Products;
    const double rounded = t + kRounder;
    const double k = rounded - kRounder;
    const double f = t - k;
    const double f2 = f * f;
    const double f4 = f2 * f2;
    const double f8 = f4 * f4;
    const double q0 = P::mulAdd(f, kP1, 1.0);
    const double q1 = P::mulAdd(f, kP3, kP2);
    const double q2 = P::mulAdd(f, kP5, kP4);
    const double q3 = P::mulAdd(f, kP7, kP6);
    const double q4 = P::mulAdd(f, kP9, kP8);
    const double q5 = P::mulAdd(f, kP11, kP10);
    const double s0 = P::mulAdd(f2, q1, q0);
    const double s1 = P::mulAdd(f2, q3, q2);
    const double s2 = P::mulAdd(f2, q5, q4);
    const double t0 = P::mulAdd(f4, s1, s0);
    const double t1 = P::mulAdd(f4, kP12, s2);
    const double p = P::mulAdd(f8, t1, t0);
    // 2^k built from its exponent bits (k - 1021 and up keep it normal).
    const std::uint64_t kBits = std::bit_cast<std::uint64_t>(rounded) - std::bit_cast<std::uint64_t>(kRounder);
    const double twoToK = std::bit_cast<double>((kBits + 1023u) << 52);
    const double value = p * twoToK;
    const bool inRange = (t >= kLowestPower) & (t <= 0.0);
    return inRange ? value : (t < kLowestPower ? 0.0 : std::numeric_limits<double>::quiet_NaN());
}

// The sine and cosine of q quarter turns (q pi / 2 radians) for |q| below
// 2^50, within 2^-51 of the exact values (absolutely); NaN and infinity give
// NaN or no useful value. Bound: q = n + f exactly with |f| <= 1/2; the
// polynomials of waterSineCosineOf (without its tail), within 2^-57 of the sine and cosine
// of r = f pi / 2 (|r| <= pi / 4), in f, their coefficients rounded once:
// the sums of what those roundings move, |coefficient| 2^-53 |f|^k, are
// below 2^-53 for the sine and 2^-54 for the cosine. The last two steps of
// each round values below 1.6 and 1 (about a unit of 2^-53 each, the sine's
// first one scaled by |f| <= 1/2), the earlier ones values that the powers
// of f then scale below 0.2: with the rest that stays below four units of
// 2^-53. The quadrant's signs and swap are exact.
template <class Products = WaterSeparateProducts>
[[gnu::always_inline]] inline void waterQuarterTurnsShallow(double q, double& sineOut, double& cosineOut)
{
    using namespace WaterShallowMathDetail;
    using P = Products;
    const double rounded = q + kRounder;
    const double n = rounded - kRounder;
    const double f = q - n;
    const double z = f * f;
    const double zz = z * z;
    const double z4 = zz * zz;
    const double sLow = P::mulAdd(z, kQS2, kQS1);
    const double sMid = P::mulAdd(z, kQS4, kQS3);
    const double sHigh = P::mulAdd(z, kQS6, kQS5);
    const double sUpper = P::mulAdd(z4, sHigh, P::mulAdd(zz, sMid, sLow));
    const double sine = P::mulAdd(z, sUpper, kHalfPi) * f;
    const double cLow = P::mulAdd(z, kQC2, kQC1);
    const double cMid = P::mulAdd(z, kQC4, kQC3);
    const double cHigh = P::mulAdd(z, kQC6, kQC5);
    const double cUpper = P::mulAdd(z4, cHigh, P::mulAdd(zz, cMid, cLow));
    const double cosine = P::mulAdd(zz, cUpper, P::mulAdd(z, kQC0, 1.0));
    waterSineCosineQuadrant(rounded, sine, cosine, sineOut, cosineOut);
}
