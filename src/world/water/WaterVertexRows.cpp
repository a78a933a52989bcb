// Compiled without errno and floating-point trap bookkeeping (see
// src/CMakeLists.txt): the loops' square roots and selects vectorise only so.
// Neither changes a value.
#include "world/water/WaterVertexRows.h"

#include "world/water/WaterSineCosine.h"
#include "world/water/WaterVectorClones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace WaterVertexRows {

Block::Block()
{
    for (std::vector<double>* sums : {&dx, &dy, &vx, &vy})
        sums->resize(kBlock);
    floats.resize(kFloatArrays * kStride);
}

void Block::clearWaves()
{
    std::fill(dx.begin(), dx.end(), 0.0);
    std::fill(dy.begin(), dy.end(), 0.0);
    std::fill(vx.begin(), vx.end(), 0.0);
    std::fill(vy.begin(), vy.end(), 0.0);
}

void Block::clearRipples()
{
    if (ripplesCleared)
        return;
    ripplesCleared = true;
    std::fill(rippleDx(), rippleDx() + kBlock, 0.0f);
    std::fill(rippleDy(), rippleDy() + kBlock, 0.0f);
    std::fill(rippleShade(), rippleShade() + kBlock, 1.0f);
}

double speedCutoff(double threshold)
{
    if (std::isnan(threshold) || std::isinf(threshold))
        return threshold < 0.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    if (threshold < 0.0)
        return -std::numeric_limits<double>::infinity();
    if (threshold == 0.0)
        return std::numeric_limits<double>::denorm_min();
    // The rounded square root never decreases: step from the square to the
    // first value whose root is above the threshold.
    constexpr double kUp = std::numeric_limits<double>::infinity();
    double cutoff = threshold * threshold;
    while (!(std::sqrt(cutoff) > threshold))
        cutoff = std::nextafter(cutoff, kUp);
    while (cutoff > 0.0 && std::sqrt(std::nextafter(cutoff, 0.0)) > threshold)
        cutoff = std::nextafter(cutoff, 0.0);
    return cutoff;
}

// The loops take their arrays as restricted parameters: the compiler then
// knows they do not overlap and vectorises without run-time checks.

