/*
 * Fetches character images through the live world's NPC manager, turning away unusable names
 * before they reach its cache.
 */
#include "npc/resources/CharacterSprites.h"

#include "actors/NPCManager.h"
#include "platform/routing/ResourcePath.h"
#include "world/LiveWorld.h"

NPCManager* characterSpriteCache()
{
    // The returned pointer owns nothing, so use it at once rather than store it.
    const LiveWorld* world = LiveWorld::current();
    return world ? world->npcManager().get() : nullptr;
}

IMPImagePtr loadCharacterSprite(NPCManager& cache, const std::string& name)
{
    if (name.empty() || !isNormalizedRelativeResourcePath(name))
        return {};
    return cache.loadCharacterImage(name);
}

IMPImagePtr loadSpriteByPath(NPCManager& cache, const std::string& path)
{
    if (path.empty() || !isNormalizedRelativeResourcePath(path))
        return {};
    return cache.loadImageByPath(path);
}
