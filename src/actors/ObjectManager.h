#pragma once

#include "engine/sprites/IMPImage.h"
#include "ui/element/Element.h"

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Object;
class PreparedObjectList;

// The element that owns the live objects of the map. It is a child of the
// game controller; the map's world draw draws the objects. What stands here
// is the part the game manager calls (the Element hooks).
class ObjectManager : public Element {
public:
    static constexpr std::uint8_t kPriority = 82;

    // The most objects the list takes.
    static constexpr std::size_t kMaxObjects = 4096;
    // The largest object file read.
    static constexpr std::int32_t kObjectFileReadLimit = 16 * 1024 * 1024;

    ObjectManager();
    ~ObjectManager() override;

    // Draws one object for the map's world draw.
    virtual void drawObject(const std::shared_ptr<Object>& object, TileCoord viewTile, PointI viewPixel,
                            std::int32_t colourMode, PointF viewOffset);
    // Draws the first hovered object in list order once more over walls;
    // false when none is hovered.
    virtual bool drawHoverHighlight(TileCoord viewTile, PointI viewPixel, PointF viewOffset);

    // ---- Listing, finding and removing (objects/ObjectManagerList.cpp) ----
    // A new object from "ini\obj\" + `fileName`, placed at the tile facing
    // `direction` with the pixel offset, listed and registered on its tile;
    // none when it cannot be made or the list is full.
    virtual std::shared_ptr<Object> addObjectFromFile(const std::string& fileName, std::int32_t tileX,
                                                      std::int32_t tileY, std::int32_t direction, PointF offset);

    // Takes every body (Kind 2) within `radius` single steps of the tile
    // off the list and hands them over in list order; a magic consumes them.
    virtual std::vector<std::shared_ptr<Object>> takeBodiesWithin(TileCoord tile, std::int32_t radius);
    // The first object named exactly `name`, in list order.
    std::shared_ptr<Object> findObjectByName(const std::string& objectName) const;
    // The interactive objects within `radius` steps of the tile, in list order.
    std::vector<std::shared_ptr<Object>> interactiveObjectsWithin(TileCoord tile, std::int32_t radius) const;
    // The nearest of those; the earlier one on equal distance.
    std::shared_ptr<Object> nearestInteractiveObjectWithin(TileCoord tile, std::int32_t radius) const;
    void removeObjectsByName(const std::string& objectName);
    void removeBodies();
    // Detaches every object and empties the list; the image cache is kept
    // for the next list unless `releaseCache`.
    void clearObjects(bool releaseCache);
    void clear();
    void freeResource() override;
    void clearHoverFlags();
    std::int64_t hoveredIndex = -1;
    void onEventsDone() override;
    // Objects stand still while a super-mode effect runs.
    bool acceptsChild(const std::shared_ptr<Element>& child) override;
    // Plays the sound objects (objects/ObjectManagerSound.cpp).
    void update() override;

    // ---- Object list files (lists/ObjectListFiles.cpp, lists/ObjectListCommit.cpp) ----
    using BeforeReplace = std::function<void()>;
    using ShouldContinue = std::function<bool()>;
    // The exact read of list bytes handed in: every promised section must
    // be there. Any thread.
    static bool parseExactObjectList(const std::string& path, std::string_view bytes, PreparedObjectList& out);
    // The read by name from the save folder, else the pack's base save:
    // standard (as strict as the exact read) or, with `compatible`, loading
    // the leading contiguous sections. Any thread.
    static bool parseCompatibleObjectList(const std::string& fileName, PreparedObjectList& out, bool compatible);
    // The step after the file read, on NUL-terminated text read from `path`.
    static bool parseObjectListText(const std::string& path, const char* text, PreparedObjectList& out,
                                    bool compatible);
    // Checks a list file without preparing it. Any thread.
    static bool preflightObjectList(const std::string& fileName);
    // Builds the objects of a prepared list and replaces the live list with
    // them; the list's document is taken over. `shouldContinue` may cancel
    // before each object and before the replacement, leaving the live list
    // as it was. Main thread only.
    bool commitPreparedObjectList(PreparedObjectList& prepared, const BeforeReplace& beforeReplace,
                                  const ShouldContinue& shouldContinue);
    virtual bool loadObjectList(const std::string& fileName, const BeforeReplace& beforeReplace = {},
                                const ShouldContinue& shouldContinue = {}, bool compatible = false);
    bool loadExactObjectListFromBytes(const std::string& path, std::string_view bytes,
                                      const BeforeReplace& beforeReplace, const ShouldContinue& shouldContinue);
    // Writes the live objects into the save folder; true without writing
    // for an empty name.
    virtual bool saveObjectList(const std::string& fileName);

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
    // Appends the object, makes it a child and registers it on its tile.
    void listObject(const std::shared_ptr<Object>& object);
    // Takes the object out of the map's index, silences it and detaches the
    // element; the caller erases the list entry.
    void detachObject(const std::shared_ptr<Object>& object);

    std::vector<std::shared_ptr<Object>> objects_;
    ImageCache imageCache_;
};