namespace Kernels {

// Adds `value` to a sum, the first wave to a sum of 0 (the same additions as
// summing from zero, without clearing the sums first).
template <bool kFirst>
[[gnu::always_inline]] inline void accumulate(double& sum, double value)
{
    if constexpr (kFirst)
        sum = 0.0 + value;
    else
        sum += value;
}

struct Sums {
    double* __restrict dx;
    double* __restrict dy;
    double* __restrict vx;
    double* __restrict vy;
};

template <bool kFirst>
[[gnu::always_inline]] inline void travellingLoop(Sums sums, std::size_t count, const double* __restrict cosS,
                                                  const double* __restrict sinS, double dirX, double dirY,
                                                  double amplitude, WaveTime time, double* __restrict history)
{
    double* __restrict dx = sums.dx;
    double* __restrict dy = sums.dy;
    double* __restrict vx = sums.vx;
    double* __restrict vy = sums.vy;
    for (std::size_t j = 0; j < count; ++j) {
        // The time term taken off the phase by the angle-difference rules.
        const double before = history[j];
        const double now = amplitude * (time.sinNow * cosS[j] - time.cosNow * sinS[j]);
        history[j] = now;
        accumulate<kFirst>(dx[j], dirX * now);
        accumulate<kFirst>(dy[j], dirY * now);
        accumulate<kFirst>(vx[j], dirX * (now - before));
        accumulate<kFirst>(vy[j], dirY * (now - before));
    }
}

WATER_VECTOR_CLONES
void travelling(Sums sums, bool first, std::size_t count, const double* __restrict cosS,
                const double* __restrict sinS, double dirX, double dirY, double amplitude, WaveTime time,
                double* __restrict history)
{
    if (first)
        travellingLoop<true>(sums, count, cosS, sinS, dirX, dirY, amplitude, time, history);
    else
        travellingLoop<false>(sums, count, cosS, sinS, dirX, dirY, amplitude, time, history);
}

WATER_VECTOR_CLONES
void travellingBefore(std::size_t count, const double* __restrict cosS, const double* __restrict sinS,
                      double amplitude, WaveTime time, double* __restrict history)
{
    for (std::size_t j = 0; j < count; ++j)
        history[j] = amplitude * (time.sinBefore * cosS[j] - time.cosBefore * sinS[j]);
}

template <bool kFirst>
[[gnu::always_inline]] inline void radialLoop(Sums sums, std::size_t count, const double* __restrict dirX,
                                              const double* __restrict dirY, const double* __restrict phaseCos,
                                              const double* __restrict phaseSin, double amplitude, WaveTime time,
                                              double* __restrict history)
{
    double* __restrict dx = sums.dx;
    double* __restrict dy = sums.dy;
    double* __restrict vx = sums.vx;
    double* __restrict vy = sums.vy;
    for (std::size_t j = 0; j < count; ++j) {
        const double before = history[j];
        const double now = amplitude * (time.cosNow * phaseCos[j] + time.sinNow * phaseSin[j]);
        history[j] = now;
        accumulate<kFirst>(dx[j], dirX[j] * now);
        accumulate<kFirst>(dy[j], dirY[j] * now);
        accumulate<kFirst>(vx[j], dirX[j] * (now - before));
        accumulate<kFirst>(vy[j], dirY[j] * (now - before));
    }
}

WATER_VECTOR_CLONES
void radial(Sums sums, bool first, std::size_t count, const double* __restrict dirX, const double* __restrict dirY,
            const double* __restrict phaseCos, const double* __restrict phaseSin, double amplitude, WaveTime time,
            double* __restrict history)
{
    if (first)
        radialLoop<true>(sums, count, dirX, dirY, phaseCos, phaseSin, amplitude, time, history);
    else
        radialLoop<false>(sums, count, dirX, dirY, phaseCos, phaseSin, amplitude, time, history);
}

WATER_VECTOR_CLONES
void radialBefore(std::size_t count, const double* __restrict phaseCos, const double* __restrict phaseSin,
                  double amplitude, WaveTime time, double* __restrict history)
{
    for (std::size_t j = 0; j < count; ++j)
        history[j] = amplitude * (time.cosBefore * phaseCos[j] + time.sinBefore * phaseSin[j]);
}

WATER_VECTOR_CLONES
void positions(float* __restrict x, float* __restrict y, std::size_t count, const float* __restrict restX,
               const float* __restrict restY, float share, const double* __restrict dx, const double* __restrict dy,
               const float* __restrict rippleDx, const float* __restrict rippleDy)
{
    for (std::size_t j = 0; j < count; ++j) {
        x[j] = restX[j] + share * (static_cast<float>(dx[j]) + rippleDx[j]);
        y[j] = restY[j] + share * (static_cast<float>(dy[j]) + rippleDy[j]);
    }
}

// The shading's brightness for a vertex whose motion lights it `lit`.
struct Easing {
    [[gnu::always_inline]] static float ease(float lit, bool shades, float rippleShade, float previous,
                                             const Shading& s)
    {
        const float bounded = lit < s.minBrightness ? s.minBrightness : std::min(lit, 1.0f);
        const float target = std::min(rippleShade, shades ? bounded : 1.0f);
        // Eased from the last update's brightness.
        const float eased =
            previous - s.easeStep > target ? previous - s.easeStep : std::min(previous + s.easeStep, target);
        return eased < s.floor ? s.floor : std::min(eased, 1.0f);
    }
};

// Surfaces moving away from the light darken with their speed: the cosine
// between the motion's heading (x, -y) and the light's angle, times the
// speed, is the motion's share along the light. Only a negative share
// darkens, by the share over the step and the scale.
WATER_VECTOR_CLONES
void brightness(float* __restrict brightness, std::size_t count, const double* __restrict vx,
                const double* __restrict vy, const float* __restrict rippleShade, const float* __restrict previous,
                Shading s)
{
    for (std::size_t j = 0; j < count; ++j) {
        const double squared = vx[j] * vx[j] + vy[j] * vy[j];
        const double along = vx[j] * s.lightCos - vy[j] * s.lightSin;
        const double k = along / s.step / s.scale;
        const float lit = k < 0.0 ? static_cast<float>(1.0 + k) : 1.0f;
        const bool shades = (squared >= s.speedCutoff) & (along < 0.0);
        brightness[j] = Easing::ease(lit, shades, rippleShade[j], previous[j], s);
    }
}

// The same with the two divisions as one product by `reciprocal` (1 / (step
// * scale)): a few units in the last place of a double off, so the float
// brightness comes out the same but where 1 + k lies within that of a
// rounding boundary of floats. Brackets the vertex's k and sets `unsure`
// when the bracket of a shaded vertex spans such a boundary; the caller then
// takes the block again by the divisions. (While along < 0 the quotient is
// never above 0, and 1 + k rounds to 1.0f wherever it is not below.)
[[gnu::always_inline]] inline float brightnessByProduct(double vx, double vy, float rippleShade, float previous,
                                                        const Shading& s, double reciprocal, unsigned& unsure)
{
    const double squared = vx * vx + vy * vy;
    const double along = vx * s.lightCos - vy * s.lightSin;
    const double k = along * reciprocal;
    const double margin = std::fabs(k) * 0x1p-40 + 0x1p-1000;
    const float low = static_cast<float>(1.0 + (k - margin));
    const float high = static_cast<float>(1.0 + (k + margin));
    const bool shades = (squared >= s.speedCutoff) & (along < 0.0);
    unsure |= static_cast<unsigned>(shades & !(low == high));
    return Easing::ease(low, shades, rippleShade, previous, s);
}

WATER_VECTOR_CLONES
bool brightnessByProduct(float* __restrict brightness, std::size_t count, const double* __restrict vx,
                         const double* __restrict vy, const float* __restrict rippleShade,
                         const float* __restrict previous, Shading s, double reciprocal)
{
    unsigned unsure = 0;
    for (std::size_t j = 0; j < count; ++j)
        brightness[j] = brightnessByProduct(vx[j], vy[j], rippleShade[j], previous[j], s, reciprocal, unsure);
    return unsure != 0;
}

// The usual surface, two travelling waves and a radial one, in one pass:
// the same sums in the same order as the wave-by-wave passes and
// finishBlock, without storing them in between. The earlier displacements
// are worked out as travellingBefore and radialBefore do.
WATER_VECTOR_CLONES
bool twoWavesAndSwell(float* __restrict floats, std::size_t count, const double* __restrict cos0,
                      const double* __restrict sin0, const double* __restrict cos1, const double* __restrict sin1,
                      const double* __restrict radialDirX, const double* __restrict radialDirY,
                      const double* __restrict radialCos, const double* __restrict radialSin,
                      const float* __restrict restX, const float* __restrict restY, const float* __restrict previous,
                      const double* __restrict wave, WaveTime time0, WaveTime time1, WaveTime time2, float share,
                      Shading s, double reciprocal)
{
    // wave: direction x and y and amplitude of the travelling waves, then the
    // radial wave's amplitude.
    const double dirX0 = wave[0], dirY0 = wave[1], amplitude0 = wave[2];
    const double dirX1 = wave[3], dirY1 = wave[4], amplitude1 = wave[5];
    const double amplitude2 = wave[6];
    unsigned unsure = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const double before0 = amplitude0 * (time0.sinBefore * cos0[j] - time0.cosBefore * sin0[j]);
        const double now0 = amplitude0 * (time0.sinNow * cos0[j] - time0.cosNow * sin0[j]);
        // The sums start at the first wave's terms, not at 0 plus them: that
        // differs only where a term is -0, and then only in the sign of a
        // zero sum, which no position or brightness below tells apart
        // (the ripple push added to the float sum is never -0).
        double dx = dirX0 * now0;
        double dy = dirY0 * now0;
        double vx = dirX0 * (now0 - before0);
        double vy = dirY0 * (now0 - before0);

        const double before1 = amplitude1 * (time1.sinBefore * cos1[j] - time1.cosBefore * sin1[j]);
        const double now1 = amplitude1 * (time1.sinNow * cos1[j] - time1.cosNow * sin1[j]);
        dx += dirX1 * now1;
        dy += dirY1 * now1;
        vx += dirX1 * (now1 - before1);
        vy += dirY1 * (now1 - before1);

        const double before2 = amplitude2 * (time2.cosBefore * radialCos[j] + time2.sinBefore * radialSin[j]);
        const double now2 = amplitude2 * (time2.cosNow * radialCos[j] + time2.sinNow * radialSin[j]);
        dx += radialDirX[j] * now2;
        dy += radialDirY[j] * now2;
        vx += radialDirX[j] * (now2 - before2);
        vy += radialDirY[j] * (now2 - before2);

        const float rippleDx = floats[Block::kRippleDx * Block::kStride + j];
        const float rippleDy = floats[Block::kRippleDy * Block::kStride + j];
        const float rippleShade = floats[Block::kRippleShade * Block::kStride + j];
        floats[Block::kX * Block::kStride + j] = restX[j] + share * (static_cast<float>(dx) + rippleDx);
        floats[Block::kY * Block::kStride + j] = restY[j] + share * (static_cast<float>(dy) + rippleDy);
        floats[Block::kBrightness * Block::kStride + j] =
            brightnessByProduct(vx, vy, rippleShade, previous[j], s, reciprocal, unsure);
    }
    return unsure != 0;
}

