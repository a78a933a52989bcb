// Window pixels to map tiles: the camera's position is the centre of the
// logical screen.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"

TileCoord GameManager::screenToTile(int pixelX, int pixelY) const
{
    if (!camera_)
        return {};
    int width = 0;
    int height = 0;
    Engine::getInstance().getLogicalSize(width, height);
    return pixelToTile(camera_->tile(), {width / 2, height / 2}, PointI{pixelX, pixelY}, camera_->offset());
}
