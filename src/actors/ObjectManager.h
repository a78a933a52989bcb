#pragma once

#include "ui/element/Element.h"

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Object;

// The element that owns the live objects of the map. It is a child of the
// game controller; the map's world draw draws the objects. What stands here
// is the part the game manager calls (the Element hooks).
class ObjectManager : public Element {
public:
    static constexpr std::uint8_t kPriority = 82;

    ObjectManager();

    // Draws one object for the map's world draw.
    virtual void drawObject(const std::shared_ptr<Object>& object, TileCoord viewTile, PointI viewPixel,
                            std::int32_t colourMode, PointF viewOffset);
    // Draws the highlight of the first object in list order that carries the
    // highlight mark; false when none carries it.
    virtual bool drawHighlight(TileCoord viewTile, PointI viewPixel, PointF viewOffset);

    // A new object from "ini\obj\" + `fileName`, placed at the tile facing
    // `direction` with the pixel offset and listed; none when it cannot be
    // made. The bare manager makes none.
    virtual std::shared_ptr<Object> addObjectFromFile(const std::string& fileName, std::int32_t tileX,
                                                      std::int32_t tileY, std::int32_t direction, PointF offset);

    // Takes every body (Kind 2) within `radius` single steps of the tile
    // off the list and hands them over in list order; a magic consumes them.
    // The bare manager lists no bodies.
    virtual std::vector<std::shared_ptr<Object>> takeBodiesWithin(TileCoord tile, std::int32_t radius);

    // The live objects in list order.
    const std::vector<std::shared_ptr<Object>>& objects() const { return objects_; }

protected:
    std::vector<std::shared_ptr<Object>> objects_;
};
