// Snow and rain as the scripts switch them. The world state keeps them for
// a save; the weather shows them.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "world/LiveWorld.h"
#include "world/LiveWorldSteps.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

void ScriptAPI::showSnow(bool on)
{
    if (!game_)
        return;
    if (Global* state = game_->global())
        state->snowShow = on;
    if (const auto& weather = game_->weather())
        weather->showSnow(on);
}

void ScriptAPI::showRandomSnow()
{
    showSnow(Engine::getRandomInt(0, 2) != 0);
}

void ScriptAPI::beginRain(const std::string& name)
{
    if (!game_)
        return;
    if (Global* state = game_->global()) {
        state->rainShow = true;
        state->rainFile = name;
    }
    if (const auto& weather = game_->weather())
        weather->setWeather(Weather::kCustom, name);
}

void ScriptAPI::showRain(bool on)
{
    if (!game_)
        return;
    if (Global* state = game_->global()) {
        state->rainShow = on;
        state->rainFile.clear();
    }
    if (const auto& weather = game_->weather())
        weather->setWeather(on ? Weather::kThunderstorm : Weather::kNone, std::string());
}

void ScriptAPI::endRain()
{
    if (game_)
        stopScriptedRain(*game_);
}
