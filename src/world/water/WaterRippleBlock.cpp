// Compiled without errno and floating-point trap bookkeeping and without
// multiply-add contraction (see src/CMakeLists.txt), like the other water loops.
#include "world/water/WaterRippleBlock.h"

#include "world/water/WaterVectorClones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WaterRippleBlockDetail {

// Each vertex's offset from the ripple's centre: its direction, distance and
// the exponent and phase of its wave, as rippleDisplacement has them.
WATER_VECTOR_CLONES
void geometry(std::size_t count, const float* __restrict nx, const float* __restrict ny, RippleMoment m,
              double* __restrict ux, double* __restrict uy, double* __restrict distance, double* __restrict exponent,
              double* __restrict phase)
{
    for (std::size_t j = 0; j < count; ++j) {
        const double ddx = static_cast<double>(nx[j] - m.x) * m.areaWidth;
        const double ddy = static_cast<double>(ny[j] - m.y) * m.areaHeight;
        const double dist = std::sqrt(ddx * ddx + ddy * ddy);
        const double d = dist - m.front;
        distance[j] = dist;
        exponent[j] = -(d * d) / m.twoSigmaSquared;
        phase[j] = 2.0 * std::numbers::pi * d / m.width;
        ux[j] = ddx / dist;
        uy[j] = ddy / dist;
    }
}

// The push and shade added to the sums, as rippleDisplacement and sumRipples
// make and add them; no push at the centre itself or off the area's numbers.
WATER_VECTOR_CLONES
void addPush(std::size_t count, const float* __restrict nx, const float* __restrict ny, RippleMoment m,
             const double* __restrict ux, const double* __restrict uy, const double* __restrict distance,
             const double* __restrict gauss, const double* __restrict cosine, const double* __restrict sine,
             float* __restrict dx, float* __restrict dy, float* __restrict shade)
{
    for (std::size_t j = 0; j < count; ++j) {
        const double c = cosine[j] < 0.0 ? cosine[j] * 0.35 : cosine[j];  // troughs shallower than crests
        const double radial = c * gauss[j] * m.fade * m.amplitude;
        const double light = std::clamp(-0.7071067811865475 * (ux[j] + uy[j]) * sine[j], -1.0, 1.0);
        const double lit = std::clamp(1.0 - (0.5 - 0.5 * light) * 0.06999999284744263 * gauss[j] * m.fade,
                                      static_cast<double>(0.93f), 1.0);
        const bool pushes = std::isfinite(nx[j]) & std::isfinite(ny[j]) & !(distance[j] < 0.001);
        dx[j] += pushes ? static_cast<float>(ux[j] * radial) : 0.0f;
        dy[j] += pushes ? static_cast<float>(uy[j] * radial) : 0.0f;
        shade[j] *= pushes ? static_cast<float>(lit) : 1.0f;
    }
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
    for (std::vector<double>* values : {&ux_, &uy_, &distance_, &exponent_, &phase_, &gauss_, &cosine_, &sine_})
        values->resize(count);
    for (const RippleMoment& moment : moments) {
        // An idle ripple pushes nothing: adding its 0 and multiplying by its
        // 1 would change no sum (which never becomes -0).
        if (!moment.active)
            continue;
        geometry(count, nx, ny, moment, ux_.data(), uy_.data(), distance_.data(), exponent_.data(), phase_.data());
        for (std::size_t j = 0; j < count; ++j) {
            gauss_[j] = std::exp(exponent_[j]);
#if defined(__GLIBC__)
            // The C library's sine and cosine in one call (which the compiler
            // makes of the separate calls elsewhere), the same values.
            ::sincos(phase_[j], &sine_[j], &cosine_[j]);
#else
            cosine_[j] = std::cos(phase_[j]);
            sine_[j] = std::sin(phase_[j]);
#endif
        }
        addPush(count, nx, ny, moment, ux_.data(), uy_.data(), distance_.data(), gauss_.data(), cosine_.data(),
                sine_.data(), dx, dy, shade);
    }
    const float length = scale <= 399 ? 10.0f : scale >= 760 ? 18.0f : static_cast<float>(scale / 40);
    limit(count, length, dx, dy, shade);
}
