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
    if (width_ <= 0 || height_ <= 0 || vertices_.empty() || vertices_.size() != baseVertices_.size() ||
        vertices_.size() != previousVertices_.size())
        return;
    const std::uint64_t before = std::min(time, lastTime_);
    const double seconds = static_cast<double>(time) / 1000.0;
    const double secondsBefore = static_cast<double>(before) / 1000.0;
    const std::uint64_t stepMs = time - before;
    const float step = static_cast<float>(stepMs) / 1000.0f;

    std::erase_if(ripples_, [time](const WaterRipple& ripple) { return !isRippleLive(ripple, time); });
    std::vector<RippleRecord> screenRipples;
    screenRipples.reserve(ripples_.size());
    for (const WaterRipple& ripple : ripples_)
        screenRipples.push_back({(ripple.x - camera.x) / static_cast<float>(width_),
                                 (ripple.y - camera.y) / static_cast<float>(height_), ripple.start, ripple.lifetime});

    const auto side = static_cast<std::size_t>(meshGrid_) + 1;
    const float floor = std::min(minBrightness_, kBrightnessFloor);
    for (std::size_t k = 0; k < vertices_.size(); ++k) {
        const SDL_Vertex& base = baseVertices_[k];
        const float bx = base.position.x;
        const float by = base.position.y;
        const double waterX = static_cast<double>(bx) + camera.x;
        const double waterY = static_cast<double>(by) + camera.y;
        const SurfaceMotion motion = waveMotion(waterX, waterY, seconds, secondsBefore);
        const RippleShift ripple =
            sumRipples(width_, height_, height_, time, screenRipples, bx / static_cast<float>(width_),
                       by / static_cast<float>(height_));

        float x = bx + kDisplacementShare * (static_cast<float>(motion.dx) + ripple.dx);
        float y = by + kDisplacementShare * (static_cast<float>(motion.dy) + ripple.dy);
        // The border vertices may only move outward, so no gap opens at the
        // screen's edge.
        const std::size_t row = k / side;
        const std::size_t column = k % side;
        if (column == 0)
            x = std::min(x, 0.0f);
        else if (column == side - 1)
            x = std::max(x, static_cast<float>(width_));
        if (row == 0)
            y = std::min(y, 0.0f);
        else if (row == side - 1)
            y = std::max(y, static_cast<float>(height_));

        const float target = std::min(ripple.shade, motionShade(motion, stepMs, step));
        const float previous = previousVertices_[k].color.r;
        const float eased = previous - step > target ? previous - step : std::min(previous + step, target);
        const float brightness = eased < floor ? floor : std::min(eased, 1.0f);

        SDL_Vertex& vertex = vertices_[k];
        vertex.position = {x, y};
        vertex.color = {brightness, brightness, brightness, 1.0f};
        vertex.tex_coord = base.tex_coord;
        previousVertices_[k] = vertex;
    }
    lastTime_ = time;
}

WaterEffect::SurfaceMotion WaterEffect::waveMotion(double x, double y, double now, double before) const
{
    SurfaceMotion motion;
    for (const WaterWave& wave : waves_) {
        const double s = (x * wave.dirX + y * wave.dirY + wave.phase) * wave.waveNumber;
        motion.add(wave.dirX, wave.dirY, wave.amplitude * std::sin(wave.angularSpeed * now - s),
                   wave.amplitude * std::sin(wave.angularSpeed * before - s));
    }
    for (const WaterRadialWave& wave : radialWaves_) {
        const double ex = x - wave.centreX;
        const double ey = y - wave.centreY;
        const double distance = std::sqrt(ex * ex + ey * ey);
        // At the centre itself the direction is the one atan2(0, 0) gives.
        const double dirX = distance > 0.0 ? ex / distance : 1.0;
        const double dirY = distance > 0.0 ? ey / distance : 0.0;
        const double s = distance * wave.waveNumber;
        motion.add(dirX, dirY, wave.amplitude * std::cos(wave.angularSpeed * now - s),
                   wave.amplitude * std::cos(wave.angularSpeed * before - s));
    }
    return motion;
}

float WaterEffect::motionShade(const SurfaceMotion& motion, std::uint64_t stepMs, float step) const
{
    const double speed = std::sqrt(motion.vx * motion.vx + motion.vy * motion.vy);
    if (stepMs == 0 || !(speed > shadeThreshold_))
        return 1.0f;
    // Surfaces moving away from the light darken with their speed.
    const double facing = std::cos(std::atan2(-motion.vy, motion.vx) - shadeAngle_);
    const double k = facing * speed / step / shadeScale_;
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
