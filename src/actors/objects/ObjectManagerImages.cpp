// The object manager's image cache, shared by the objects that use the same
// sprite, and the membership and removal of single objects.
#include "actors/ObjectManager.h"

#include "actors/objects/Object.h"
#include "engine/Engine.h"
#include "world/sprites/ImageCandidateLoader.h"
#include "world/sprites/ImageCandidates.h"

#include <algorithm>

IMPImagePtr ObjectManager::objectImage(const std::string& imageName)
{
    if (imageName.empty())
        return nullptr;
    if (const auto cached = imageCache_.find(imageName); cached != imageCache_.end())
        return cached->second;
    const ImagePathList candidates =
        buildImageCandidatePaths(imageName, "object", "asf\\object\\", "mpc\\object\\");
    IMPImagePtr image = loadFirstImageResourceCandidate(candidates);
    imageCache_.emplace(imageName, image);
    return image;
}

void ObjectManager::pruneImageCache()
{
    std::erase_if(imageCache_, [](const auto& entry) { return !entry.second || entry.second.use_count() == 1; });
}

void ObjectManager::clearImageCache()
{
    imageCache_.clear();
}

bool ObjectManager::containsObject(const std::shared_ptr<Object>& object) const
{
    return object && std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void ObjectManager::detachObject(const std::shared_ptr<Object>& object)
{
    object->unregisterFromMap();
    if (engine)
        engine->stopSoundChannel(object->soundChannel);
    object->soundChannel = SoundChannel{};
    removeChild(object);
    pruneImageCache();
}

void ObjectManager::removeObject(const std::shared_ptr<Object>& entry)
{
    // A copy: the caller may pass the list's own entry.
    std::shared_ptr<Object> object = entry;
    const auto listed = std::find(objects_.begin(), objects_.end(), object);
    if (!object || listed == objects_.end())
        return;
    objects_.erase(listed);
    detachObject(object);
    // Pruned once more after our own reference goes, so that an object
    // nobody else holds lets go of its images at once.
    object.reset();
    pruneImageCache();
}
