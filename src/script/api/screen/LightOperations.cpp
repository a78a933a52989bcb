// Fades, luminance and the time of day: the world state keeps the script's
// values for a save, the weather shows them.
#include "script/api/screen/ScreenOperations.h"

#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

#include <memory>

// Fades go to the weather alone and leave the world state untouched. The three setters write one
// unclamped number twice, first to the world state and then to the weather, each behind its own
// null check.
void ScreenOperations::fadeIn(LiveWorld& world)
{
    if (const std::shared_ptr<Weather>& weather = world.weather())
        weather->fadeIn();
}

void ScreenOperations::fadeOut(LiveWorld& world)
{
    if (const std::shared_ptr<Weather>& weather = world.weather())
        weather->fadeOut();
}

void ScreenOperations::setFadeLum(LiveWorld& world, std::int32_t level)
{
    if (Global* global = world.global())
        global->fadeLum = level;
    // Not an early return above: without a world state the weather still gets the level.
    if (const std::shared_ptr<Weather>& weather = world.weather())
        weather->setFadeLum(level);
}

void ScreenOperations::setMainLum(LiveWorld& world, std::int32_t level)
{
    if (Global* global = world.global())
        global->mainLum = level;
    if (const std::shared_ptr<Weather>& weather = world.weather())
        weather->setMainLum(level);
}

void ScreenOperations::setMapTime(LiveWorld& world, std::int32_t time)
{
    // A time of 3 is stored as 3 and passed on as 3; changing one side only would let the saved
    // and shown times differ.
    if (Global* global = world.global())
        global->mapTime = time;
    if (const std::shared_ptr<Weather>& weather = world.weather())
        weather->setMapTime(time);
}
