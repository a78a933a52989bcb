/*
 * Moves and draws rain and snow as lists of particles whose coordinates are screen pixels.
 * initParticle gives a particle its looks from a randomly drawn size class and a place above the
 * screen; updateParticles moves it by fall, wind and camera scroll, wraps it sideways and sends it
 * back to initParticle once it has left at the bottom. drawParticles then draws the list with one
 * shared image for rain and one for snow. Speeds are pixels per millisecond, and a particle's
 * depth is the share of the camera's movement it follows.
 */
#include "world/weather/Weather.h"

#include "engine/Engine.h"
#include "engine/core/Rect.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using SaturatingConversions::roundHalfAwayToInt32;

namespace {

// What a particle's size class gives it.
struct SizeClass {
    std::int32_t rainThickness;
    std::int32_t rainLengthBase;
    std::int32_t rainLengthRange;  // random 0..this added to the base
    double rainSpeed;              // factor m of the fall and drift speeds
    double rainWindScale;
    double rainAlpha;
    std::int32_t snowSize;
    double snowSpeed;
    double snowWindScale;
    double snowAlpha;
    double depth;  // the same for rain and snow
};

// Small, medium and large: most particles are small and far away, a few
// are large, near and move with the view.
constexpr SizeClass kSizeClasses[] = {
    {1, 2, 3, 0.7, 0.7, 0.95, 2, 0.55, 0.8, 0.42, 0.15},
    {1, 8, 10, 1.0, 1.0, 0.94, 3, 0.9, 1.03, 0.72, 0.38},
    {2, 20, 20, 1.25, 1.25, 0.86, 5, 1.35, 1.35, 1.0, 0.7},
};

const SizeClass& drawSizeClass()
{
    const int r = Engine::getRandomInt(0, 99);
    // Rolls 0 to 44 pick the small class, 45 to 84 the medium and 85 to 99 the large, so about 45,
    // 40 and 15 in a hundred.
    return kSizeClasses[r <= 44 ? 0 : (r <= 84 ? 1 : 2)];
}

int randomUpTo(int high)
{
    return Engine::getRandomInt(0, high);
}

void initSnow(WeatherParticle& particle)
{
    const SizeClass& size = drawSizeClass();
    particle.thickness = size.snowSize;
    particle.length = size.snowSize;
    particle.windScale = static_cast<float>(size.snowWindScale);
    particle.depth = static_cast<float>(size.depth);
    // A small flake gets between 140 * 0.42 and 220 * 0.42, so an alpha of 59 to 92, while a large
    // one gets 140 to 220.
    particle.alpha = std::clamp(roundHalfAwayToInt32((randomUpTo(80) + 140) * size.snowAlpha), 0, 255);
    particle.fallSpeed = static_cast<float>((randomUpTo(40) / 1000.0 + 0.18) * size.snowSpeed);
    // The random part is at most 0.008 against a fixed -0.018, so without wind flakes drift to the
    // left, and nearer ones faster.
    particle.driftSpeed = static_cast<float>(((randomUpTo(16) - 8) / 1000.0 - 0.018) * (0.5 * size.depth + 0.8));
    // A random start anywhere in the circle, 0 to 6.283 radians, keeps the flakes from swaying in
    // step.
    particle.phase = static_cast<float>(randomUpTo(6283) / 1000.0);
    particle.phaseSpeed = static_cast<float>(randomUpTo(8) / 10000.0 + 0.0008);
    particle.swayAmplitude = static_cast<float>((randomUpTo(8) + 4) * (0.65 + size.depth));
    particle.angle = 0.0f;
}

// The tilt of a drop falling at `fall` while drifting at `drift`.
float rainAngle(float drift, float fall)
{
    if (std::fabs(drift) <= 0.0001f && std::fabs(fall) <= 0.0001f)
        return 0.0f;
    // The angle is in radians from the vertical. Drift -0.08 at fall 0.8 gives about 0.1, and the
    // lower bound on fall keeps the tilt within a quarter turn.
    return -std::atan2(drift, std::max(0.0001f, fall));
}

void initRain(WeatherParticle& particle, std::int32_t kind, std::int32_t customSpeed)
{
    const SizeClass& size = drawSizeClass();
    particle.thickness = size.rainThickness;
    particle.length = size.rainLengthBase + randomUpTo(size.rainLengthRange);
    particle.windScale = static_cast<float>(size.rainWindScale);
    particle.depth = static_cast<float>(size.depth);
    // One roll sets both opacity and speed, so within a size class the faster drops are also the
    // more opaque ones. The integer division u / 8 adds 0 to 20 to the 200.
    const int u = randomUpTo(160);
    particle.alpha = std::clamp(roundHalfAwayToInt32((u / 8 + 200) * size.rainAlpha), 0, 255);
    double v = (u - 80) * 0.005;
    if (kind == Weather::kCustom) {
        // Even the slowest custom rain still falls.
        v += customSpeed * 0.04;
        if (v <= 0.3)
            v = 0.3;
    } else {
        // Without a custom speed v lies between 0.4 and 1.2 before the size class scales it.
        v += 0.8;
    }
    particle.fallSpeed = static_cast<float>(v * size.rainSpeed);
    particle.driftSpeed = static_cast<float>(((randomUpTo(30) - 15) / 1000.0 - 0.08) * size.rainSpeed);
    particle.phase = 0.0f;
    particle.phaseSpeed = 0.0f;
    particle.swayAmplitude = 0.0f;
    particle.angle = rainAngle(particle.driftSpeed, particle.fallSpeed);
}

// The camera's movement of the last frame; none without a camera.
PointF lastScroll()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->camera() ? world->camera()->lastScroll : PointF{};
}

}  // namespace

