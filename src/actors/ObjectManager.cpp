/*
 * Sets up and empties the list of live objects, draws single ones on request and tracks hovering.
 * The hover flags sit on the objects: clearHoverFlags resets them, onEventsDone turns the first
 * one set into hoveredIndex, and drawHoverHighlight reads the flags, not the index.
 */
#include "actors/ObjectManager.h"

#include "actors/objects/Object.h"
#include "effects/EffectManager.h"
#include "world/LiveWorld.h"

ObjectManager::ObjectManager()
{
    setPriority(kPriority);
    // The map's world draw draws the objects row by row, not the element pass.
    keepSorted = 0;
    drawable = 0;
}

ObjectManager::~ObjectManager()
{
    clearObjects(true);
}

void ObjectManager::drawObject(const std::shared_ptr<Object>& object, TileCoord viewTile, PointI viewPixel,
                               std::int32_t colourMode, PointF viewOffset)
{
    if (object)
        object->drawInWorld(viewTile, viewPixel, colourMode, viewOffset);
}

bool ObjectManager::drawHoverHighlight(TileCoord viewTile, PointI viewPixel, PointF viewOffset)
{
    for (const auto& object : objects_) {
        if (object->hovered) {
            object->drawHighlight(viewTile, viewPixel, viewOffset);
            return true;
        }
    }
    return false;
}

void ObjectManager::clearHoverFlags()
{
    for (const auto& object : objects_)
        object->hovered = false;
}

void ObjectManager::onEventsDone()
{
    // Reset first, so that a pass without a hovered object leaves -1 and not an index from an
    // earlier pass.
    hoveredIndex = -1;
    for (std::size_t index = 0; index < objects_.size(); ++index) {
        if (objects_[index]->hovered) {
            hoveredIndex = static_cast<std::int64_t>(index);
            return;
        }
    }
}

bool ObjectManager::acceptsChild(const std::shared_ptr<Element>&)
{
    const LiveWorld* world = LiveWorld::current();
    // With no world or effect manager, no super mode can be running.
    if (!world || !world->effectManager())
        return true;
    return !world->effectManager()->isSuperModeActive();
}

