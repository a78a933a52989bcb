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

void Row::clear()
{
    std::fill(dx.begin(), dx.end(), 0.0);
    std::fill(dy.begin(), dy.end(), 0.0);
    std::fill(vx.begin(), vx.end(), 0.0);
    std::fill(vy.begin(), vy.end(), 0.0);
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

WATER_VECTOR_CLONES
void travelling(double* __restrict dx, double* __restrict dy, double* __restrict vx, double* __restrict vy,
                std::size_t count, const double* __restrict columnCos, const double* __restrict columnSin,
                double rowCos, double rowSin, double dirX, double dirY, double amplitude, WaveTime time)
{
    for (std::size_t j = 0; j < count; ++j) {
        // The phase by the angle-sum rules, the time term taken off it by the
        // angle-difference rules.
        const double cosS = columnCos[j] * rowCos - columnSin[j] * rowSin;
        const double sinS = columnSin[j] * rowCos + columnCos[j] * rowSin;
        const double now = amplitude * (time.sinNow * cosS - time.cosNow * sinS);
        const double before = amplitude * (time.sinBefore * cosS - time.cosBefore * sinS);
        dx[j] += dirX * now;
        dy[j] += dirY * now;
        vx[j] += dirX * (now - before);
        vy[j] += dirY * (now - before);
    }
}

WATER_VECTOR_CLONES
void radial(double* __restrict dx, double* __restrict dy, double* __restrict vx, double* __restrict vy,
            std::size_t count, const double* __restrict dirX, const double* __restrict dirY,
            const double* __restrict phaseCos, const double* __restrict phaseSin, double amplitude, WaveTime time)
{
    for (std::size_t j = 0; j < count; ++j) {
        const double now = amplitude * (time.cosNow * phaseCos[j] + time.sinNow * phaseSin[j]);
        const double before = amplitude * (time.cosBefore * phaseCos[j] + time.sinBefore * phaseSin[j]);
        dx[j] += dirX[j] * now;
        dy[j] += dirY[j] * now;
        vx[j] += dirX[j] * (now - before);
        vy[j] += dirY[j] * (now - before);
    }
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

WATER_VECTOR_CLONES
void brightness(float* __restrict brightness, std::size_t count, const double* __restrict vx,
                const double* __restrict vy, const float* __restrict rippleShade, Shading s)
{
    for (std::size_t j = 0; j < count; ++j) {
        // Surfaces moving away from the light darken with their speed: the
        // cosine between the motion's heading (x, -y) and the light's angle,
        // times the speed, is the motion's share along the light. Only a
        // negative share darkens.
        const double squared = vx[j] * vx[j] + vy[j] * vy[j];
        const double along = vx[j] * s.lightCos - vy[j] * s.lightSin;
        const double k = along / s.step / s.scale;
        const float lit = k < 0.0 ? static_cast<float>(1.0 + k) : 1.0f;
        const float bounded = lit < s.minBrightness ? s.minBrightness : std::min(lit, 1.0f);
        const bool shades = (squared >= s.speedCutoff) & (along < 0.0);
        const float target = std::min(rippleShade[j], shades ? bounded : 1.0f);

        // Eased from the last update's brightness.
        const float previous = brightness[j];
        const float eased =
            previous - s.easeStep > target ? previous - s.easeStep : std::min(previous + s.easeStep, target);
        brightness[j] = eased < s.floor ? s.floor : std::min(eased, 1.0f);
    }
}

}  // namespace Kernels

void addTravellingWave(Row& row, const double* columnCos, const double* columnSin, WaterPhaseTables::Angle rowPhase,
                       double dirX, double dirY, double amplitude, const WaveTime& time)
{
    Kernels::travelling(row.dx.data(), row.dy.data(), row.vx.data(), row.vy.data(), row.dx.size(), columnCos,
                        columnSin, rowPhase.cos, rowPhase.sin, dirX, dirY, amplitude, time);
}

void addRadialWave(Row& row, const WaterPhaseTables::RadialRow& radial, double amplitude, const WaveTime& time)
{
    Kernels::radial(row.dx.data(), row.dy.data(), row.vx.data(), row.vy.data(), row.dx.size(), radial.dirX,
                    radial.dirY, radial.cos, radial.sin, amplitude, time);
}

void finishRow(Row& row, float restY, float share, const Shading& shading)
{
    Kernels::positions(row.x.data(), row.y.data(), row.x.size(), row.restX.data(), restY, share, row.dx.data(),
                       row.dy.data(), row.rippleDx.data(), row.rippleDy.data());
    Kernels::brightness(row.brightness.data(), row.brightness.size(), row.vx.data(), row.vy.data(),
                        row.rippleShade.data(), shading);
}

}  // namespace WaterVertexRows
