// The per-frame side of the water: capturing the world into the target,
// moving and shading the mesh, drawing the target through it.
#include "world/water/WaterEffect.h"

#include "engine/Engine.h"
#include "engine/ripple/RippleGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Vertices move by this share of the summed waves and ripples.
constexpr float kDisplacementShare = 0.55f;
// Shading never darkens past this, however low the minimum brightness.
constexpr float kBrightnessFloor = 0.88f;

bool isRippleLive(const WaterRipple& ripple, std::uint64_t time)
{
    return ripple.lifetime != 0 && (time < ripple.start || time - ripple.start < ripple.lifetime);
}

}  // namespace

void WaterEffect::endCapture()
{
    Engine::getInstance().restoreRenderTarget(previousTarget_, target_);
    capturing_ = false;
}

void WaterEffect::beginCapture()
{
    if (capturing_)
        endCapture();
    Engine& engine = Engine::getInstance();
    previousTarget_ = engine.getRenderTarget();
    int w = 0;
    int h = 0;
    engine.getLogicalSize(w, h);
    if (!target_ || w != width_ || h != height_)
        rebuildMesh();
    if (!target_)
        return;
    capturing_ = engine.setRenderTarget(target_);
    if (capturing_)
        engine.renderClear(0, 0, 0, 0);
}

void WaterEffect::updateMesh(std::uint64_t time, PointF camera)
{
    if (width_ <= 0 || height_ <= 0 || vertices_.empty() || vertices_.size() != baseVertices_.size())
        return;
    const auto side = static_cast<std::size_t>(meshGrid_) + 1;
    if (!phases_.update(camera, waves_, radialWaves_, baseVertices_, side, width_, height_))
        return;
    const std::uint64_t before = std::min(time, lastTime_);
    const double seconds = static_cast<double>(time) / 1000.0;
    const double secondsBefore = static_cast<double>(before) / 1000.0;
    const std::uint64_t stepMs = time - before;
    const float step = static_cast<float>(stepMs) / 1000.0f;

    std::erase_if(ripples_, [time](const WaterRipple& ripple) { return !isRippleLive(ripple, time); });
    rippleMoments_.clear();
    for (const WaterRipple& ripple : ripples_)
        rippleMoments_.push_back(rippleMoment(width_, height_, height_, time,
                                              {(ripple.x - camera.x) / static_cast<float>(width_),
                                               (ripple.y - camera.y) / static_cast<float>(height_), ripple.start,
                                               ripple.lifetime}));
    prepareWaveTimes(seconds, secondsBefore);

    WaterVertexRows::Shading shading;
    // No time step, no motion to shade by.
    shading.speedCutoff = stepMs == 0 ? std::numeric_limits<double>::quiet_NaN()
                                      : WaterVertexRows::speedCutoff(shadeThreshold_);
    shading.lightCos = std::cos(static_cast<double>(shadeAngle_));
    shading.lightSin = std::sin(static_cast<double>(shadeAngle_));
    shading.step = stepMs == 0 ? 1.0 : static_cast<double>(step);
    shading.scale = shadeScale_;
    shading.minBrightness = minBrightness_;
    shading.floor = std::min(minBrightness_, kBrightnessFloor);
    shading.easeStep = step;

    rowWork_.resize(side);
    for (std::size_t column = 0; column < side; ++column)
        rowWork_.restX[column] = baseVertices_[column].position.x;
    if (waves_.empty() && radialWaves_.empty())
        rowWork_.clearWaves();
    if (rippleMoments_.empty())
        rowWork_.clearRipples();
    const std::size_t waveCount = waves_.size() + radialWaves_.size();
    const bool historyKnown = historyTables_ == phases_.generation() && historyTime_ == before &&
                              waveHistory_.size() == waveCount * side * side;
    waveHistory_.resize(waveCount * side * side);
    for (std::size_t row = 0; row < side; ++row) {
        addWaveMotion(row, historyKnown);
        if (!rippleMoments_.empty())
            addRipples(row);
        finishRow(row, shading);
    }
    historyTables_ = phases_.generation();
    historyTime_ = time;
    lastTime_ = time;
}

