#pragma once

#include <optional>

// Angles that are only compared or turned into a direction can often be
// settled from the vectors themselves, without atan2: the sign of a cross
// product says on which side of a direction a vector lies. The float atan2
// of the same vector is off by well under a microradian, so it agrees with
// that sign wherever the true angles lie more than kAngleMargin apart; a
// vector closer than that to the direction gets no answer, and the caller
// takes the angle as before.
inline constexpr double kAngleMargin = 1.0e-5;

// `cross` is |v| |d| sin(angle from d to v) for a vector v and a direction
// d; `lengthsSquared` is |v|^2 |d|^2. True when v lies counterclockwise of
// d (in axes where y turns toward x, clockwise), false the other way, and
// nothing when v lies within kAngleMargin of d or of its opposite.
inline std::optional<bool> sideBeyondAngleMargin(double cross, double lengthsSquared)
{
    if (cross * cross < kAngleMargin * kAngleMargin * lengthsSquared)
        return std::nullopt;
    return cross > 0.0;
}
