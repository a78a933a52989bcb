// The character image cache: characters that use the same sprite file share
// one decoded image. A miss is remembered as an empty entry, so a missing
// sprite is looked for once, not every time a character asks. The npcres
// files that name the sprites are kept the same way.
#include "actors/NPCManager.h"

#include "npc/resources/NpcResourceFile.h"
#include "platform/ini/INIReader.h"

#include "engine/sprites/IMPImageEditing.h"
#include "engine/sprites/IMPImageFiles.h"
#include "world/sprites/ImageCandidateLoader.h"
#include "world/sprites/ImageCandidates.h"

#include <optional>
#include <utility>

IMPImagePtr NPCManager::loadCharacterImage(const std::string& imageName)
{
    if (imageName.empty())
        return nullptr;
    if (const auto cached = imageCache_.find(imageName); cached != imageCache_.end())
        return cached->second;
    const ImagePathList candidates = buildImageCandidatePaths(
        imageName, "character", "asf\\character\\", "mpc\\character\\", {"asf\\interlude\\", "mpc\\interlude\\"});
    IMPImagePtr image = loadFirstImageResourceCandidate(candidates);
    if (image)
        IMP::trimFrames(image);
    imageCache_.emplace(imageName, image);
    return image;
}

IMPImagePtr NPCManager::loadImageByPath(const std::string& path)
{
    if (path.empty())
        return nullptr;
    if (const auto cached = imageCache_.find(path); cached != imageCache_.end())
        return cached->second;
    IMPImagePtr image = IMP::createIMPImage(path, false);
    if (image)
        IMP::trimFrames(image);
    imageCache_.emplace(path, image);
    return image;
}

void NPCManager::pruneImageCache()
{
    std::erase_if(imageCache_, [](const auto& entry) { return !entry.second || entry.second.use_count() == 1; });
}

void NPCManager::clearImageCache()
{
    imageCache_.clear();
    npcResourceCache_.clear();
}

std::shared_ptr<INIReader> NPCManager::npcResourceDocument(const std::string& fileName)
{
    if (const auto cached = npcResourceCache_.find(fileName); cached != npcResourceCache_.end())
        return cached->second;
    std::optional<INIReader> document = readNpcResourceDocument(fileName);
    std::shared_ptr<INIReader> kept = document ? std::make_shared<INIReader>(std::move(*document)) : nullptr;
    npcResourceCache_.emplace(fileName, kept);
    return kept;
}
