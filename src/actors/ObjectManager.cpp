#include "actors/ObjectManager.h"

#include "actors/Object.h"

ObjectManager::ObjectManager()
{
    setPriority(kPriority);
}

void ObjectManager::drawObject(const std::shared_ptr<Object>&, TileCoord, PointI, std::int32_t, PointF) {}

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