void WaterEffect::prepareWaveTimes(double now, double before)
{
    waveTimes_.clear();
    for (const WaterWave& wave : waves_)
        waveTimes_.push_back({std::sin(wave.angularSpeed * now), std::cos(wave.angularSpeed * now),
                              std::sin(wave.angularSpeed * before), std::cos(wave.angularSpeed * before)});
    for (const WaterRadialWave& wave : radialWaves_)
        waveTimes_.push_back({std::sin(wave.angularSpeed * now), std::cos(wave.angularSpeed * now),
                              std::sin(wave.angularSpeed * before), std::cos(wave.angularSpeed * before)});
}

void WaterEffect::addWaveMotion(std::size_t row, bool historyKnown)
{
    const std::size_t side = rowWork_.x.size();
    double* history = waveHistory_.data() + row * side;
    const std::size_t historyStride = side * side;
    std::size_t t = 0;
    for (std::size_t w = 0; w < waves_.size(); ++w, ++t, history += historyStride) {
        const WaterWave& wave = waves_[w];
        const WaterPhaseTables::TravellingRow phase = phases_.travellingRow(w, row);
        if (!historyKnown)
            WaterVertexRows::travellingWaveBefore(side, phase, wave.amplitude, waveTimes_[t], history);
        WaterVertexRows::addTravellingWave(rowWork_, t == 0, phase, wave.dirX, wave.dirY, wave.amplitude,
                                           waveTimes_[t], history);
    }
    for (std::size_t w = 0; w < radialWaves_.size(); ++w, ++t, history += historyStride) {
        const WaterPhaseTables::RadialRow radial = phases_.radialRow(w, row);
        if (!historyKnown)
            WaterVertexRows::radialWaveBefore(side, radial, radialWaves_[w].amplitude, waveTimes_[t], history);
        WaterVertexRows::addRadialWave(rowWork_, t == 0, radial, radialWaves_[w].amplitude, waveTimes_[t],
                                       history);
    }
}

void WaterEffect::addRipples(std::size_t row)
{
    const std::size_t side = rowWork_.x.size();
    const float ny = baseVertices_[row * side].position.y / static_cast<float>(height_);
    for (std::size_t column = 0; column < side; ++column) {
        const float nx = rowWork_.restX[column] / static_cast<float>(width_);
        const RippleShift ripple = sumRipples(height_, rippleMoments_, nx, ny);
        rowWork_.rippleDx[column] = ripple.dx;
        rowWork_.rippleDy[column] = ripple.dy;
        rowWork_.rippleShade[column] = ripple.shade;
    }
}

void WaterEffect::finishRow(std::size_t row, const WaterVertexRows::Shading& shading)
{
    const std::size_t side = rowWork_.x.size();
    SDL_Vertex* vertices = vertices_.data() + row * side;
    float* brightness = brightness_.data() + row * side;
    WaterVertexRows::finishRow(rowWork_, baseVertices_[row * side].position.y, kDisplacementShare, shading,
                               brightness);

    // The border vertices may only move outward, so no gap opens at the
    // screen's edge.
    std::vector<float>& x = rowWork_.x;
    std::vector<float>& y = rowWork_.y;
    x.front() = std::min(x.front(), 0.0f);
    x.back() = std::max(x.back(), static_cast<float>(width_));
    if (row == 0)
        for (float& value : y)
            value = std::min(value, 0.0f);
    else if (row == side - 1)
        for (float& value : y)
            value = std::max(value, static_cast<float>(height_));

    // Texture coordinates never change.
    for (std::size_t column = 0; column < side; ++column) {
        const float value = rowWork_.brightness[column];
        brightness[column] = value;
        vertices[column].position = {x[column], y[column]};
        vertices[column].color = {value, value, value, 1.0f};
    }
}

void WaterEffect::draw(std::uint64_t time, PointF camera)
{
    if (capturing_)
        endCapture();
    updateMesh(time, camera);
    // Without a target the world went straight to the screen; there is
    // nothing captured to show.
    if (!target_ || vertices_.empty())
        return;
    Engine::getInstance().renderGeometry(target_, vertices_, indices_);
}
