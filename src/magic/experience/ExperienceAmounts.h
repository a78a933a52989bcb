#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Experience is a 32-bit game value; products and conversions from the
// defeat reward (a double) are done wide and clamped, never wrapped.
namespace ExperienceAmounts {

inline std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The whole part of a finite amount above 0, at most the int32 maximum; 0
// for NaN, infinities, zero and negative amounts.
inline std::int32_t wholeAmount(double value)
{
    if (!std::isfinite(value) || !(value > 0.0))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// The whole part of amount x fraction, computed in double precision; 0
// unless both are finite and above 0. A product too large saturates.
inline std::int32_t wholeShare(double amount, double fraction)
{
    if (!std::isfinite(amount) || !std::isfinite(fraction) || !(amount > 0.0) || !(fraction > 0.0))
        return 0;
    const double product = amount * fraction;
    return product >= 2147483647.0 ? INT32_MAX : wholeAmount(product);
}

}  // namespace ExperienceAmounts
