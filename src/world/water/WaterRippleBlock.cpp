// Compiled without errno and floating-point trap bookkeeping and without
// multiply-add contraction (see src/CMakeLists.txt), like the other water
// loops; the bracketed loops fuse where they say so (WaterVectorClones.h).
#include "world/water/WaterRippleBlock.h"

#include "world/water/WaterShallowMath.h"
#include "world/water/WaterVectorClones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WaterRippleBlockDetail {

// How far the loop's values may stray from the library's. The loop takes
// the ring's height as 2^t with t = -d^2 log2(e) / (2 sigma^2) by a
// reciprocal worked out once, and its phase in quarter turns q = d 4 / width
// (pi / 2 times q is the library's phase but for five roundings): the
// exponent, the library's e = t ln 2, is then off by up to |e| 2^-50 (so the
// height relatively; |e| < |t|), the phase p by |p| 2^-50.5 (so the sine and
// cosine absolutely; |p| < 2 |q|). With the library's exponential and sine
// within a unit in the last place, the loop's 2^t within 2^-49 and its sine
// and cosine within 2^-51 (WaterShallowMath.h), the directions by products
// by reciprocals (2^-52) and the products taken in another order (a unit or
// two of 2^-53 each), the push along u stays within
// |push| (2^-47 + |t| 2^-50) + |u| gauss fade amplitude |q| 2^-49 of the
// library's (or 2^-1010 where 2^t is below the normal doubles): the sine's
// and cosine's own errors are part of the first term where |q| < 0.9 (the
// cosine is above 0.15 there) and of the second elsewhere. The shade stays
// within 2^-51 + gauss fade |q| 2^-54.5 (light times 0.035 at most, and the
// height's error times 0.07 gauss, below 2^-55.5 whatever t; the light is
// not clamped to [-1, 1], which it leaves by a unit of 2^-53 at most). The
// margins, |push| (2^-44 + |t| 2^-48) + |u| gauss fade amplitude |q| 2^-47
// and 2^-44 + gauss fade |q| 2^-52, are four times as wide and more. Fused,
// a multiply and an add round once instead of twice: none of these bounds
// grows.
constexpr double kPushMargin = 0x1p-44;
constexpr double kPushMarginPerExponent = 0x1p-48;
constexpr double kPushMarginPerQuarterTurn = 0x1p-47;
constexpr double kTinyPushMargin = 0x1p-1000;
constexpr double kShadeMargin = 0x1p-44;
constexpr double kShadeMarginPerQuarterTurn = 0x1p-52;
// Past this many quarter turns the phase is taken as unknown.
constexpr double kQuarterTurnLimit = 0x1p40;
constexpr double kLog2E = 1.4426950408889634;
constexpr double kInverseSqrt2 = 0.7071067811865475;
constexpr double kShadePerFaded = 0.06999999284744263;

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
// rippleDisplacement makes them and sumRipples adds them, with the loops'
// powers of 2, sines and cosines and products by reciprocals. A push or
// shade whose bracket by the margins spans a rounding boundary of floats is
// left out and the vertex marked in `unsure`: the caller adds the library's
// for those. True when any is.
//
// Four loops over a run of at most kLanes vertices, the values between them
// kept in `lanes`: one loop of the whole would be a chain too long for the
// processor to overlap its vertices (the root, the polynomials, the margins
// and the brackets one after the other), so it would wait on each. The root
// waits for the divider alone in the first loop; the division, in the
// second, keeps it busy while the multipliers work on the polynomials.
// Stored and read back, every value is the same double.
struct RippleLanes {
    static constexpr std::size_t kLanes = 128;
    alignas(64) double power[kLanes];
    alignas(64) double quarterTurns[kLanes];
    alignas(64) double ddx[kLanes];
    alignas(64) double ddy[kLanes];
    alignas(64) double dist[kLanes];
    alignas(64) double ux[kLanes];
    alignas(64) double uy[kLanes];
    alignas(64) double gauss[kLanes];
    alignas(64) double sine[kLanes];
    alignas(64) double cosine[kLanes];
    alignas(64) double radial[kLanes];
    alignas(64) double lit[kLanes];
    alignas(64) double perPush[kLanes];
    alignas(64) double shadeMargin[kLanes];
};

