/*
 * Places screen points in the world for the water by adding the camera's world pixel: screen x 100
 * with the camera at 640 gives 740.
 */
#include "world/map/Map.h"

#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"

PointF Map::cameraWorldPixel()
{
    const LiveWorld* world = LiveWorld::current();
    const Camera* camera = world ? world->camera().get() : nullptr;
    // With no camera the sum leaves screen positions unchanged.
    if (!camera)
        return {};
    const PointI tilePixel = tileToPixelOffsetRounded(camera->tile(), {0, 0}, {0, 0}, {0.0f, 0.0f});
    return {static_cast<float>(tilePixel.x) + camera->offsetX, static_cast<float>(tilePixel.y) + camera->offsetY};
}

void Map::addWaterRipple(float screenX, float screenY)
{
    const PointF camera = cameraWorldPixel();
    water_.addRipple(time(), screenX + camera.x, screenY + camera.y);
}