// What every vertex of an update shares.
struct PartsConstants {
    double dirX[2];
    double dirY[2];
    double radialWaveNumber;
    // The radial wave's amplitude times its time term's cosine and sine,
    // and times their change since the last update.
    double radialNowCos;
    double radialNowSin;
    double radialChangeCos;
    double radialChangeSin;
    double positionMargin;
    double speedMargin;
    double speedMarginTwice;
    double squaredMarginFloor;  // twice the speed margin's square, and then some
    double alongMargin;
    double kMargin;  // alongMargin over the step and the scale, and then some (never 0)
    // NaN: kept here, the compiler does not fold the brackets it makes.
    double undecided;
};

// How far the estimates may stray from the tables' sums, in units u of
// 2^-53, S being the amplitudes' sum. With every cosine and sine at most 1,
// a travelling wave's term of the displacement comes out within 21 u |a| of
// the tables', of the speed within 46 u |a|. The radial wave's coarse sine
// and cosine are within E = 2^-45 = 256 u of the tables' (and its direction
// by one division within 3 u): its term of the displacement,
// a (cos t cos p + sin t sin p), strays by at most |a| (|cos t| + |sin t|) E
// <= 1.42 E |a| and 17 u |a| more, of the speed (the time terms' changes
// being a vector of length 2 at most) by 2.83 E |a| and 39 u |a|. The sums'
// own roundings add 4 u S and 8 u S. So the displacements stay within
// 389 u S, the speeds within 772 u S and the share along the light (|cos|
// + |sin| of the light at most 1.42) within 1110 u S: the margins are ten
// times that and more. Fused (UsualFromParts, WaterVectorClones.h), a
// multiply and an add round once instead of twice: none of these bounds
// grows.
constexpr double kPositionMarginPerAmplitude = 0x1p-41;
constexpr double kSpeedMarginPerAmplitude = 0x1p-40;
constexpr double kAlongMarginPerAmplitude = 0x1p-39;

// The radial wave along `count` vertices of a row (their offsets from the
// centre per column, the row's): the direction away from the centre and the
// coarse sine and cosine of the phase, the one division as a product by the
// reciprocal; the margins allow for either kind of products. Past the
// reduction's range (or for a NaN phase) the sine is NaN: the vertex's
// brackets then fail and it is worked out the tables' way.
struct RadialAlongRow {
    template <class Products>
    [[gnu::always_inline]] static void run(std::size_t count, const double* __restrict radialX,
                                           const double* __restrict radialXSquared, double radialY,
                                           double radialYSquared, double waveNumber, double* __restrict dirX,
                                           double* __restrict dirY, double* __restrict sine,
                                           double* __restrict cosine)
    {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        // Two loops, each vertex's chain of dependent steps shorter: the
        // processor then overlaps more vertices. The phases wait in `sine`.
        for (std::size_t j = 0; j < count; ++j) {
            const double distance = std::sqrt(radialXSquared[j] + radialYSquared);
            const double perDistance = 1.0 / distance;
            const double alongX = radialX[j] * perDistance;
            const double alongY = radialY * perDistance;
            dirX[j] = distance > 0.0 ? alongX : 1.0;
            dirY[j] = distance > 0.0 ? alongY : 0.0;
            sine[j] = distance * waveNumber;
        }
        for (std::size_t j = 0; j < count; ++j) {
            const double phase = sine[j];
            double s;
            double c;
            waterSineCosineCoarse<Products>(phase, s, c);
            const double near = std::fabs(phase) < WaterSineCosineDetail::kReducedLimit ? s : kNaN;
            sine[j] = near;
            cosine[j] = c;
        }
    }
};

