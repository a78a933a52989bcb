// Scripted camera moves, placing the view and handing it back to the player.
// The camera carries the moves out; these only find it.
#include "script/api/ScriptAPI.h"

#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/LiveWorldSteps.h"
#include "world/camera/Camera.h"

#include <memory>

void ScriptAPI::moveScreen(std::int32_t direction, std::int32_t distance, std::optional<std::int32_t> speed)
{
    if (const std::shared_ptr<Camera>& camera = game_->camera())
        camera->moveScreen(direction, distance, speed);
}

void ScriptAPI::moveScreenTo(std::int32_t x, std::int32_t y, std::int32_t speed)
{
    if (const std::shared_ptr<Camera>& camera = game_->camera())
        camera->moveScreenTo(x, y, speed);
}

void ScriptAPI::setMapPos(std::int32_t x, std::int32_t y)
{
    if (const std::shared_ptr<Camera>& camera = game_->camera())
        camera->placeAtTile(x, y);
}

void ScriptAPI::centerCamera(bool snap)
{
    centerCameraOnControlled(*game_, snap);
}

void ScriptAPI::disableMapScroll()
{
    if (const std::shared_ptr<Camera>& camera = game_->camera())
        camera->disableMapScroll();
}

void ScriptAPI::enableMapScroll()
{
    if (const std::shared_ptr<Camera>& camera = game_->camera())
        camera->enableMapScroll();
}
