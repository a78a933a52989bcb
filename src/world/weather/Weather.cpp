/*
 * Keeps two particle lists, one for the current weather kind and one for snow, so snow can fall
 * along with another kind. setWeather and showSnow refill the lists, updates move the particles
 * and advance the flash, and draw lays particles, tint, flash and fade mask over the world in that
 * order. The flash runs on element time, with flashOn and its time stamps passed between
 * startFlash and updateFlash. Without a live world just the fade step and fade mask run.
 */
#include "world/weather/Weather.h"

#include "engine/Engine.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <string>
#include <vector>

Weather::Weather()
{
    name = "Weather";
    setPriority(kPriority);
    fadeMask = engine->createMask(0, 0, 0, 0);
    rainImage = engine->createStreakImage();
    snowImage = engine->createFlakeImage();
    flashMask = engine->createMask(255, 255, 255, 255);
    lightHalo = engine->createLightSpotImage();
}

Weather::~Weather()
{
    // The rain loop must not outlive the weather that started it.
    resetCustomWeather();
    lightingOverlay.reset();
    lightHalo.reset();
    flashMask.reset();
    snowImage.reset();
    rainImage.reset();
    fadeMask.reset();
}

// ---- Element slots ----

void Weather::update()
{
    if (LiveWorld::current())
        updateWeather();
    stepFade();
}

void Weather::draw()
{
    if (LiveWorld::current())
        drawWeatherLayer();
    if (fadeLevel != 255)
        engine->renderCopyFill(fadeMask);
}

void Weather::drawWeatherLayer()
{
    drawParticles(particles);
    drawParticles(snowParticles);
    const LiveWorld* world = LiveWorld::current();
    // A missing world or global record counts as tint on. The tint is built on first need and
    // kept; while it stays empty, the next draw tries again.
    const bool overlayOn = !world || !world->global() || world->global()->ambientLumOverlay;
    if (overlayOn && !lightingOverlay)
        rebuildLightingOverlay();
    if (lightingOverlay)
        engine->renderCopyFill(lightingOverlay);
    if (flashOn)
        engine->renderCopyFill(flashMask);
}

// ---- Kinds ----

void Weather::setWeather(std::int32_t kind, const std::string& weatherName)
{
    if (kind == kSnow)
        return;
    if (kind == kCustom || weatherKind == kCustom) {
        // The custom weather reloads every time, so an edited file shows
        // at once; leaving it silences its rain loop.
        resetCustomWeather();
        weatherKind = kind;
        flashOn = false;
        if (kind == kCustom)
            loadCustomWeather(weatherName);
    } else {
        // Returning here keeps the falling particles and a storm's running flash timer when the
        // same kind is set twice.
        if (kind == weatherKind)
            return;
        weatherKind = kind;
        flashOn = false;
    }
    if (kind == kThunderstorm) {
        scheduleStormFlash();
        lastFlashTime = time();
    }
    // Comes last because particleCount reads customCount, which loadCustomWeather may just have
    // changed.
    rebuildParticles();
}

void Weather::showSnow(bool on)
{
    if (snowOn == on)
        return;
    snowOn = on;
    const std::int32_t kind = on ? kSnow : kNone;
    snowParticles.assign(static_cast<std::size_t>(particleCount(kind)), WeatherParticle{});
    for (WeatherParticle& particle : snowParticles)
        initParticle(particle, kind, true);
}

void Weather::clear()
{
    // weatherKind is set directly below, without setWeather, so the rain loop has to be stopped
    // here.
    resetCustomWeather();
    weatherKind = kNone;
    snowOn = false;
    particles.clear();
    snowParticles.clear();
    flashOn = false;
    fadeLevel = 255;
}

std::int32_t Weather::particleCount(std::int32_t kind) const
{
    switch (kind) {
    case kLightRain:
        return lightRainCount;
    case kRain:
        return rainCount;
    case kThunderstorm:
        return stormCount;
    case kHeavyRain:
        return heavyRainCount;
    case kCustom:
        return customCount;
    case kSnow:
        return snowCount;
    default:
        return 0;
    }
}

void Weather::rebuildParticles()
{
    const std::int32_t count = particleCount(weatherKind);
    // A negative count would become a huge size in the cast, so it is taken as 0.
    particles.assign(static_cast<std::size_t>(count > 0 ? count : 0), WeatherParticle{});
    for (WeatherParticle& particle : particles)
        initParticle(particle, weatherKind, true);
}

// ---- Weather update and flash ----

void Weather::updateWeather()
{
    updateParticles(particles, weatherKind);
    updateParticles(snowParticles, kSnow);
    updateFlash();
}

void Weather::scheduleStormFlash()
{
    // With the base at 5000 ms, a draw of 0 gives 5000 ms and a draw of 2 gives 5000 + 2 * 5000 =
    // 15000 ms.
    nextFlashDelay = flashBaseDelay + static_cast<std::uint64_t>(Engine::getRandomInt(0, 2)) * flashBaseDelay;
}

void Weather::startFlash()
{
    flashOn = true;
    flashStartTime = time();
    lastFlashTime = flashStartTime;
    // updateFlash returns right after starting a flash, so this alpha holds until the next update
    // works one out from the elapsed time.
    engine->setImageAlpha(flashMask, 120);
}

void Weather::updateFlash()
{
    const std::uint64_t now = time();
    if (!flashOn) {
        if (weatherKind == kThunderstorm && now - lastFlashTime > nextFlashDelay)
            startFlash();
        else if (weatherKind == kCustom)
            playRandomBolt();
        return;
    }
    const std::uint64_t elapsed = now - flashStartTime;
    const std::uint64_t duration = flashDuration;
    if (elapsed > duration) {
        flashOn = false;
        lastFlashTime = now;
        if (weatherKind == kThunderstorm)
            scheduleStormFlash();
        return;
    }
    // The flash brightens over its first third and dies down over the rest.
    const std::uint64_t third = duration / 3;
    const std::uint64_t rest = 2 * duration / 3;
    // A duration under 3 ms makes the first third 0, which would divide by zero below.
    if (third == 0 || rest == 0)
        return;
    std::uint64_t alpha = 0;
    // With 300 ms, third is 100 and rest is 200: alpha is 20 at 0 ms, 90 at 50 ms, 160 at 100 ms,
    // 90 at 200 ms and 20 at 300 ms.
    if (elapsed <= third)
        alpha = 160 - ((third - elapsed) * 140) / third;
    else
        alpha = 160 - ((elapsed - third) * 140) / rest;
    engine->setImageAlpha(flashMask, static_cast<std::uint8_t>(alpha & 0xFF));
}
