#include "actors/ObjectManager.h"

#include "actors/objects/Object.h"

ObjectManager::ObjectManager()
{
    setPriority(kPriority);
}

void ObjectManager::drawObject(const std::shared_ptr<Object>& object, TileCoord viewTile, PointI viewPixel,
                               std::int32_t colourMode, PointF viewOffset)
{
    if (object)
        object->drawInWorld(viewTile, viewPixel, colourMode, viewOffset);
}

bool ObjectManager::drawHighlight(TileCoord, PointI, PointF)
{
    return false;
}

std::vector<std::shared_ptr<Object>> ObjectManager::takeBodiesWithin(TileCoord, std::int32_t)
{
    return {};
}

std::shared_ptr<Object> ObjectManager::addObjectFromFile(const std::string&, std::int32_t, std::int32_t, std::int32_t,
                                                         PointF)
{
    return nullptr;
}
