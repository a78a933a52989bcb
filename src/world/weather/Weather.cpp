#include "world/weather/Weather.h"

// The first cut: the interface with bodies that do nothing yet.

Weather::Weather()
{
    name = "Weather";
    setPriority(kPriority);
}

Weather::~Weather() = default;

void Weather::setWeather(std::int32_t, const std::string&) {}
void Weather::showSnow(bool) {}
void Weather::clear() {}
void Weather::setMapTime(std::int32_t) {}
void Weather::setMainLum(std::int32_t) {}
void Weather::setFadeLum(std::int32_t) {}
void Weather::fadeOut() {}
void Weather::fadeIn() {}
void Weather::restoreFade() {}
void Weather::drawLights() {}
void Weather::update() {}
void Weather::draw() {}
void Weather::updateWeather() {}
void Weather::drawWeatherLayer() {}
void Weather::stepFade() {}
void Weather::rebuildLightingOverlay() {}
void Weather::resetCustomWeather() {}
std::vector<WeatherLight> Weather::collectLights()
{
    return {};
}
void Weather::initParticle(WeatherParticle&, std::int32_t, bool) {}
void Weather::updateParticles(std::vector<WeatherParticle>&, std::int32_t) {}
void Weather::drawParticles(const std::vector<WeatherParticle>&) {}
std::int32_t Weather::particleCount(std::int32_t) const
{
    return 0;
}
void Weather::startFade(bool) {}
void Weather::startFlash() {}
void Weather::updateFlash() {}
void Weather::scheduleStormFlash() {}
void Weather::rebuildParticles() {}
void Weather::loadCustomWeather(const std::string&) {}
void Weather::startRainLoop() {}
void Weather::playRandomBolt() {}
