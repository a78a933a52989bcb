// Compiled without errno and floating-point trap bookkeeping and without
// multiply-add contraction (see src/CMakeLists.txt), like the other water loops;
// the bracketed loops fuse where they say so (WaterVectorClones.h).
#include "world/water/WaterRippleBlock.h"

#include "world/water/WaterExponential.h"
#include "world/water/WaterSineCosine.h"
#include "world/water/WaterVectorClones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WaterRippleBlockDetail {

// How far the loop's values may stray from the library's. Its exponential
// is within a unit in the last place of the library's (relatively, 2^-52),
// its sine and cosine within 2^-51 (absolutely, waterSineCosineRough), and
// it multiplies by reciprocals where the library's function divides: the
// exponent e is then off by up to |e| 2^-51 (so the exponential
// relatively), the phase p by |p| 2^-51 (so the sine and cosine absolutely)
// and the directions u by 2^-52. With the products' roundings the push
// along u stays within |push| (2^-48 + |e| 2^-50) + |u| gauss fade amplitude
// |p| 2^-51 of the library's (or 2^-1012 where the exponential is below the
// normal doubles), the shade within 2^-51 + gauss fade |p| 2^-55. The
// margins, |push| 2^-44 + |u| gauss fade amplitude |p| 2^-48 and 2^-44 +
// gauss fade |p| 2^-53, are eight times as wide and more. The cosine's 2^-51 moves
// the push by |u| gauss fade amplitude 2^-51 at most, less than a twelfth of
// its margin (where the cosine is near 0 the phase is near pi / 2); the
// sine's moves the shade by less than 2^-55. Fused, a multiply and an add
// round once instead of twice: none of these bounds grows.
constexpr double kPushMargin = 0x1p-44;
constexpr double kPushMarginPerExponent = 0x1p-48;
constexpr double kPushMarginPerPhase = 0x1p-48;
constexpr double kTinyPushMargin = 0x1p-1000;
constexpr double kShadeMargin = 0x1p-44;
constexpr double kShadeMarginPerPhase = 0x1p-53;

// The ripples made by rippleMoment have a fade of 0 to 1, an amplitude of 5
// to 9, a width of 40 to 76 and a 2 sigma^2 of 8192 and more; the margins
// hold for anything up to these bounds.
bool vectorSafe(const RippleMoment& m)
{
    return std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(m.front) && std::isfinite(m.width) &&
           m.width >= 1.0 && std::isfinite(m.twoSigmaSquared) && m.twoSigmaSquared >= 1.0 && m.fade >= 0.0 &&
           m.fade <= 1.0 && m.amplitude >= 0.0 && m.amplitude <= 1024.0;
}

// One ripple's push and shade added to the sums at each vertex, as
// rippleDisplacement makes them and sumRipples adds them (no push at the
// centre itself or off the area's numbers), with the exponential, sine and
// cosine of the vector loop and products by reciprocals. A push or shade
// whose bracket by the margins spans a rounding boundary of floats is left
// out and the vertex marked in `unsure`: the caller adds the library's for
// those. True when any is.
//
// Three loops over a run of at most kLanes vertices, the values between them
// kept in `lanes`: one loop of the whole would be a chain too long for the
// processor to overlap its vertices (the root, the exponential's polynomial
// and the brackets one after the other), so it would wait on each. Stored
// and read back, every value is the same double.
struct RippleLanes {
    static constexpr std::size_t kLanes = 128;
    alignas(64) double dist[kLanes];
    alignas(64) double exponent[kLanes];
    alignas(64) double phase[kLanes];
    alignas(64) double ux[kLanes];
    alignas(64) double uy[kLanes];
    alignas(64) double gauss[kLanes];
    alignas(64) double sine[kLanes];
    alignas(64) double cosine[kLanes];
};

// The distance from the centre, the exponent and phase of the ring there
// and the direction away from the centre.
WATER_VECTOR_CLONES
void rippleGeometry(std::size_t count, const float* __restrict nx, const float* __restrict ny, RippleMoment m,
                    double* __restrict distOut, double* __restrict exponentOut, double* __restrict phaseOut,
                    double* __restrict uxOut, double* __restrict uyOut)
{
    const double perTwoSigmaSquared = 1.0 / m.twoSigmaSquared;
    const double perWidth = 1.0 / m.width;
    for (std::size_t j = 0; j < count; ++j) {
        const double ddx = static_cast<double>(nx[j] - m.x) * m.areaWidth;
        const double ddy = static_cast<double>(ny[j] - m.y) * m.areaHeight;
        const double dist = std::sqrt(ddx * ddx + ddy * ddy);
        const double d = dist - m.front;
        distOut[j] = dist;
        exponentOut[j] = -(d * d) * perTwoSigmaSquared;
        phaseOut[j] = 2.0 * std::numbers::pi * d * perWidth;
        const double perDist = 1.0 / dist;
        uxOut[j] = ddx * perDist;
        uyOut[j] = ddy * perDist;
    }
}

