// The scripts' edits of the player's magic list: learning, removing,
// levelling, moving to the bottom bar, clearing, and the level and room
// questions the scripts ask about it.
#include "script/api/magic/MagicOperations.h"

#include "magic/manager/MagicManager.h"
#include "world/LiveWorld.h"

void MagicOperations::learnPlayerMagic(LiveWorld& world, const std::string& file, bool talent)
{
    if (MagicManager* magics = world.magicManager())
        magics->learnMagic(file, true, true, talent);
}

void MagicOperations::removePlayerMagic(LiveWorld& world, const std::string& file)
{
    if (MagicManager* magics = world.magicManager())
        magics->removeMagic(file);
}

void MagicOperations::addPlayerMagicExperience(LiveWorld& world, const std::string& file, std::int32_t amount)
{
    if (MagicManager* magics = world.magicManager())
        magics->addMagicExperience(file, amount);
}

void MagicOperations::setPlayerMagicLevel(LiveWorld& world, const std::string& file, std::int32_t level)
{
    if (MagicManager* magics = world.magicManager())
        magics->setMagicLevel(file, level);
}

std::int32_t MagicOperations::playerMagicLevel(LiveWorld& world, const std::string& file)
{
    MagicManager* magics = world.magicManager();
    const MagicSlot* slot = magics ? magics->findSlotByFile(file) : nullptr;
    return slot ? slot->Level : 0;
}

void MagicOperations::movePlayerMagicToBottomBar(LiveWorld& world, const std::string& file, std::int32_t position)
{
    MagicManager* magics = world.magicManager();
    if (!magics)
        return;
    // The list the swap works on; a hidden magic is not in it.
    const std::int32_t from = MagicManager::indexOfFile(magics->activeSlots, file);
    // The position is checked against the bar before it becomes an index,
    // so no value of it can overflow into one.
    if (from < 0 || position < 1 || position > magics->bottomSlotCount())
        return;
    const std::int32_t to = magics->bottomSlotToIndex(position - 1);
    if (!magics->isBottomIndex(to))
        return;
    magics->swapSlots(from, to);
    magics->refreshMenuForIndex(from);
    magics->refreshMenuForIndex(to);
}

void MagicOperations::clearPlayerMagic(LiveWorld& world)
{
    if (MagicManager* magics = world.magicManager())
        magics->clearAllMagic();
}

bool MagicOperations::hasFreePlayerMagicSlot(LiveWorld& world)
{
    const MagicManager* magics = world.magicManager();
    return magics && magics->findFreeSlotIndex(false) >= 0;
}
