// The per-frame side of the water: capturing the world into the target,
// moving and shading the mesh, drawing the target through it.
#include "world/water/WaterEffect.h"

#include "engine/Engine.h"
#include "engine/ripple/RippleGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Vertices move by this share of the summed waves and ripples.
constexpr float kDisplacementShare = 0.55f;
// Shading never darkens past this, however low the minimum brightness.
constexpr float kBrightnessFloor = 0.88f;

// Whether sqrt(squared) > threshold, taking the square root only when the
// squares are too close to tell.
bool fasterThan(double squared, double threshold)
{
    if (threshold < 0.0)
        return !std::isnan(squared);
    if (threshold == 0.0)
        return squared > 0.0;
    const double bound = threshold * threshold;
    if (squared > bound * (1.0 + 1e-9))
        return true;
    if (squared < bound * (1.0 - 1e-9))
        return false;
    return std::sqrt(squared) > threshold;
}

bool isRippleLive(const WaterRipple& ripple, std::uint64_t time)
{
    return ripple.lifetime != 0 && (time < ripple.start || time - ripple.start < ripple.lifetime);
}

}  // namespace

// The displacement of one point and how far it moved since the last update.
struct WaterEffect::SurfaceMotion {
    double dx = 0.0;
    double dy = 0.0;
    double vx = 0.0;
    double vy = 0.0;

    void add(double dirX, double dirY, double now, double before)
    {
        dx += dirX * now;
        dy += dirY * now;
        vx += dirX * (now - before);
        vy += dirY * (now - before);
    }
};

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

    const float floor = std::min(minBrightness_, kBrightnessFloor);
    for (std::size_t row = 0, k = 0; row < side; ++row) {
        for (std::size_t column = 0; column < side; ++column, ++k) {
            const SDL_Vertex& base = baseVertices_[k];
            const float bx = base.position.x;
            const float by = base.position.y;
            const SurfaceMotion motion = waveMotion(row, column, k);
            const RippleShift ripple = rippleMoments_.empty()
                                           ? RippleShift{}
                                           : sumRipples(height_, rippleMoments_, bx / static_cast<float>(width_),
                                                        by / static_cast<float>(height_));

            float x = bx + kDisplacementShare * (static_cast<float>(motion.dx) + ripple.dx);
            float y = by + kDisplacementShare * (static_cast<float>(motion.dy) + ripple.dy);
            // The border vertices may only move outward, so no gap opens at
            // the screen's edge.
            if (column == 0)
                x = std::min(x, 0.0f);
            else if (column == side - 1)
                x = std::max(x, static_cast<float>(width_));
            if (row == 0)
                y = std::min(y, 0.0f);
            else if (row == side - 1)
                y = std::max(y, static_cast<float>(height_));

            // The vertex still holds the last update's result; its texture
            // coordinates never change.
            SDL_Vertex& vertex = vertices_[k];
            const float target = std::min(ripple.shade, motionShade(motion, stepMs, step));
            const float previous = vertex.color.r;
            const float eased = previous - step > target ? previous - step : std::min(previous + step, target);
            const float brightness = eased < floor ? floor : std::min(eased, 1.0f);
            vertex.position = {x, y};
            vertex.color = {brightness, brightness, brightness, 1.0f};
        }
    }
    lastTime_ = time;
}

void WaterEffect::prepareWaveTimes(double now, double before)
{
    shadeCos_ = std::cos(static_cast<double>(shadeAngle_));
    shadeSin_ = std::sin(static_cast<double>(shadeAngle_));
    waveTimes_.clear();
    for (const WaterWave& wave : waves_)
        waveTimes_.push_back({std::sin(wave.angularSpeed * now), std::cos(wave.angularSpeed * now),
                              std::sin(wave.angularSpeed * before), std::cos(wave.angularSpeed * before)});
    for (const WaterRadialWave& wave : radialWaves_)
        waveTimes_.push_back({std::sin(wave.angularSpeed * now), std::cos(wave.angularSpeed * now),
                              std::sin(wave.angularSpeed * before), std::cos(wave.angularSpeed * before)});
}

WaterEffect::SurfaceMotion WaterEffect::waveMotion(std::size_t row, std::size_t column, std::size_t k) const
{
    // sin(a - s) and cos(a - s) by the angle-difference rules, the phase s
    // itself (column part plus row part for a travelling wave) by the
    // angle-sum rules.
    SurfaceMotion motion;
    std::size_t t = 0;
    for (std::size_t w = 0; w < waves_.size(); ++w, ++t) {
        const WaterWave& wave = waves_[w];
        const WaterPhaseTables::Angle& across = phases_.column(w, column);
        const WaterPhaseTables::Angle& down = phases_.row(w, row);
        const double cosS = across.cos * down.cos - across.sin * down.sin;
        const double sinS = across.sin * down.cos + across.cos * down.sin;
        const WaveTime& at = waveTimes_[t];
        motion.add(wave.dirX, wave.dirY, wave.amplitude * (at.sinNow * cosS - at.cosNow * sinS),
                   wave.amplitude * (at.sinBefore * cosS - at.cosBefore * sinS));
    }
    for (std::size_t w = 0; w < radialWaves_.size(); ++w, ++t) {
        const WaterPhaseTables::RadialPoint& point = phases_.radial(w, k);
        const WaveTime& at = waveTimes_[t];
        const double amplitude = radialWaves_[w].amplitude;
        motion.add(point.dirX, point.dirY,
                   amplitude * (at.cosNow * point.phase.cos + at.sinNow * point.phase.sin),
                   amplitude * (at.cosBefore * point.phase.cos + at.sinBefore * point.phase.sin));
    }
    return motion;
}

float WaterEffect::motionShade(const SurfaceMotion& motion, std::uint64_t stepMs, float step) const
{
    if (stepMs == 0 || !fasterThan(motion.vx * motion.vx + motion.vy * motion.vy, shadeThreshold_))
        return 1.0f;
    // Surfaces moving away from the light darken with their speed: the
    // cosine between the motion's heading (x, -y) and the light's angle,
    // times the speed, is the motion's share along the light.
    // Step and scale are positive: only a negative share darkens.
    const double along = motion.vx * shadeCos_ - motion.vy * shadeSin_;
    if (!(along < 0.0))
        return 1.0f;
    const double k = along / step / shadeScale_;
    const float lit = k < 0.0 ? static_cast<float>(1.0 + k) : 1.0f;
    return lit < minBrightness_ ? minBrightness_ : std::min(lit, 1.0f);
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
