#pragma once

#include "world/water/WaterVectorClones.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace WaterExponentialDetail {

// ln 2 in two parts (a multiple of the first by a count below 2^20 is exact)
// and 1 / ln 2.
constexpr double kInverseLn2 = 1.44269504088896338700e+00;
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
// Adding and taking off 1.5 * 2^52 rounds to the nearest integer, which the
// low bits of the sum then hold.
constexpr double kRounder = 6755399441055744.0;
// Below this the result would not be a normal double.
constexpr double kLowest = -708.0;

// Taylor coefficients 1 / k! of exp(r) for |r| <= ln 2 / 2; the first left
// out is below 2^-57 of the result there.
constexpr double kE2 = 1.0 / 2.0;
constexpr double kE3 = 1.0 / 6.0;
constexpr double kE4 = 1.0 / 24.0;
constexpr double kE5 = 1.0 / 120.0;
constexpr double kE6 = 1.0 / 720.0;
constexpr double kE7 = 1.0 / 5040.0;
constexpr double kE8 = 1.0 / 40320.0;
constexpr double kE9 = 1.0 / 362880.0;
constexpr double kE10 = 1.0 / 3628800.0;
constexpr double kE11 = 1.0 / 39916800.0;
constexpr double kE12 = 1.0 / 479001600.0;
constexpr double kE13 = 1.0 / 6227020800.0;

}  // namespace WaterExponentialDetail

// e^x for x from -708 to 0 to within a few units in the last place of the
// library's value, in arithmetic that runs as vectors (inlined into the loop
// that uses it). Below -708 it gives 0, above 0 and for NaN it gives NaN: a
// caller that needs those exactly takes them from the library. Products
// (WaterVectorClones.h) may fuse the multiplies and adds: then each step
// rounds once instead of twice and the result strays no further.
template <class Products = WaterSeparateProducts>
[[gnu::always_inline]] inline double waterExponential(double x)
{
    using namespace WaterExponentialDetail;
    using P = Products;
    // x = k ln 2 + r, |r| <= ln 2 / 2 (k ln2High and x minus it are exact;
    // fused, k may round to the other integer at a tie, |r| then a unit
    // above ln 2 / 2, where the polynomial is as good).
    const double rounded = P::mulAdd(x, kInverseLn2, kRounder);
    const double k = rounded - kRounder;
    const double r = P::mulAdd(-k, kLn2Low, P::mulAdd(-k, kLn2High, x));
    double p = kE13;
    p = P::mulAdd(r, p, kE12);
    p = P::mulAdd(r, p, kE11);
    p = P::mulAdd(r, p, kE10);
    p = P::mulAdd(r, p, kE9);
    p = P::mulAdd(r, p, kE8);
    p = P::mulAdd(r, p, kE7);
    p = P::mulAdd(r, p, kE6);
    p = P::mulAdd(r, p, kE5);
    p = P::mulAdd(r, p, kE4);
    p = P::mulAdd(r, p, kE3);
    p = P::mulAdd(r, p, kE2);
    p = P::mulAdd(r, p, 1.0);
    p = P::mulAdd(r, p, 1.0);
    // 2^k built from its exponent bits (k - 1021 and up keep it normal).
    const std::uint64_t kBits = std::bit_cast<std::uint64_t>(rounded) - std::bit_cast<std::uint64_t>(kRounder);
    const double twoToK = std::bit_cast<double>((kBits + 1023u) << 52);
    const double value = p * twoToK;
    const bool inRange = (x >= kLowest) & (x <= 0.0);
    return inRange ? value : (x < kLowest ? 0.0 : std::numeric_limits<double>::quiet_NaN());
}
