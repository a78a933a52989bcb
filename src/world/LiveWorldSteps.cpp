/*
 * Both steps work on the parts the world has at the moment and pass over absent ones without an
 * error.
 */
#include "world/LiveWorldSteps.h"

#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

#include <memory>
#include <string>

void stopScriptedRain(LiveWorld& world)
{
    // State and weather are tested separately, so a missing one does not keep the other from being
    // reset.
    if (Global* state = world.global()) {
        state->rainShow = false;
        state->rainFile.clear();
    }
    if (const auto& weather = world.weather())
        weather->setWeather(Weather::kNone, std::string());
}

void centerCameraOnControlled(LiveWorld& world, bool snap)
{
    const std::shared_ptr<Camera>& camera = world.camera();
    if (!camera)
        return;
    // Stays empty without a player; the camera is still called.
    std::shared_ptr<GameElement> controlled;
    if (const std::shared_ptr<Player>& player = world.player())
        controlled = player->controlledNpc();
    camera->centerOnControlled(controlled, snap);
}