// The usual surface at a block's `count` vertices (rows of `side` from
// column `firstColumn` on, one UsualRowParts each) from the parts; marks in
// `unsure` the vertices whose bracket spans a rounding boundary (the caller
// works those out again) and tells whether there are any. The loop along a
// row is the vector one; the rows' loop around it keeps the constants in
// registers.
struct UsualFromParts {
    template <class Products>
    [[gnu::always_inline]] static bool
    run(std::size_t count, std::size_t firstColumn, std::size_t side, const double* __restrict cos0,
        const double* __restrict sin0, const double* __restrict cos1, const double* __restrict sin1,
        const double* __restrict radialX, const double* __restrict radialXSquared, const float* __restrict restX,
        const float* __restrict restY, const float* __restrict previous, const float* __restrict rippleDx,
        const float* __restrict rippleDy, const float* __restrict rippleShade, float* __restrict x,
        float* __restrict y, float* __restrict bright, float* __restrict unsure,
        const UsualRowParts* __restrict rows, PartsConstants c, float share, Shading s, double reciprocal);
};

template <class Products>
inline bool UsualFromParts::run(std::size_t count, std::size_t firstColumn, std::size_t side,
                                const double* __restrict cos0, const double* __restrict sin0,
                                const double* __restrict cos1, const double* __restrict sin1,
                                const double* __restrict radialX, const double* __restrict radialXSquared,
                                const float* __restrict restX, const float* __restrict restY,
                                const float* __restrict previous, const float* __restrict rippleDx,
                                const float* __restrict rippleDy, const float* __restrict rippleShade,
                                float* __restrict x, float* __restrict y, float* __restrict bright,
                                float* __restrict unsure, const UsualRowParts* __restrict rows, PartsConstants c,
                                float share, Shading s, double reciprocal)
{
    using P = Products;
    // The radial wave's direction, sine and cosine along a row, worked out
    // first in a loop of their own (RadialAlongRow): in one loop with the
    // rest, the root, the division and the sine before the sums and brackets
    // would be a chain too long for the processor to overlap its vertices.
    // Stored and read back, every value is the same double.
    alignas(64) double radialDirX[Block::kBlock];
    alignas(64) double radialDirY[Block::kBlock];
    alignas(64) double radialSine[Block::kBlock];
    alignas(64) double radialCosine[Block::kBlock];
    std::size_t column = firstColumn;
    for (std::size_t start = 0, r = 0; start < count; ++r, column = 0) {
        const std::size_t length = std::min(side - column, count - start);
        // On to whole vectors: the lanes past the row read the arrays' padding
        // or the next row's values and write what the next row overwrites (or
        // the block's padding).
        const std::size_t lanes = (length + WaterPhaseTables::kRowPadding - 1) & ~(WaterPhaseTables::kRowPadding - 1);
        const UsualRowParts row = rows[r];
        RadialAlongRow::run<Products>(lanes, radialX + column, radialXSquared + column, row.radialY,
                                      row.radialYSquared, c.radialWaveNumber, radialDirX, radialDirY, radialSine,
                                      radialCosine);
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const std::size_t j = start + lane;
            const std::size_t i = column + lane;
            const double now0 = P::mulAdd(cos0[i], row.nowCos[0], -(sin0[i] * row.nowSin[0]));
            const double change0 = P::mulAdd(cos0[i], row.changeCos[0], -(sin0[i] * row.changeSin[0]));
            const double now1 = P::mulAdd(cos1[i], row.nowCos[1], -(sin1[i] * row.nowSin[1]));
            const double change1 = P::mulAdd(cos1[i], row.changeCos[1], -(sin1[i] * row.changeSin[1]));

            const double dirX2 = radialDirX[lane];
            const double dirY2 = radialDirY[lane];
            const double sine = radialSine[lane];
            const double cosine = radialCosine[lane];
            const double now2 = P::mulAdd(sine, c.radialNowSin, cosine * c.radialNowCos);
            const double change2 = P::mulAdd(sine, c.radialChangeSin, cosine * c.radialChangeCos);

            double dx = c.dirX[0] * now0;
            double dy = c.dirY[0] * now0;
            double vx = c.dirX[0] * change0;
            double vy = c.dirY[0] * change0;
            dx = P::mulAdd(c.dirX[1], now1, dx);
            dy = P::mulAdd(c.dirY[1], now1, dy);
            vx = P::mulAdd(c.dirX[1], change1, vx);
            vy = P::mulAdd(c.dirY[1], change1, vy);
            dx = P::mulAdd(dirX2, now2, dx);
            dy = P::mulAdd(dirY2, now2, dy);
            vx = P::mulAdd(dirX2, change2, vx);
            vy = P::mulAdd(dirY2, change2, vy);

            // Where a bracket's ends round alike, so does every value between
            // them: the low end is float(dx) then.
            const float lowX = static_cast<float>(dx - c.positionMargin);
            const float highX = static_cast<float>(dx + c.positionMargin);
            const float lowY = static_cast<float>(dy - c.positionMargin);
            const float highY = static_cast<float>(dy + c.positionMargin);
            x[j] = restX[j] + share * (lowX + rippleDx[j]);
            y[j] = restY[j] + share * (lowY + rippleDy[j]);

            // Whether the motion shades, when both brackets agree on it.
            const double squared = P::mulAdd(vx, vx, vy * vy);
            const double along = P::mulAdd(vx, s.lightCos, -(vy * s.lightSin));
            // With s = |vx| + |vy|: the speeds' margins move the square by at
            // most 2 s m + 2 m^2, and s^2 is at least the square, whose own
            // rounding 2^-48 of s^2 covers.
            const double speedSum = std::fabs(vx) + std::fabs(vy);
            const double squaredMargin =
                P::mulAdd(speedSum, P::mulAdd(speedSum, 0x1p-48, c.speedMarginTwice), c.squaredMarginFloor);
            const bool fastEnough = squared - squaredMargin >= s.speedCutoff;
            const bool tooSlow = !(squared + squaredMargin >= s.speedCutoff);
            const bool away = along < -c.alongMargin;
            const bool toward = along >= c.alongMargin;
            const bool shades = fastEnough & away;
            // As brightnessByProduct, the bracket widened by the share's own.
            // A motion that does not shade brackets 1 instead, with no margin,
            // which eases as no shading does (the minimum brightness being at
            // most 1); one whose shading is undecided brackets NaN, which
            // never agrees.
            const double unshaded = (tooSlow | toward) ? 0.0 : c.undecided;
            const double k = shades ? along * reciprocal : unshaded;
            const double margin = P::mulAdd(std::fabs(k), 0x1p-40, shades ? c.kMargin : 0.0);
            const float low = static_cast<float>(1.0 + (k - margin));
            const float high = static_cast<float>(1.0 + (k + margin));
            const bool sure = (lowX == highX) & (lowY == highY) & (low == high);
            bright[j] = Easing::ease(low, true, rippleShade[j], previous[j], s);
            unsure[j] = sure ? 0.0f : 1.0f;
        }
        start += length;
    }
    // The lanes past the block's end are not looked at.
    unsigned anyUnsure = 0;
    for (std::size_t j = 0; j < count; ++j)
        anyUnsure |= std::bit_cast<std::uint32_t>(unsure[j]);
    return anyUnsure != 0;
}

