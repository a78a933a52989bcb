// The character's skill tree progress, reloaded with each list read.
#include "MagicManager.h"

bool MagicManager::reloadSkillTree(std::int32_t, std::string* error)
{
    // The progress file and its reader come with the skill tree; until then
    // a list carries no tree, which is what a new character has.
    if (error)
        error->clear();
    return true;
}
