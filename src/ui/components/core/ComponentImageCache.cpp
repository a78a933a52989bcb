/*
 * Maps a resource path to a key, returns the stored picture on a hit, and otherwise decodes the
 * file and keeps the result if there is one.
 */
#include "ui/components/core/ComponentImageCache.h"

#include "engine/sprites/IMPImageFiles.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/RoutingState.h"

ComponentImageCache& ComponentImageCache::instance()
{
    static ComponentImageCache cache;
    return cache;
}

std::string ComponentImageCache::keyFor(std::string_view resourcePath)
{
    std::string key = File::resolveFileSystemPath(resourcePath);
    if (key.empty()) {
        key = File::getCollectionRoot();
        // The newline keeps the two parts apart: root "ab" with path "c" and root "a" with path
        // "bc" get different keys.
        key += '\n';
        key += resourcePath;
    }
    return key;
}

IMPImagePtr ComponentImageCache::load(const std::string& resourcePath)
{
    if (resourcePath.empty())
        return nullptr;
    const std::string key = keyFor(resourcePath);
    if (const auto found = images_.find(key); found != images_.end())
        return found->second;
    // Textures are made when a frame is first drawn, not here.
    IMPImagePtr image = IMP::createIMPImage(resourcePath, false);
    if (image)
        images_.emplace(key, image);
    return image;
}

void ComponentImageCache::purge()
{
    // A count of 1 is the map's own reference; a picture that one component also holds counts 2
    // and stays.
    std::erase_if(images_, [](const auto& entry) { return !entry.second || entry.second.use_count() <= 1; });
}