// One vertex of the usual surface the tables' way (the per-vertex phases,
// the radial wave's two divisions and the library's sine and cosine past
// the vector one's range, the shading's two divisions): what
// finishTwoWavesAndSwell gives without the history.
void usualVertexByTables(std::size_t j, std::size_t column, std::size_t rowIndex, const UsualSurfaceParts& p,
                         const float* restX, const float* restY, const float* previous, Block& block, float share,
                         const Shading& s)
{
    double now[2];
    double before[2];
    for (std::size_t w = 0; w < 2; ++w) {
        const double columnCos = p.columnCos[w][column];
        const double columnSin = p.columnSin[w][column];
        const double rowCos = p.rowCos[w][rowIndex];
        const double rowSin = p.rowSin[w][rowIndex];
        const double cosS = columnCos * rowCos - columnSin * rowSin;
        const double sinS = columnSin * rowCos + columnCos * rowSin;
        const WaveTime& t = p.time[w];
        now[w] = p.amplitude[w] * (t.sinNow * cosS - t.cosNow * sinS);
        before[w] = p.amplitude[w] * (t.sinBefore * cosS - t.cosBefore * sinS);
    }
    const double ex = p.radialX[column];
    const double ey = p.radialY[rowIndex];
    const double distance = std::sqrt(p.radialXSquared[column] + ey * ey);
    const double alongX = ex / distance;
    const double alongY = ey / distance;
    const double dirX2 = distance > 0.0 ? alongX : 1.0;
    const double dirY2 = distance > 0.0 ? alongY : 0.0;
    const double phase = distance * p.radialWaveNumber;
    double sine;
    double cosine;
    if (std::fabs(phase) < WaterSineCosineDetail::kReducedLimit) {
        waterSineCosineOf(phase, sine, cosine);
    } else {
        sine = std::sin(phase);
        cosine = std::cos(phase);
    }
    const WaveTime& t2 = p.radialTime;
    const double now2 = p.radialAmplitude * (t2.cosNow * cosine + t2.sinNow * sine);
    const double before2 = p.radialAmplitude * (t2.cosBefore * cosine + t2.sinBefore * sine);

    double dx = p.dirX[0] * now[0];
    double dy = p.dirY[0] * now[0];
    double vx = p.dirX[0] * (now[0] - before[0]);
    double vy = p.dirY[0] * (now[0] - before[0]);
    dx += p.dirX[1] * now[1];
    dy += p.dirY[1] * now[1];
    vx += p.dirX[1] * (now[1] - before[1]);
    vy += p.dirY[1] * (now[1] - before[1]);
    dx += dirX2 * now2;
    dy += dirY2 * now2;
    vx += dirX2 * (now2 - before2);
    vy += dirY2 * (now2 - before2);

    block.x()[j] = restX[j] + share * (static_cast<float>(dx) + block.rippleDx()[j]);
    block.y()[j] = restY[j] + share * (static_cast<float>(dy) + block.rippleDy()[j]);
    const double squared = vx * vx + vy * vy;
    const double along = vx * s.lightCos - vy * s.lightSin;
    const double k = along / s.step / s.scale;
    const float lit = k < 0.0 ? static_cast<float>(1.0 + k) : 1.0f;
    const bool shades = (squared >= s.speedCutoff) & (along < 0.0);
    block.brightness()[j] = Easing::ease(lit, shades, block.rippleShade()[j], previous[j], s);
}

