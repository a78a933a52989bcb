#include "world/map/MapTileSets.h"

#include "engine/sprites/IMPImageFiles.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <unordered_map>

std::string mapTileSetPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (path.size() > 1 && path.back() != '/' && path.back() != '\\')
        path += '\\';
    path += name;
    return toLowerCopy(path);
}

MapMpcPtr loadMapTileSets(const MapDataPtr& mapData, std::string_view fallbackFolder, const MapKeepGoing& keepGoing)
{
    if (!mapData)
        return nullptr;
    const std::string_view folder = mapData->mpcFolder.empty() ? fallbackFolder : mapData->mpcFolder;
    auto tileSets = std::make_shared<MapMpc>();
    // Local to this load: a later load sees changed files.
    std::unordered_map<std::string, IMPImagePtr> loaded;
    for (std::size_t i = 0; i < mapData->mpcRecords.size(); ++i) {
        if (keepGoing && !keepGoing())
            return nullptr;
        const std::string& name = mapData->mpcRecords[i].name;
        if (name.empty())
            continue;
        // The sanitised path has "/" separators only, so it is also the
        // cache key; a path the rules refuse (a ".." segment, a drive, bad
        // text) is never read.
        std::string path = mapTileSetPath(folder, name);
        if (!sanitizeRelativePath(path))
            continue;
        auto [entry, isNew] = loaded.try_emplace(path);
        if (isNew)
            entry->second = IMP::createIMPImage(path, false);
        tileSets->slots[i] = entry->second;
    }
    return tileSets;
}
