#pragma once

#include "engine/sprites/IMPImage.h"
#include "ui/element/Element.h"

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <map>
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

    // ---- The objects' image cache and membership (objects/ObjectManagerImages.cpp) ----
    // Objects that use the same sprite share one decoded image; a miss is
    // cached as an empty image, so a missing sprite is looked for once.
    using ImageCache = std::map<std::string, IMPImagePtr>;
    // The image of a sprite name under "asf\object\" or "mpc\object\",
    // loaded on a miss; none for an empty name.
    IMPImagePtr objectImage(const std::string& imageName);
    // Drops the empty entries and the images no object holds any more.
    void pruneImageCache();
    void clearImageCache();
    const ImageCache& imageCache() const { return imageCache_; }
    // The same object is listed (false for none).
    virtual bool containsObject(const std::shared_ptr<Object>& object) const;
    // Takes a listed object out of the map's index, silences it, detaches it
    // and erases it from the list; nothing for an object not listed.
    virtual void removeObject(const std::shared_ptr<Object>& object);

protected:
    std::vector<std::shared_ptr<Object>> objects_;
    ImageCache imageCache_;
};
