#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Float-to-integer conversions for game values. A plain cast of a value
// outside the int32 range (or of NaN) is undefined behaviour, and positions,
// offsets and time factors come from packs and saves, so every conversion in
// the world code saturates: values beyond a limit give that limit, NaN gives 0.
namespace SaturatingConversions {

inline constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Toward zero.
inline std::int32_t truncToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(kInt32Min))
        return static_cast<std::int32_t>(kInt32Min);
    if (value >= static_cast<double>(kInt32Max))
        return static_cast<std::int32_t>(kInt32Max);
    return static_cast<std::int32_t>(value);
}

// floor(v + 0.5): halves go up.
inline std::int32_t roundHalfUpToInt32(double value)
{
    return truncToInt32(std::floor(value + 0.5));
}

// Halves go away from zero.
inline std::int32_t roundHalfAwayToInt32(double value)
{
    return truncToInt32(std::round(value));
}

inline std::int32_t clampToInt32(std::int64_t value)
{
    if (value < kInt32Min)
        return static_cast<std::int32_t>(kInt32Min);
    if (value > kInt32Max)
        return static_cast<std::int32_t>(kInt32Max);
    return static_cast<std::int32_t>(value);
}

}  // namespace SaturatingConversions
