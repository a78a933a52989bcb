// The object manager's list: objects made from single object files, the
// queries of the controller, the magics and the scripts, and the removals.
#include "actors/ObjectManager.h"

#include "actors/objects/Object.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <algorithm>
#include <utility>

// Returns null for an empty name, a full list, an unreadable, oversized or empty file, or text
// that does not parse; only the file and parse failures are logged. On success the list shares
// ownership of the returned object.
std::shared_ptr<Object> ObjectManager::addObjectFromFile(const std::string& fileName, std::int32_t tileX,
                                                         std::int32_t tileY, std::int32_t direction, PointF offset)
{
    if (fileName.empty() || objects_.size() >= kMaxObjects)
        return nullptr;
    const std::string path = "ini\\obj\\" + fileName;
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, kObjectFileReadLimit) || size < 1) {
        logMessage("ObjectManager: object ini missing or too large %s\n", path.c_str());
        return nullptr;
    }
    const INIReader document = INIReader::fromText(buffer.get());
    if (document.parseError() != 0) {
        logMessage("ObjectManager: invalid object ini %s\n", path.c_str());
        return nullptr;
    }
    auto object = std::make_shared<Object>();
    object->loadSection(&document, "Init");
    // The caller's placement wins over the file's.
    object->setTilePosition(tileX, tileY);
    object->direction = direction;
    object->setPixelOffset(offset.x, offset.y);
    // Listing comes last because it enters the object on the map at its current tile, so the
    // placement must be final by then.
    listObject(object);
    return object;
}

// Enters the object in three places: the list, the element children and, if a map is loaded, the
// map's occupancy. detachObject undoes the last two, while taking it off the list is left to its
// callers. The pointer must not be null, as the queries below dereference entries unchecked.
void ObjectManager::listObject(const std::shared_ptr<Object>& object)
{
    objects_.push_back(object);
    addChild(object);
    if (const LiveWorld* world = LiveWorld::current(); world && world->map()) {
        world->map()->occupancy().registerObject(object);
        world->map()->occupancy().moveObject(object.get(), object->tile());
    }
}

// The comparison is exact, and among objects with the same name the one listed first is returned.
std::shared_ptr<Object> ObjectManager::findObjectByName(const std::string& objectName) const
{
    for (const auto& object : objects_) {
        if (object->ObjName == objectName)
            return object;
    }
    return nullptr;
}

// The radius is inclusive, and the result keeps list order rather than being sorted by distance.
std::vector<std::shared_ptr<Object>> ObjectManager::interactiveObjectsWithin(TileCoord tile,
                                                                             std::int32_t radius) const
{
    std::vector<std::shared_ptr<Object>> found;
    for (const auto& object : objects_) {
        if (object->isInteractive() && tileStepDistance(tile, object->tile()) <= radius)
            found.push_back(object);
    }
    return found;
}

std::shared_ptr<Object> ObjectManager::nearestInteractiveObjectWithin(TileCoord tile, std::int32_t radius) const
{
    std::shared_ptr<Object> nearest;
    // This 0 is only a placeholder; the !nearest test below keeps it from being compared before a
    // first object is found.
    std::int32_t nearestDistance = 0;
    for (const auto& object : objects_) {
        if (!object->isInteractive())
            continue;
        const std::int32_t distance = tileStepDistance(tile, object->tile());
        // The strict comparison lets the earlier object win a tie: with distances 3, 2, 2 and
        // radius 5 the second object is returned.
        if (distance <= radius && (!nearest || distance < nearestDistance)) {
            nearest = object;
            nearestDistance = distance;
        }
    }
    return nearest;
}

namespace {

// Splits the list into the kept entries (in order) and the taken ones.
template <typename Predicate>
std::vector<std::shared_ptr<Object>> takeObjectsWhere(std::vector<std::shared_ptr<Object>>& objects,
                                                      Predicate taken)
{
    std::vector<std::shared_ptr<Object>> kept;
    std::vector<std::shared_ptr<Object>> removed;
    for (auto& object : objects)
        (taken(*object) ? removed : kept).push_back(std::move(object));
    // Each pointer has been moved into one of the two vectors, so the old list holds only emptied
    // entries and has to be replaced.
    objects = std::move(kept);
    return removed;
}

}  // namespace

// Hands the bodies over to the caller: they leave the list and the map and lose their sound
// channel, but stay alive with their images as long as the returned pointers are held.
std::vector<std::shared_ptr<Object>> ObjectManager::takeBodiesWithin(TileCoord tile, std::int32_t radius)
{
    // The list is split before anything is detached, so detachObject never runs while the list is
    // being walked.
    auto bodies = takeObjectsWhere(objects_, [&](const Object& object) {
        return object.Kind == ObjectKind::Body && tileStepDistance(tile, object.tile()) <= radius;
    });
    for (const auto& body : bodies)
        detachObject(body);
    return bodies;
}

void ObjectManager::removeObjectsByName(const std::string& objectName)
{
    auto removed = takeObjectsWhere(objects_, [&](const Object& object) { return object.ObjName == objectName; });
    for (const auto& object : removed)
        detachObject(object);
    // detachObject prunes the cache while this vector still holds the objects and thereby their
    // images. An image used by one removed object has a use count of 2 then and 1 after this line,
    // so only the second prune can drop it.
    removed.clear();
    pruneImageCache();
}

void ObjectManager::removeBodies()
{
    auto removed = takeObjectsWhere(objects_, [](const Object& object) { return object.Kind == ObjectKind::Body; });
    for (const auto& object : removed)
        detachObject(object);
    // The objects must go before the last prune, for the same reason as in removeObjectsByName.
    removed.clear();
    pruneImageCache();
}

void ObjectManager::clearObjects(bool releaseCache)
{
    // The cache is out of the way while the list empties, so nothing is
    // pruned from it on the way.
    ImageCache kept = std::move(imageCache_);
    imageCache_.clear();
    std::vector<std::shared_ptr<Object>> removed = std::move(objects_);
    objects_.clear();
    for (const auto& object : removed)
        detachObject(object);
    // Drops whatever children are left besides the listed objects; the hovered index is then
    // reset, as it would refer to a child that is gone.
    removeAllChildren();
    hoveredIndex = -1;
    removed.clear();
    imageCache_.clear();
    // Putting the cache back also restores images that no object uses any more, so objects loaded
    // next can find them without reading files. They last until the next prune. Otherwise `kept`
    // releases them on return.
    if (!releaseCache)
        imageCache_ = std::move(kept);
}

void ObjectManager::clear()
{
    freeResource();
}

void ObjectManager::freeResource()
{
    clearObjects(true);
}