// The binary exponent of the ring's height and its phase in quarter turns
// at each vertex, from the library's distance to the centre (to the bit),
// and the offsets and distance for the direction away from the centre. The
// distance is NaN at the centre itself, the phase past kQuarterTurnLimit:
// brackets with a NaN in them are unsure, and the library's function gives
// what the vertex takes there.
WATER_VECTOR_CLONES
void rippleGeometry(std::size_t count, const float* __restrict nx, const float* __restrict ny, RippleMoment m,
                    double* __restrict powerOut, double* __restrict quarterTurnsOut, double* __restrict ddxOut,
                    double* __restrict ddyOut, double* __restrict distOut)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double powerPerSquare = -kLog2E / m.twoSigmaSquared;
    const double quarterTurnsPerPixel = 4.0 / m.width;
    for (std::size_t j = 0; j < count; ++j) {
        const double ddx = static_cast<double>(nx[j] - m.x) * m.areaWidth;
        const double ddy = static_cast<double>(ny[j] - m.y) * m.areaHeight;
        const double dist = std::sqrt(ddx * ddx + ddy * ddy);
        const double d = dist - m.front;
        powerOut[j] = (d * d) * powerPerSquare;
        const double quarterTurns = d * quarterTurnsPerPixel;
        quarterTurnsOut[j] = std::fabs(quarterTurns) < kQuarterTurnLimit ? quarterTurns : kNaN;
        ddxOut[j] = ddx;
        ddyOut[j] = ddy;
        distOut[j] = dist < 0.001 ? kNaN : dist;
    }
}

// The direction away from the centre (NaN at the centre itself and where
// the point is off the area's numbers), the ring's height and the sine and
// cosine of its phase.
struct RippleWave {
    template <class Products>
    [[gnu::always_inline]] static void run(std::size_t count, RippleLanes* __restrict lanes)
    {
        using P = Products;
        for (std::size_t j = 0; j < count; ++j) {
            const double perDist = 1.0 / lanes->dist[j];
            lanes->ux[j] = lanes->ddx[j] * perDist;
            lanes->uy[j] = lanes->ddy[j] * perDist;
            lanes->gauss[j] = waterPowerOfTwoShallow<P>(lanes->power[j]);
            waterQuarterTurnsShallow<P>(lanes->quarterTurns[j], lanes->sine[j], lanes->cosine[j]);
        }
    }
};

// From those the push along the direction (before its product by the
// direction), the shade and the margins of both; the margins allow for
// either kind of products. Apart from the polynomials' loop, whose chains
// are long enough already.
struct RippleShape {
    template <class Products>
    [[gnu::always_inline]] static void run(std::size_t count, RippleMoment m, RippleLanes* __restrict lanes)
    {
        using P = Products;
        const double fadedAmplitude = m.fade * m.amplitude;
        // lit = 1 - (0.5 - 0.5 light) 0.07 gauss fade,
        // light = -(ux + uy) sine / sqrt 2.
        const double litBase = -0.5 * kShadePerFaded * m.fade;
        const double litPerLight = litBase * kInverseSqrt2;
        const double pushPerSpread = fadedAmplitude * kPushMarginPerQuarterTurn;
        const double shadePerSpread = m.fade * kShadeMarginPerQuarterTurn;
        for (std::size_t j = 0; j < count; ++j) {
            const double gauss = lanes->gauss[j];
            const double cosine = lanes->cosine[j];
            const double c = std::max(cosine, cosine * 0.35);  // troughs shallower than crests
            const double radial = c * (gauss * fadedAmplitude);
            const double diagonalSine = (lanes->ux[j] + lanes->uy[j]) * lanes->sine[j];
            lanes->radial[j] = radial;
            lanes->lit[j] = P::mulAdd(P::mulAdd(diagonalSine, litPerLight, litBase), gauss, 1.0);
            const double spread = gauss * std::fabs(lanes->quarterTurns[j]);
            const double relative = P::mulAdd(std::max(lanes->power[j], -1500.0), -kPushMarginPerExponent, kPushMargin);
            lanes->perPush[j] = P::mulAdd(std::fabs(radial), relative, spread * pushPerSpread);
            lanes->shadeMargin[j] = P::mulAdd(spread, shadePerSpread, kShadeMargin);
        }
    }
};