void Weather::initParticle(WeatherParticle& particle, std::int32_t kind, bool full)
{
    // A particle reborn with the same kind keeps its size, speed and alpha and only gets a new
    // place; a changed kind draws everything anew, so no snow values survive into rain.
    if (full || particle.kind != kind) {
        particle.kind = kind;
        if (kind == kSnow)
            initSnow(particle);
        else
            initRain(particle, kind, customSpeed);
    }
    // Births are always above the screen, so nothing pops into view.
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    if (kind == kSnow)
        particle.x = static_cast<float>(randomUpTo(width + snowMargin / 4) - snowMargin / 4);
    else
        particle.x = static_cast<float>(randomUpTo(width + 100) - 50);
    // A full start spreads the particles over more than a screen height above the view, so they
    // arrive bit by bit and not as one sheet. Later births use a shorter band.
    const int drop = full ? randomUpTo(height + 2 * spawnMargin) : randomUpTo(3 * spawnMargin);
    particle.y = static_cast<float>(-spawnMargin - drop);
}

void Weather::updateParticles(std::vector<WeatherParticle>& list, std::int32_t kind)
{
    if (list.empty())
        return;
    const float delta = static_cast<float>(frameDelta());
    const PointF scroll = lastScroll();
    // The view's speed; a frame without time counts as one millisecond.
    const float rateX = std::clamp(delta < 1.0f ? scroll.x : scroll.x / delta, -0.35f, 0.35f);
    const float rateY = std::clamp(delta < 1.0f ? scroll.y : scroll.y / delta, -0.35f, 0.35f);
    // A slow gust that turns about every 25 seconds.
    const float wind = std::sin(static_cast<float>(time() % 25133) * 0.00025f) * 0.018f;
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    for (WeatherParticle& particle : list) {
        const float drift = wind * particle.windScale + particle.driftSpeed;
        const float depth = std::clamp(particle.depth, 0.0f, 1.0f);
        if (kind == kSnow) {
            const float phase = particle.phase + particle.phaseSpeed * delta;
            // Adding the change of the sine makes x follow the whole sway without storing a centre
            // line. It needs the old phase, so particle.phase may be overwritten only afterwards.
            const float sway = (std::sin(phase) - std::sin(particle.phase)) * std::max(particle.swayAmplitude, 0.0f);
            particle.phase = std::fmod(phase, 2.0f * std::numbers::pi_v<float>);
            particle.x = particle.x + drift * delta - depth * scroll.x + sway;
        } else {
            particle.x = particle.x + drift * delta - depth * scroll.x;
            // The streak tilts by the drop's speed relative to the moving view, so a sideways
            // scroll slants the rain. The fall is held at 0.1 or more below, so a view moving down
            // faster than the drop does not flip the streak.
            const float fall = particle.fallSpeed - rateY * particle.depth;
            const float side = drift - rateX * particle.depth;
            if (std::fabs(side) <= 0.0001f && std::fabs(fall) <= 0.0001f)
                particle.angle = 0.0f;
            else
                particle.angle = -std::atan2(side, fall < 0.1f ? 0.1f : std::max(0.0001f, fall));
        }
        particle.y = particle.y + particle.fallSpeed * delta - depth * scroll.y;
        const float left = -50.0f;
        const float span = static_cast<float>(width) + 100.0f;
        if (particle.x < left || particle.x > static_cast<float>(width) + 50.0f) {
            // The strip reaches 50 pixels past both sides. With width 800, x = -60 gives fmod(-10,
            // 900) = -10, then 890, and lands at 840. The added span is needed because fmod keeps
            // the sign of its first argument.
            float wrapped = std::fmod(particle.x + 50.0f, span);
            if (wrapped < 0.0f)
                wrapped += span;
            particle.x = wrapped - 50.0f;
        }
        // The kind normally matches, so this rebirth changes just the position.
        if (particle.y > static_cast<float>(height + spawnMargin))
            initParticle(particle, kind, false);
    }
}

void Weather::drawParticles(const std::vector<WeatherParticle>& list)
{
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    for (const WeatherParticle& particle : list) {
        if (particle.kind == kNone)
            continue;
        if (particle.kind == kSnow) {
            const int size = std::max(particle.length, 1);
            engine->setImageAlpha(snowImage, static_cast<std::uint8_t>(std::clamp(particle.alpha, 0, 255)));
            // x and y are the centre of the flake, so half the size comes off on both axes.
            const Rect box{roundHalfAwayToInt32(particle.x) - size / 2, roundHalfAwayToInt32(particle.y) - size / 2,
                           size, size};
            engine->renderCopyRotated(snowImage, nullptr, &box, nullptr, 0.0f);
            continue;
        }
        // Drops fade in over their first 60 pixels on the screen.
        const int length = std::max(particle.length, 1);
        // A drop of length 20 is invisible at y = -20, half faded in at y = 10 and at its full
        // alpha from y = 40.
        const double entered = std::clamp((length + static_cast<double>(particle.y)) / 60.0, 0.0, 1.0);
        const int alpha = roundHalfAwayToInt32(entered * particle.alpha);
        if (alpha <= 0 || particle.y >= static_cast<float>(height + length))
            continue;
        const int thickness = std::max(particle.thickness, 1);
        engine->setImageAlpha(rainImage, static_cast<std::uint8_t>(std::min(alpha, 255)));
        const Rect box{roundHalfAwayToInt32(particle.x) - thickness / 2, roundHalfAwayToInt32(particle.y) - length / 2,
                       thickness, length};
        engine->renderCopyRotated(rainImage, nullptr, &box, nullptr, particle.angle);
    }
    // Both images are shared by all particles, so the alpha of the last one drawn must not stay on
    // them.
    engine->setImageAlpha(rainImage, 255);
    engine->setImageAlpha(snowImage, 176);
}
