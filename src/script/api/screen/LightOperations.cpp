// Fades, luminance and the time of day: the world state keeps the script's
// values for a save, the weather shows them.
#include "script/api/ScriptAPI.h"

#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

#include <memory>

void ScriptAPI::fadeIn()
{
    if (const std::shared_ptr<Weather>& weather = game_->weather())
        weather->fadeIn();
}

void ScriptAPI::fadeOut()
{
    if (const std::shared_ptr<Weather>& weather = game_->weather())
        weather->fadeOut();
}

void ScriptAPI::setFadeLum(std::int32_t level)
{
    if (Global* global = game_->global())
        global->fadeLum = level;
    if (const std::shared_ptr<Weather>& weather = game_->weather())
        weather->setFadeLum(level);
}

void ScriptAPI::setMainLum(std::int32_t level)
{
    if (Global* global = game_->global())
        global->mainLum = level;
    if (const std::shared_ptr<Weather>& weather = game_->weather())
        weather->setMainLum(level);
}

void ScriptAPI::setMapTime(std::int32_t time)
{
    if (Global* global = game_->global())
        global->mapTime = time;
    if (const std::shared_ptr<Weather>& weather = game_->weather())
        weather->setMapTime(time);
}
