// Compiled without errno and floating-point trap bookkeeping (see
// src/CMakeLists.txt): the loops' square roots and selects vectorise only so.
// Neither changes a value.
#include "world/water/WaterVertexRows.h"

#include "world/water/WaterVectorClones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WaterVertexRows {

void Row::resize(std::size_t count)
{
    for (std::vector<double>* sums : {&dx, &dy, &vx, &vy})
        sums->resize(count);
    for (std::vector<float>* values : {&rippleDx, &rippleDy, &rippleShade, &restX, &brightness, &x, &y})
        values->resize(count);
}

void Row::clearWaves()
{
    std::fill(dx.begin(), dx.end(), 0.0);
    std::fill(dy.begin(), dy.end(), 0.0);
    std::fill(vx.begin(), vx.end(), 0.0);
    std::fill(vy.begin(), vy.end(), 0.0);
}

void Row::clearRipples()
{
    std::fill(rippleDx.begin(), rippleDx.end(), 0.0f);
    std::fill(rippleDy.begin(), rippleDy.end(), 0.0f);
    std::fill(rippleShade.begin(), rippleShade.end(), 1.0f);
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
void positions(float* __restrict x, float* __restrict y, std::size_t count, const float* __restrict restX, float restY,
               float share, const double* __restrict dx, const double* __restrict dy,
               const float* __restrict rippleDx, const float* __restrict rippleDy)
{
    for (std::size_t j = 0; j < count; ++j) {
        x[j] = restX[j] + share * (static_cast<float>(dx[j]) + rippleDx[j]);
        y[j] = restY + share * (static_cast<float>(dy[j]) + rippleDy[j]);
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
// rounding boundary of floats. Brackets each vertex's k and returns true
// when the bracket of a shaded vertex spans such a boundary; its caller then
// takes the row again by the divisions. (While along < 0 the quotient is
// never above 0, and 1 + k rounds to 1.0f wherever it is not below.)
WATER_VECTOR_CLONES
bool brightnessByProduct(float* __restrict brightness, std::size_t count, const double* __restrict vx,
                         const double* __restrict vy, const float* __restrict rippleShade,
                         const float* __restrict previous, Shading s, double reciprocal)
{
    unsigned unsure = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const double squared = vx[j] * vx[j] + vy[j] * vy[j];
        const double along = vx[j] * s.lightCos - vy[j] * s.lightSin;
        const double k = along * reciprocal;
        const double margin = std::fabs(k) * 0x1p-40 + 0x1p-1000;
        const float low = static_cast<float>(1.0 + (k - margin));
        const float high = static_cast<float>(1.0 + (k + margin));
        const bool shades = (squared >= s.speedCutoff) & (along < 0.0);
        unsure |= static_cast<unsigned>(shades & !(low == high));
        brightness[j] = Easing::ease(low, shades, rippleShade[j], previous[j], s);
    }
    return unsure != 0;
}

}  // namespace Kernels

namespace {

Kernels::Sums sumsOf(Row& row)
{
    return {row.dx.data(), row.dy.data(), row.vx.data(), row.vy.data()};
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

void addTravellingWave(Row& row, bool first, WaterPhaseTables::TravellingRow phase, double dirX, double dirY,
                       double amplitude, const WaveTime& time, double* history)
{
    Kernels::travelling(sumsOf(row), first, row.dx.size(), phase.cos, phase.sin, dirX, dirY, amplitude, time,
                        history);
}

void addRadialWave(Row& row, bool first, const WaterPhaseTables::RadialRow& radial, double amplitude,
                   const WaveTime& time, double* history)
{
    Kernels::radial(sumsOf(row), first, row.dx.size(), radial.dirX, radial.dirY, radial.cos, radial.sin, amplitude,
                    time, history);
}

void finishRow(Row& row, float restY, float share, const Shading& shading, const float* previous)
{
    const std::size_t count = row.x.size();
    Kernels::positions(row.x.data(), row.y.data(), count, row.restX.data(), restY, share, row.dx.data(),
                       row.dy.data(), row.rippleDx.data(), row.rippleDy.data());
    const double reciprocal = 1.0 / (shading.step * shading.scale);
    if (Kernels::brightnessByProduct(row.brightness.data(), count, row.vx.data(), row.vy.data(),
                                     row.rippleShade.data(), previous, shading, reciprocal))
        Kernels::brightness(row.brightness.data(), count, row.vx.data(), row.vy.data(), row.rippleShade.data(),
                            previous, shading);
}

}  // namespace WaterVertexRows
