/*
 * Turns script light levels into the alpha of two covering images, a tinted lighting overlay and a
 * fade mask, both set to 255 minus the light so that 255 leaves the view uncovered. startFade
 * notes the direction and start time, and stepFade derives fadeLevel from the time passed since
 * then. fadeOut and fadeIn also call run() and block until stepFade clears running, while
 * restoreFade starts its fade and returns.
 */
#include "world/weather/Weather.h"

#include "engine/Engine.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <cmath>

namespace {

// Script levels run from 0 (darkest) to 30; anything above means "no
// change". Only the low byte of a level counts.
constexpr std::uint8_t kBrightestLevel = 30;

// The world's profile flag; without a game manager (the title) the overlay
// is not refused.
bool ambientOverlayRefused()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && !world->global()->ambientLumOverlay;
}

}  // namespace

void Weather::setMapTime(std::int32_t value)
{
    timeOfDay = value;
    rebuildLightingOverlay();
}

void Weather::setMainLum(std::int32_t level)
{
    // The cast keeps the low byte, so 256 counts as level 0 and -1 as 255, which gives full light.
    // Level 0 yields luminance 39 and overlay alpha 216; level 30 yields 249 and alpha 6.
    const auto byte = static_cast<std::uint8_t>(level);
    luminance = byte > kBrightestLevel ? 255 : static_cast<std::uint8_t>(byte * 7 + 39);
    if (!lightingOverlay)
        rebuildLightingOverlay();
    else
        engine->setImageAlpha(lightingOverlay, static_cast<std::uint8_t>(255 - luminance));
}

void Weather::setFadeLum(std::int32_t level)
{
    const auto byte = static_cast<std::uint8_t>(level);
    fadeTarget = byte <= kBrightestLevel ? static_cast<std::uint8_t>(byte * 8) : 255;
}

void Weather::rebuildLightingOverlay()
{
    // Dropping the old overlay first means that a refusal or a time outside 0 to 3 leaves none.
    lightingOverlay.reset();
    if (ambientOverlayRefused())
        return;
    struct Tint {
        std::uint8_t red, green, blue;
    };
    // Night, dusk, a yellow afternoon and a purple evening.
    static constexpr Tint kTints[] = {{0, 0, 0}, {0, 0, 30}, {80, 70, 0}, {60, 0, 80}};
    if (timeOfDay < 0 || timeOfDay > 3)
        return;
    const Tint& tint = kTints[timeOfDay];
    const auto alpha = static_cast<std::uint8_t>(255 - luminance);
    lightingOverlay = engine->createMask(tint.red, tint.green, tint.blue, alpha);
    engine->setImageAlpha(lightingOverlay, alpha);
}

// ---- Fades ----

void Weather::startFade(bool in)
{
    fadeActive = true;
    fadingIn = in;
    fadeStartTime = time();
}

void Weather::fadeOut()
{
    if (fadeLevel <= fadeTarget)
        return;
    startFade(false);
    run();
}

void Weather::fadeIn()
{
    if (fadeLevel == 255)
        return;
    startFade(true);
    run();
}

void Weather::restoreFade()
{
    const LiveWorld* world = LiveWorld::current();
    fadeLevel = world && world->global() ? static_cast<std::uint8_t>(world->global()->fadeLum) : 0;
    engine->setImageAlpha(fadeMask, static_cast<std::uint8_t>(255 - fadeLevel));
    if (fadeLevel != 255)
        startFade(true);
}

void Weather::stepFade()
{
    if (!fadeActive)
        return;
    const std::uint64_t elapsed = time() - fadeStartTime;
    const std::uint8_t target = fadeTarget;
    // Catching a zero or negative duration here also keeps the divisions below from dividing by
    // zero.
    if (fadeDuration <= 0 || elapsed >= static_cast<std::uint64_t>(fadeDuration)) {
        // Ends a blocking fade's loop without setting a result.
        fadeActive = false;
        running = 0;
        fadeLevel = fadingIn ? 255 : target;
        engine->setImageAlpha(fadeMask, static_cast<std::uint8_t>(255 - fadeLevel));
        return;
    }
    const double duration = fadeDuration;
    const double part = fadingIn ? static_cast<double>(elapsed) / duration
                                 : (duration - static_cast<double>(elapsed)) / duration;
    // With target 55 and a quarter of the time gone, a fade in gives 0.25 * 200 + 55 = 105 and a
    // fade out 0.75 * 200 + 55 = 205.
    fadeLevel = static_cast<std::uint8_t>(std::trunc(part * (255 - target) + target));
    engine->setImageAlpha(fadeMask, static_cast<std::uint8_t>(255 - fadeLevel));
}