// The block's new positions and brightness into the drawn vertices (whose
// texture coordinates stay) and into the brightness kept for the next update.
// With SSE, four vertices at a time: their x, y and brightness turned from
// arrays into vertices by shuffles, eight bytes of each left untouched.
static_assert(sizeof(SDL_Vertex) == 8 * sizeof(float) && offsetof(SDL_Vertex, color) == 2 * sizeof(float) &&
              offsetof(SDL_Vertex, tex_coord) == 6 * sizeof(float));

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WATER_WIDE_STORE 1
// With AVX-512, sixteen vertices at a time: each pair of vertices put
// together in one register by two permutes and a blend and written by one
// store whose mask leaves the texture coordinates alone. Returns how many
// vertices it stored.
__attribute__((target("avx512f"))) std::size_t storeWide(SDL_Vertex* __restrict vertices, std::size_t count,
                                                         const float* __restrict x, const float* __restrict y,
                                                         const float* __restrict brightness)
{
    // Pair 0's lanes: x0 . b0 b0 b0 . . . x1 . b1 b1 b1 from x (0..15) and
    // the brightness (16..31); y0 and y1 into lanes 1 and 9, 1 into 5 and 13.
    const __m512i fromXAndB = _mm512_setr_epi32(0, 0, 16, 16, 16, 0, 0, 0, 1, 1, 17, 17, 17, 1, 1, 1);
    const __m512i fromY = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m512i nextPair = _mm512_set1_epi32(2);
    const __m512 one = _mm512_set1_ps(1.0f);
    constexpr __mmask16 kYLanes = 0x0202;
    constexpr __mmask16 kOneLanes = 0x2020;
    constexpr __mmask16 kWritten = 0x3F3F;
    std::size_t j = 0;
    for (; j + 16 <= count; j += 16) {
        const __m512 xs = _mm512_loadu_ps(x + j);
        const __m512 ys = _mm512_loadu_ps(y + j);
        const __m512 values = _mm512_loadu_ps(brightness + j);
        __m512i pairXAndB = fromXAndB;
        __m512i pairY = fromY;
        auto* out = reinterpret_cast<float*>(vertices + j);
        for (int pair = 0; pair < 8; ++pair) {
            __m512 both = _mm512_permutex2var_ps(xs, pairXAndB, values);
            both = _mm512_mask_permutexvar_ps(both, kYLanes, pairY, ys);
            both = _mm512_mask_mov_ps(both, kOneLanes, one);
            _mm512_mask_storeu_ps(out + 16 * pair, kWritten, both);
            pairXAndB = _mm512_add_epi32(pairXAndB, nextPair);
            pairY = _mm512_add_epi32(pairY, nextPair);
        }
    }
    return j;
}

bool hasWideStore()
{
    static const bool wide = __builtin_cpu_supports("avx512f");
    return wide;
}

