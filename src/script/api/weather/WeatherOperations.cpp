// Snow and rain as the scripts switch them. The world state keeps them for
// a save; the weather shows them.
#include "script/api/interface/InterfaceOperations.h"

#include "engine/Engine.h"
#include "script/api/weather/WeatherOperations.h"
#include "world/LiveWorld.h"
#include "world/LiveWorldSteps.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

void InterfaceOperations::showSnow(LiveWorld& world, bool on)
{
    // The state and the weather are checked separately, so the switch is still kept for a save
    // when no weather exists.
    if (Global* state = world.global())
        state->snowShow = on;
    if (const auto& weather = world.weather())
        weather->showSnow(on);
}

void InterfaceOperations::showRandomSnow(LiveWorld& world)
{
    // The draw is 0, 1 or 2: 1 and 2 switch snow on, 0 switches it off, even if it was already
    // falling.
    showSnow(world, Engine::getRandomInt(0, 2) != 0);
}

void InterfaceOperations::beginRain(LiveWorld& world, const std::string& name)
{
    if (Global* state = world.global()) {
        state->rainShow = true;
        state->rainFile = name;
    }
    if (const auto& weather = world.weather())
        weather->setWeather(Weather::kCustom, name);
}

void InterfaceOperations::showRain(LiveWorld& world, bool on)
{
    if (Global* state = world.global()) {
        state->rainShow = on;
        // Cleared for on and off alike, so a file name left by beginRain does not stay in the
        // state beside the thunderstorm or the stopped rain.
        state->rainFile.clear();
    }
    if (const auto& weather = world.weather())
        weather->setWeather(on ? Weather::kThunderstorm : Weather::kNone, std::string());
}

void WeatherOperations::endRain(LiveWorld& world)
{
    stopScriptedRain(world);
}
