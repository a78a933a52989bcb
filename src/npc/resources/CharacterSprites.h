#pragma once

#include "engine/sprites/IMPImage.h"

#include <string>

class NPCManager;

// The character sprites of the action records come from the NPC manager's
// image cache, so characters of one look share each image.

// The live world's NPC manager, or null when there is no game or no
// manager: the records then hold no images.
NPCManager* characterSpriteCache();

// A sprite by bare file name from the character folders. Empty for an
// empty name, a miss, or a name that is not a plain pack path (names come
// from pack data and scripts).
IMPImagePtr loadCharacterSprite(NPCManager& cache, const std::string& name);

// A sprite by exact pack path; empty on a miss or a refused path.
IMPImagePtr loadSpriteByPath(NPCManager& cache, const std::string& path);