// The pushes and shades from those, bracketed. The margin along x, |ux|
// perPush, is |pushX| relative + |ux| gauss fade amplitude |q| 2^-47 but
// for a few units of 2^-53 of itself (|pushX| is |ux| |radial| rounded
// once), which the margins' width leaves room for; likewise along y.
struct RippleAdd {
    template <class Products>
    [[gnu::always_inline]] static bool run(std::size_t count, const RippleLanes* __restrict lanes, float* __restrict dx,
                                           float* __restrict dy, float* __restrict shade, float* __restrict unsure)
    {
        using P = Products;
        constexpr float kLeast = 0.93f;
        // A 1 the compiler cannot see: knowing the product by it is the
        // shade itself, it would store only the lanes that change, by masked
        // loads and stores that cost more than the rest of the vertex.
        float one = 1.0f;
#if defined(__x86_64__)
        asm("" : "+x"(one));
#else
        asm("" : "+m"(one));
#endif
        unsigned anyUnsure = 0;
        for (std::size_t j = 0; j < count; ++j) {
            const double ux = lanes->ux[j];
            const double uy = lanes->uy[j];
            const double radial = lanes->radial[j];
            const double perPush = lanes->perPush[j];
            const double pushX = ux * radial;
            const double pushY = uy * radial;
            const double marginX = P::mulAdd(std::fabs(ux), perPush, kTinyPushMargin);
            const double marginY = P::mulAdd(std::fabs(uy), perPush, kTinyPushMargin);
            const float lowX = static_cast<float>(pushX - marginX);
            const float lowY = static_cast<float>(pushY - marginY);
            const bool sureX = lowX == static_cast<float>(pushX + marginX);
            const bool sureY = lowY == static_cast<float>(pushY + marginY);
            const double lit = lanes->lit[j];
            const double shadeMargin = lanes->shadeMargin[j];
            // The shade's bounds are floats, 0.93f and 1, so clamping the
            // float is clamping the double. lit is at most 1 but for a few
            // units of 2^-53: where the margin takes lit + margin to a float
            // above 1, lit - margin is below 1 and the bracket unsure anyway.
            const float litLow = std::max(static_cast<float>(lit - shadeMargin), kLeast);
            const float litHigh = std::max(static_cast<float>(lit + shadeMargin), kLeast);
            const bool sure = sureX & sureY & (litLow == litHigh);
            // Adding 0 and multiplying by 1 leave a sum as it is (it is never -0).
            const float factor = sure ? litLow : one;
            dx[j] += sure ? lowX : 0.0f;
            dy[j] += sure ? lowY : 0.0f;
            shade[j] = shade[j] * factor;
            unsure[j] = sure ? 0.0f : 1.0f;
            anyUnsure |= static_cast<unsigned>(!sure);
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
        rippleGeometry(n, nx + first, ny + first, m, lanes.power, lanes.quarterTurns, lanes.ddx, lanes.ddy, lanes.dist);
        runWaterVectorLoop<RippleWave>(n, &lanes);
        runWaterVectorLoop<RippleShape>(n, m, &lanes);
        anyUnsure |= runWaterVectorLoop<RippleAdd>(n, &lanes, dx + first, dy + first, shade + first, unsure + first);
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
