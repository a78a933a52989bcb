#pragma once

#include "world/water/WaterVectorClones.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace WaterSineCosineDetail {

// pi / 2 in three 33-bit parts (a multiple of each by a count below 2^20 is
// exact) and what remains, and 2 / pi.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;
constexpr double kHalfPi3Tail = 8.47842766036889956997e-32;
// Adding and taking off 1.5 * 2^52 rounds to the nearest integer.
constexpr double kRounder = 6755399441055744.0;
// Below this the quadrant count stays under 2^19 and the reduction exact.
constexpr double kReducedLimit = 823549.0;

// Minimax polynomials of sine and cosine on [-pi/4, pi/4].
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;

}  // namespace WaterSineCosineDetail

// The sine and cosine of x from those of its reduced angle: the quadrant
// n mod 4 is in the low bits of `rounded`. Odd quadrants swap sine and
// cosine; quadrants 2 and 3 negate the sine, 1 and 2 the cosine (by the
// sign bit, as a product by -1 would).
[[gnu::always_inline]] inline void waterSineCosineQuadrant(double rounded, double sine, double cosine,
                                                           double& sineOut, double& cosineOut)
{
    const std::uint64_t quadrant = std::bit_cast<std::uint64_t>(rounded);
    const bool odd = (quadrant & 1u) != 0;
    const double s = odd ? cosine : sine;
    const double c = odd ? sine : cosine;
    const std::uint64_t sineSign = (quadrant & 2u) << 62;
    const std::uint64_t cosineSign = ((quadrant + 1u) & 2u) << 62;
    sineOut = std::bit_cast<double>(std::bit_cast<std::uint64_t>(s) ^ sineSign);
    cosineOut = std::bit_cast<double>(std::bit_cast<std::uint64_t>(c) ^ cosineSign);
}

// Sine and cosine of one angle (radians) below kReducedLimit in size, the
// library's values to within one unit in the last place; inlined into the
// vector loops that use it. Larger angles, NaN and infinity give no useful
// value: callers take those from the library.
[[gnu::always_inline]] inline void waterSineCosineOf(double x, double& sineOut, double& cosineOut)
{
    using namespace WaterSineCosineDetail;
    // x = n pi/2 + (r + tail), |r| <= pi/4, r + tail good to about 150 bits.
    const double rounded = x * kTwoOverPi + kRounder;
    const double n = rounded - kRounder;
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

    waterSineCosineQuadrant(rounded, sine, cosine, sineOut, cosineOut);
}

namespace WaterSineCosineDetail {

// Shorter polynomials (sin r = r + r z P(z), cos r = 1 + z Q(z), z = r^2),
// fitted on |r| <= pi/4 (a little over, for ties of the fused count): P
// within 2^-46 of sin there, Q within 2^-52 of cos.
constexpr double kCoarseS1 = -1.66666666666638846e-01;
constexpr double kCoarseS2 = 8.33333333107920578e-03;
constexpr double kCoarseS3 = -1.98412669169684613e-04;
constexpr double kCoarseS4 = 2.75559909242688472e-06;
constexpr double kCoarseS5 = -2.48056357512400424e-08;
constexpr double kCoarseC1 = -4.99999999999999667e-01;
constexpr double kCoarseC2 = 4.16666666666309291e-02;
constexpr double kCoarseC3 = -1.38888888821278979e-03;
constexpr double kCoarseC4 = 2.48015826233239469e-05;
constexpr double kCoarseC5 = -2.75558555060933128e-07;
constexpr double kCoarseC6 = 2.06655044496518095e-09;

}  // namespace WaterSineCosineDetail

// Sine and cosine to within 2^-45 (absolutely) of the library's, for loops
// whose brackets allow that much: 17 multiplies and adds where the full ones
// take 24. The reduction drops pi / 2's third part (below 2^-68 a count, so
// under 2^-48 for angles below kReducedLimit); the polynomials stray up to
// 2^-46 and their roundings (each term at most r z, the sums' roundings a
// few units of 2^-54) add less than 2^-50. Angles of kReducedLimit and more
// give no useful value.
template <class Products = WaterSeparateProducts>
[[gnu::always_inline]] inline void waterSineCosineCoarse(double x, double& sineOut, double& cosineOut)
{
    using namespace WaterSineCosineDetail;
    using P = Products;
    const double rounded = P::mulAdd(x, kTwoOverPi, kRounder);
    const double n = rounded - kRounder;
    const double r = P::mulAdd(-n, kHalfPi2, P::mulAdd(-n, kHalfPi1, x));
    const double z = r * r;
    const double sPoly =
        P::mulAdd(z, P::mulAdd(z, P::mulAdd(z, P::mulAdd(z, kCoarseS5, kCoarseS4), kCoarseS3), kCoarseS2), kCoarseS1);
    const double sine = P::mulAdd(r * z, sPoly, r);
    const double cPoly = P::mulAdd(
        z, P::mulAdd(z, P::mulAdd(z, P::mulAdd(z, P::mulAdd(z, kCoarseC6, kCoarseC5), kCoarseC4), kCoarseC3), kCoarseC2),
        kCoarseC1);
    const double cosine = P::mulAdd(z, cPoly, 1.0);
    waterSineCosineQuadrant(rounded, sine, cosine, sineOut, cosineOut);
}

// Sine and cosine of `count` angles (radians) at once, in a loop that runs
// as vectors: the library's values to within one unit in the last place
// (the library itself takes angles of 823549 and more, NaN and infinity).
// The three arrays must not overlap. Defined here for the files that use it,
// which are compiled so that the loop vectorises (src/CMakeLists.txt).
inline void waterSineCosine(const double* __restrict angles, double* __restrict sines, double* __restrict cosines,
                            std::size_t count)
{
    using WaterSineCosineDetail::kReducedLimit;
    unsigned far = 0;
    for (std::size_t j = 0; j < count; ++j) {
        waterSineCosineOf(angles[j], sines[j], cosines[j]);
        far |= static_cast<unsigned>(!(std::fabs(angles[j]) < kReducedLimit));
    }
    if (far == 0)
        return;
    // Far angles (and NaN and infinity) by the library.
    for (std::size_t j = 0; j < count; ++j) {
        if (!(std::fabs(angles[j]) < kReducedLimit)) {
            sines[j] = std::sin(angles[j]);
            cosines[j] = std::cos(angles[j]);
        }
    }
}
