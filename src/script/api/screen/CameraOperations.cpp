// Scripted camera moves, placing the view and handing it back to the player.
// The camera carries the moves out; these only find it.
#include "script/api/screen/ScreenOperations.h"

#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/LiveWorldSteps.h"
#include "world/camera/Camera.h"

#include <memory>

// Each call looks the camera up afresh and forwards the script's numbers unchanged, so no range is
// checked here and a missing camera drops the call silently. Centring differs: it hands on the
// whole world instead of a camera.
void ScreenOperations::moveScreen(LiveWorld& world, std::int32_t direction, std::int32_t distance,
                                  std::optional<std::int32_t> speed)
{
    // An absent speed stays absent instead of becoming a default, so the camera can tell "none
    // given" from 0.
    if (const std::shared_ptr<Camera>& camera = world.camera())
        camera->moveScreen(direction, distance, speed);
}

void ScreenOperations::moveScreenTo(LiveWorld& world, std::int32_t x, std::int32_t y, std::int32_t speed)
{
    // Negative coordinates must pass through: clamping -1 to 0 would turn "keep this column" into
    // tile 0.
    if (const std::shared_ptr<Camera>& camera = world.camera())
        camera->moveScreenTo(x, y, speed);
}

void ScreenOperations::setMapPos(LiveWorld& world, std::int32_t x, std::int32_t y)
{
    if (const std::shared_ptr<Camera>& camera = world.camera())
        camera->placeAtTile(x, y);
}

void ScreenOperations::centerCamera(LiveWorld& world, bool snap)
{
    centerCameraOnControlled(world, snap);
}

void ScreenOperations::disableMapScroll(LiveWorld& world)
{
    if (const std::shared_ptr<Camera>& camera = world.camera())
        camera->disableMapScroll();
}

void ScreenOperations::enableMapScroll(LiveWorld& world)
{
    if (const std::shared_ptr<Camera>& camera = world.camera())
        camera->enableMapScroll();
}