// The ring's height there (the exponential) and the sine and cosine of its
// phase; the margins allow for either kind of products.
struct RippleWave {
    template <class Products>
    [[gnu::always_inline]] static void run(std::size_t count, const double* __restrict exponent,
                                           const double* __restrict phase, double* __restrict gauss,
                                           double* __restrict sine, double* __restrict cosine)
    {
        for (std::size_t j = 0; j < count; ++j) {
            gauss[j] = waterExponential<Products>(exponent[j]);
            waterSineCosineRough<Products>(phase[j], sine[j], cosine[j]);
        }
    }
};

// The pushes and shades from those, bracketed; the margins allow for either
// kind of products. The margin along x, |ux| (|radial| relative +
// perDirection), is |pushX| relative + |ux| perDirection but for a few units
// of 2^-53 of itself (|pushX| is |ux| |radial| rounded once), which the
// margins' eightfold width leaves room for; likewise along y.
struct RippleAdd {
    template <class Products>
    [[gnu::always_inline]] static bool run(std::size_t count, const float* __restrict nx,
                                           const float* __restrict ny, RippleMoment m,
                                           const RippleLanes* __restrict lanes, float* __restrict dx,
                                           float* __restrict dy, float* __restrict shade, float* __restrict unsure)
    {
        using P = Products;
        const double amplitudePerPhase = m.amplitude * kPushMarginPerPhase;
        const double shadePerFaded = -0.06999999284744263;
        unsigned anyUnsure = 0;
        for (std::size_t j = 0; j < count; ++j) {
            const double dist = lanes->dist[j];
            const double exponent = lanes->exponent[j];
            const double phase = lanes->phase[j];
            const double gauss = lanes->gauss[j];
            const double ux = lanes->ux[j];
            const double uy = lanes->uy[j];
            // Past the vector sine's range they are 0 here, off by up to 1, as
            // the margins allow for by a phase of 2^52; so only a ripple too far
            // to push is sure there.
            const bool near = std::fabs(phase) < WaterSineCosineDetail::kReducedLimit;
            const double sine = near ? lanes->sine[j] : 0.0;
            const double cosine = near ? lanes->cosine[j] : 0.0;
            const double phaseSlack = near ? std::fabs(phase) : 0x1p52;

            // The library's products taken in another order here and there:
            // a unit or two of 2^-53 apart, well within the margins.
            const double faded = gauss * m.fade;
            const double c = cosine < 0.0 ? cosine * 0.35 : cosine;  // troughs shallower than crests
            const double radial = c * faded * m.amplitude;
            const double light = std::clamp(-0.7071067811865475 * (ux + uy) * sine, -1.0, 1.0);
            const double lit = P::mulAdd(P::mulAdd(-0.5, light, 0.5) * shadePerFaded, faded, 1.0);
            const double pushX = ux * radial;
            const double pushY = uy * radial;

            const double spread = faded * phaseSlack;
            const double relative = P::mulAdd(std::min(-exponent, 1024.0), kPushMarginPerExponent, kPushMargin);
            const double perPush = P::mulAdd(std::fabs(radial), relative, spread * amplitudePerPhase);
            const double marginX = P::mulAdd(std::fabs(ux), perPush, kTinyPushMargin);
            const double marginY = P::mulAdd(std::fabs(uy), perPush, kTinyPushMargin);
            const bool sureX = static_cast<float>(pushX - marginX) == static_cast<float>(pushX + marginX);
            const bool sureY = static_cast<float>(pushY - marginY) == static_cast<float>(pushY + marginY);
            constexpr double kLeast = static_cast<double>(0.93f);
            const double shadeMargin = P::mulAdd(spread, kShadeMarginPerPhase, kShadeMargin);
            // lit is at most 1, and so is what the margin takes off it.
            const float litLow = static_cast<float>(std::max(lit - shadeMargin, kLeast));
            const float litHigh = static_cast<float>(std::clamp(lit + shadeMargin, kLeast, 1.0));
            const bool sure = sureX & sureY & (litLow == litHigh);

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
};

bool addPushes(std::size_t count, const float* nx, const float* ny, const RippleMoment& m, float* dx, float* dy,
               float* shade, float* unsure, RippleLanes& lanes)
{
    bool anyUnsure = false;
    for (std::size_t first = 0; first < count; first += RippleLanes::kLanes) {
        const std::size_t n = std::min(RippleLanes::kLanes, count - first);
        rippleGeometry(n, nx + first, ny + first, m, lanes.dist, lanes.exponent, lanes.phase, lanes.ux, lanes.uy);
        runWaterVectorLoop<RippleWave>(n, lanes.exponent, lanes.phase, lanes.gauss, lanes.sine, lanes.cosine);
        anyUnsure |= runWaterVectorLoop<RippleAdd>(n, nx + first, ny + first, m, &lanes, dx + first, dy + first,
                                                   shade + first, unsure + first);
    }
    return anyUnsure;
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
    RippleLanes lanes;
    for (const RippleMoment& moment : moments) {
        // An idle ripple pushes nothing: adding its 0 and multiplying by its
        // 1 would change no sum (which never becomes -0).
        if (!moment.active)
            continue;
        const bool vector = vectorSafe(moment);
        if (vector && !addPushes(count, nx, ny, moment, dx, dy, shade, unsure_.data(), lanes))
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
