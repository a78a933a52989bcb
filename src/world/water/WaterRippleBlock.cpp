// Compiled without errno and floating-point trap bookkeeping and without
// multiply-add contraction (see src/CMakeLists.txt), like the other water loops.
#include "world/water/WaterRippleBlock.h"

#include "world/water/WaterExponential.h"
#include "world/water/WaterSineCosine.h"
#include "world/water/WaterVectorClones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WaterRippleBlockDetail {

// The vector exponential, sine and cosine are within a unit in the last
// place of the library's, which is within one of the true value: the push
// made from them is within 2^-47 of the library's (relatively, or 2^-1060
// once products leave the normal doubles) and the shade within 2^-48. The
// margins below are wider still.
constexpr double kPushMargin = 0x1p-44;
constexpr double kTinyPushMargin = 0x1p-1000;
constexpr double kShadeMargin = 0x1p-44;

// The ripples made by rippleMoment have a fade of 0 to 1 and an amplitude of
// 5 to 9; the margins hold for anything up to these bounds.
bool vectorSafe(const RippleMoment& m)
{
    return std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(m.front) && std::isfinite(m.width) &&
           m.width > 0.0 && std::isfinite(m.twoSigmaSquared) && m.twoSigmaSquared > 0.0 && m.fade >= 0.0 &&
           m.fade <= 1.0 && m.amplitude >= 0.0 && m.amplitude <= 1024.0;
}

// One ripple's push and shade added to the sums at each vertex, as
// rippleDisplacement makes them and sumRipples adds them (no push at the
// centre itself or off the area's numbers), with the exponential, sine and
// cosine of the vector loop. A push or shade whose bracket by the margins
// spans a rounding boundary of floats is left out and the vertex marked in
// `unsure`: the caller adds the library's for those. True when any is.
WATER_VECTOR_CLONES
bool addPushes(std::size_t count, const float* __restrict nx, const float* __restrict ny, RippleMoment m,
               float* __restrict dx, float* __restrict dy, float* __restrict shade, float* __restrict unsure)
{
    unsigned anyUnsure = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const double ddx = static_cast<double>(nx[j] - m.x) * m.areaWidth;
        const double ddy = static_cast<double>(ny[j] - m.y) * m.areaHeight;
        const double dist = std::sqrt(ddx * ddx + ddy * ddy);
        const double d = dist - m.front;
        const double gauss = waterExponential(-(d * d) / m.twoSigmaSquared);
        const double phase = 2.0 * std::numbers::pi * d / m.width;
        double sine;
        double cosine;
        waterSineCosineOf(phase, sine, cosine);
        // Past the vector sine's range only a ripple too far to push leaves
        // no trace of them (the library's are finite there, times 0).
        const bool near = std::fabs(phase) < WaterSineCosineDetail::kReducedLimit;
        sine = near ? sine : 0.0;
        cosine = near ? cosine : 0.0;
        const double ux = ddx / dist;
        const double uy = ddy / dist;

        const double c = cosine < 0.0 ? cosine * 0.35 : cosine;  // troughs shallower than crests
        const double radial = c * gauss * m.fade * m.amplitude;
        const double light = std::clamp(-0.7071067811865475 * (ux + uy) * sine, -1.0, 1.0);
        const double lit = 1.0 - (0.5 - 0.5 * light) * 0.06999999284744263 * gauss * m.fade;
        const double pushX = ux * radial;
        const double pushY = uy * radial;

        const double marginX = std::fabs(pushX) * kPushMargin + kTinyPushMargin;
        const double marginY = std::fabs(pushY) * kPushMargin + kTinyPushMargin;
        const bool sureX = static_cast<float>(pushX - marginX) == static_cast<float>(pushX + marginX);
        const bool sureY = static_cast<float>(pushY - marginY) == static_cast<float>(pushY + marginY);
        constexpr double kLeast = static_cast<double>(0.93f);
        const float litLow = static_cast<float>(std::clamp(lit - kShadeMargin, kLeast, 1.0));
        const float litHigh = static_cast<float>(std::clamp(lit + kShadeMargin, kLeast, 1.0));
        const bool sure = sureX & sureY & (litLow == litHigh) & (near | (gauss == 0.0));

        const bool pushes = std::isfinite(nx[j]) & std::isfinite(ny[j]) & !(dist < 0.001);
        const bool adds = pushes & sure;
        // Adding 0 and multiplying by 1 leave a sum as it is (it is never -0).
        dx[j] += adds ? static_cast<float>(pushX) : 0.0f;
        dy[j] += adds ? static_cast<float>(pushY) : 0.0f;
        shade[j] *= adds ? litLow : 1.0f;
        const bool left = pushes & !sure;
        unsure[j] = left ? 1.0f : 0.0f;
        anyUnsure |= static_cast<unsigned>(left);
    }
    return anyUnsure != 0;
}

// The summed pushes limited in length, the product of the shades kept
// within its bounds (RippleGeometryDetail::limitSum).
WATER_VECTOR_CLONES
void limit(std::size_t count, float limit, float* __restrict dx, float* __restrict dy, float* __restrict shade)
{
    for (std::size_t j = 0; j < count; ++j) {
        const float length = std::sqrt(dx[j] * dx[j] + dy[j] * dy[j]);
        const float shrink = limit / length;
        const bool over = length > limit;
        dx[j] = over ? dx[j] * shrink : dx[j];
        dy[j] = over ? dy[j] * shrink : dy[j];
        shade[j] = std::clamp(shade[j], 0.88f, 1.0f);
    }
}

}  // namespace WaterRippleBlockDetail

void WaterRippleBlock::sum(int scale, const std::vector<RippleMoment>& moments, std::size_t count, const float* nx,
                           const float* ny, float* dx, float* dy, float* shade)
{
    using namespace WaterRippleBlockDetail;
    std::fill(dx, dx + count, 0.0f);
    std::fill(dy, dy + count, 0.0f);
    std::fill(shade, shade + count, 1.0f);
    unsure_.resize(count);
    for (const RippleMoment& moment : moments) {
        // An idle ripple pushes nothing: adding its 0 and multiplying by its
        // 1 would change no sum (which never becomes -0).
        if (!moment.active)
            continue;
        const bool vector = vectorSafe(moment);
        if (vector && !addPushes(count, nx, ny, moment, dx, dy, shade, unsure_.data()))
            continue;
        // The library's push where the vector loop could not be sure of it.
        for (std::size_t j = 0; j < count; ++j) {
            if (vector && unsure_[j] == 0.0f)
                continue;
            const RippleShift one = rippleDisplacement(moment, nx[j], ny[j]);
            dx[j] += one.dx;
            dy[j] += one.dy;
            shade[j] *= one.shade;
        }
    }
    const float length = scale <= 399 ? 10.0f : scale >= 760 ? 18.0f : static_cast<float>(scale / 40);
    limit(count, length, dx, dy, shade);
}