// With AVX2, eight vertices at a time, each by one whole store: its x, y
// and brightness put together by shuffles, its texture coordinates read
// back from it and blended in (half the stores of four at a time with SSE,
// which write each vertex in two). Returns how many vertices it stored.
__attribute__((target("avx2"))) std::size_t storeWhole(SDL_Vertex* __restrict vertices, std::size_t count,
                                                       const float* __restrict x, const float* __restrict y,
                                                       const float* __restrict brightness)
{
    const __m256 one = _mm256_set1_ps(1.0f);
    // Lanes 6 and 7 (the texture coordinates) from the vertex as it is.
    constexpr int kTexture = 0xC0;
    std::size_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m256 xs = _mm256_loadu_ps(x + j);
        const __m256 ys = _mm256_loadu_ps(y + j);
        const __m256 values = _mm256_loadu_ps(brightness + j);
        // Per half: x0 y0 x1 y1, x2 y2 x3 y3, b0 1 b1 1, b2 1 b3 1 (vertices
        // 0 to 3 in the low halves, 4 to 7 in the high ones).
        const __m256 xy01 = _mm256_unpacklo_ps(xs, ys);
        const __m256 xy23 = _mm256_unpackhi_ps(xs, ys);
        const __m256 b1_01 = _mm256_unpacklo_ps(values, one);
        const __m256 b1_23 = _mm256_unpackhi_ps(values, one);
        // x y b b of vertices 0 and 4, 1 and 5, 2 and 6, 3 and 7.
        const __m256 head0 = _mm256_shuffle_ps(xy01, b1_01, _MM_SHUFFLE(0, 0, 1, 0));
        const __m256 head1 = _mm256_shuffle_ps(xy01, b1_01, _MM_SHUFFLE(2, 2, 3, 2));
        const __m256 head2 = _mm256_shuffle_ps(xy23, b1_23, _MM_SHUFFLE(0, 0, 1, 0));
        const __m256 head3 = _mm256_shuffle_ps(xy23, b1_23, _MM_SHUFFLE(2, 2, 3, 2));
        // b 1 of the odd vertices moved to the front of their halves.
        const __m256 tail1 = _mm256_shuffle_ps(b1_01, b1_01, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 tail3 = _mm256_shuffle_ps(b1_23, b1_23, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 heads[4] = {head0, head1, head2, head3};
        const __m256 tails[4] = {b1_01, tail1, b1_23, tail3};
        auto* out = reinterpret_cast<float*>(vertices + j);
        for (int k = 0; k < 4; ++k) {
            float* low = out + 8 * k;
            float* high = out + 8 * (k + 4);
            const __m256 lowVertex = _mm256_permute2f128_ps(heads[k], tails[k], 0x20);
            const __m256 highVertex = _mm256_permute2f128_ps(heads[k], tails[k], 0x31);
            _mm256_storeu_ps(low, _mm256_blend_ps(lowVertex, _mm256_loadu_ps(low), kTexture));
            _mm256_storeu_ps(high, _mm256_blend_ps(highVertex, _mm256_loadu_ps(high), kTexture));
        }
    }
    return j;
}

bool hasWholeStore()
{
    static const bool whole = __builtin_cpu_supports("avx2");
    return whole;
}
#endif

void store(SDL_Vertex* __restrict vertices, float* __restrict kept, std::size_t count, const float* __restrict x,
           const float* __restrict y, const float* __restrict brightness)
{
    std::memcpy(kept, brightness, count * sizeof(float));
    std::size_t j = 0;
#if defined(WATER_WIDE_STORE)
    if (hasWideStore())
        j = storeWide(vertices, count, x, y, brightness);
    else if (hasWholeStore())
        j = storeWhole(vertices, count, x, y, brightness);
#endif
#if defined(__SSE2__)
    const __m128 one = _mm_set1_ps(1.0f);
    for (; j + 4 <= count; j += 4) {
        const __m128 xs = _mm_loadu_ps(x + j);
        const __m128 ys = _mm_loadu_ps(y + j);
        const __m128 values = _mm_loadu_ps(brightness + j);
        const __m128 xy01 = _mm_unpacklo_ps(xs, ys);                // x0 y0 x1 y1
        const __m128 xy23 = _mm_unpackhi_ps(xs, ys);                // x2 y2 x3 y3
        const __m128 bb01 = _mm_unpacklo_ps(values, values);        // b0 b0 b1 b1
        const __m128 bb23 = _mm_unpackhi_ps(values, values);        // b2 b2 b3 b3
        const __m128 b1_01 = _mm_unpacklo_ps(values, one);          // b0 1 b1 1
        const __m128 b1_23 = _mm_unpackhi_ps(values, one);          // b2 1 b3 1
        auto* out = reinterpret_cast<float*>(vertices + j);
        _mm_storeu_ps(out, _mm_movelh_ps(xy01, bb01));              // x0 y0 b0 b0
        _mm_storel_pi(reinterpret_cast<__m64*>(out + 4), b1_01);    // b0 1
        _mm_storeu_ps(out + 8, _mm_movehl_ps(bb01, xy01));          // x1 y1 b1 b1
        _mm_storeh_pi(reinterpret_cast<__m64*>(out + 12), b1_01);   // b1 1
        _mm_storeu_ps(out + 16, _mm_movelh_ps(xy23, bb23));
        _mm_storel_pi(reinterpret_cast<__m64*>(out + 20), b1_23);
        _mm_storeu_ps(out + 24, _mm_movehl_ps(bb23, xy23));
        _mm_storeh_pi(reinterpret_cast<__m64*>(out + 28), b1_23);
    }
#endif
    for (; j < count; ++j) {
        const float value = brightness[j];
        vertices[j].position = {x[j], y[j]};
        vertices[j].color = {value, value, value, 1.0f};
    }
}

}  // namespace Kernels

namespace {

Kernels::Sums sumsOf(Block& block)
{
    return {block.dx.data(), block.dy.data(), block.vx.data(), block.vy.data()};
}

}  // namespace

void travellingWaveBefore(std::size_t count, WaterPhaseTables::TravellingRow phase, double amplitude,
                          const WaveTime& time, double* history)
{
    Kernels::travellingBefore(count, phase.cos, phase.sin, amplitude, time, history);
}

void radialWaveBefore(std::size_t count, const WaterPhaseTables::RadialRow& radial, double amplitude,
                      const WaveTime& time, double* history)
{
    Kernels::radialBefore(count, radial.cos, radial.sin, amplitude, time, history);
}

void addTravellingWave(Block& block, std::size_t count, bool first, WaterPhaseTables::TravellingRow phase,
                       double dirX, double dirY, double amplitude, const WaveTime& time, double* history)
{
    Kernels::travelling(sumsOf(block), first, count, phase.cos, phase.sin, dirX, dirY, amplitude, time, history);
}

void addRadialWave(Block& block, std::size_t count, bool first, const WaterPhaseTables::RadialRow& radial,
                   double amplitude, const WaveTime& time, double* history)
{
    Kernels::radial(sumsOf(block), first, count, radial.dirX, radial.dirY, radial.cos, radial.sin, amplitude, time,
                    history);
}

void finishBlock(Block& block, std::size_t count, const float* restX, const float* restY, float share,
                 const Shading& shading, float* brightness, SDL_Vertex* vertices)
{
    const float* previous = brightness;
    Kernels::positions(block.x(), block.y(), count, restX, restY, share, block.dx.data(), block.dy.data(),
                       block.rippleDx(), block.rippleDy());
    const double reciprocal = 1.0 / (shading.step * shading.scale);
    if (Kernels::brightnessByProduct(block.brightness(), count, block.vx.data(), block.vy.data(),
                                     block.rippleShade(), previous, shading, reciprocal))
        Kernels::brightness(block.brightness(), count, block.vx.data(), block.vy.data(),
                            block.rippleShade(), previous, shading);
    Kernels::store(vertices, brightness, count, block.x(), block.y(), block.brightness());
}

