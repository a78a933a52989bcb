#include "script/api/ScriptAPI.h"

#include "game/GameManager.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

void ScriptAPI::endRain()
{
    if (!game_)
        return;
    // The world state keeps the rain for a save; the weather shows it.
    if (Global* state = game_->global()) {
        state->rainShow = false;
        state->rainFile.clear();
    }
    if (const auto& weather = game_->weather())
        weather->setWeather(0, std::string());
}