bool finishTwoWavesAndSwell(Block& block, std::size_t count, const TwoWavesAndSwell& waves, const float* restX,
                            const float* restY, float share, const Shading& shading, float* brightness,
                            SDL_Vertex* vertices)
{
    const double wave[] = {waves.dirX[0], waves.dirY[0], waves.amplitude[0], waves.dirX[1],
                           waves.dirY[1], waves.amplitude[1], waves.radialAmplitude};
    const double reciprocal = 1.0 / (shading.step * shading.scale);
    if (Kernels::twoWavesAndSwell(block.floats.data(), count, waves.phase[0].cos, waves.phase[0].sin,
                                  waves.phase[1].cos, waves.phase[1].sin, waves.radial.dirX, waves.radial.dirY,
                                  waves.radial.cos, waves.radial.sin, restX, restY, brightness, wave, waves.time[0],
                                  waves.time[1], waves.radialTime, share, shading, reciprocal))
        return false;
    Kernels::store(vertices, brightness, count, block.x(), block.y(), block.brightness());
    return true;
}

void finishUsualSurfaceFromParts(Block& block, std::size_t count, std::size_t firstColumn, std::size_t side,
                                 const UsualSurfaceParts& parts, const float* restX, const float* restY, float share,
                                 const Shading& shading, float* brightness, SDL_Vertex* vertices)
{
    const double amplitudes =
        std::fabs(parts.amplitude[0]) + std::fabs(parts.amplitude[1]) + std::fabs(parts.radialAmplitude);
    const double reciprocal = 1.0 / (shading.step * shading.scale);
    Kernels::PartsConstants constants{};
    for (std::size_t w = 0; w < 2; ++w) {
        constants.dirX[w] = parts.dirX[w];
        constants.dirY[w] = parts.dirY[w];
    }
    constants.radialWaveNumber = parts.radialWaveNumber;
    const WaveTime& t2 = parts.radialTime;
    constants.radialNowCos = parts.radialAmplitude * t2.cosNow;
    constants.radialNowSin = parts.radialAmplitude * t2.sinNow;
    constants.radialChangeCos = constants.radialNowCos - parts.radialAmplitude * t2.cosBefore;
    constants.radialChangeSin = constants.radialNowSin - parts.radialAmplitude * t2.sinBefore;
    constants.positionMargin = amplitudes * Kernels::kPositionMarginPerAmplitude;
    constants.speedMargin = amplitudes * Kernels::kSpeedMarginPerAmplitude;
    constants.alongMargin = amplitudes * Kernels::kAlongMarginPerAmplitude;
    constants.speedMarginTwice = constants.speedMargin * 2.0;
    constants.squaredMarginFloor = constants.speedMargin * constants.speedMargin * 2.0 + 0x1p-1000;
    constants.kMargin = constants.alongMargin * reciprocal * 2.0 + 0x1p-1000;
    constants.undecided = std::numeric_limits<double>::quiet_NaN();

    std::vector<UsualRowParts>& rows = block.rowParts;
    const std::size_t rowCount = (firstColumn + count + side - 1) / side;
    rows.resize(rowCount);
    for (std::size_t row = 0; row < rowCount; ++row) {
        UsualRowParts& rowParts = rows[row];
        for (std::size_t w = 0; w < 2; ++w) {
            const double rowCos = parts.rowCos[w][row];
            const double rowSin = parts.rowSin[w][row];
            const WaveTime& t = parts.time[w];
            const double a = parts.amplitude[w];
            rowParts.nowCos[w] = a * (t.sinNow * rowCos - t.cosNow * rowSin);
            rowParts.nowSin[w] = a * (t.sinNow * rowSin + t.cosNow * rowCos);
            rowParts.changeCos[w] = rowParts.nowCos[w] - a * (t.sinBefore * rowCos - t.cosBefore * rowSin);
            rowParts.changeSin[w] = rowParts.nowSin[w] - a * (t.sinBefore * rowSin + t.cosBefore * rowCos);
        }
        rowParts.radialY = parts.radialY[row];
        rowParts.radialYSquared = rowParts.radialY * rowParts.radialY;
    }
    // The loop lights a motion that does not shade by 1, which eases the
    // same only while the minimum brightness is at most 1 (as the settings
    // keep it): otherwise every vertex the tables' way.
    const bool all = !(shading.minBrightness <= 1.0f);
    const bool anyUnsure = all || runWaterVectorLoop<Kernels::UsualFromParts>(
        count, firstColumn, side, parts.columnCos[0], parts.columnSin[0], parts.columnCos[1], parts.columnSin[1],
        parts.radialX, parts.radialXSquared, restX, restY, brightness, block.rippleDx(), block.rippleDy(),
        block.rippleShade(), block.x(), block.y(), block.brightness(), block.unsure(), rows.data(), constants, share,
        shading, reciprocal);
    if (anyUnsure) {
        // Few are unsure: looked for eight at a time.
        const float* unsure = block.unsure();
        for (std::size_t group = 0; group < count; group += 8) {
            const std::size_t end = std::min(group + 8, count);
            std::uint32_t any = all ? 1u : 0u;
            for (std::size_t j = group; j < end; ++j)
                any |= std::bit_cast<std::uint32_t>(unsure[j]);
            if (any == 0)
                continue;
            for (std::size_t j = group; j < end; ++j) {
                if (all || unsure[j] != 0.0f)
                    Kernels::usualVertexByTables(j, (firstColumn + j) % side, (firstColumn + j) / side, parts,
                                                 restX, restY, brightness, block, share, shading);
            }
        }
    }
    Kernels::store(vertices, brightness, count, block.x(), block.y(), block.brightness());
}

}  // namespace WaterVertexRows
