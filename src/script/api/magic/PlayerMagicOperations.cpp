// The scripts' edits of the player's magic list: learning, removing,
// levelling, moving to the bottom bar, clearing, and the level and room
// questions the scripts ask about it.
#include "script/api/ScriptAPI.h"

#include "magic/manager/MagicManager.h"
#include "world/LiveWorld.h"

void ScriptAPI::learnPlayerMagic(const std::string& file, bool talent)
{
    if (MagicManager* magics = game_->magicManager())
        magics->learnMagic(file, true, true, talent);
}

void ScriptAPI::removePlayerMagic(const std::string& file)
{
    if (MagicManager* magics = game_->magicManager())
        magics->removeMagic(file);
}

void ScriptAPI::addPlayerMagicExperience(const std::string& file, std::int32_t amount)
{
    if (MagicManager* magics = game_->magicManager())
        magics->addMagicExperience(file, amount);
}

void ScriptAPI::setPlayerMagicLevel(const std::string& file, std::int32_t level)
{
    if (MagicManager* magics = game_->magicManager())
        magics->setMagicLevel(file, level);
}

std::int32_t ScriptAPI::playerMagicLevel(const std::string& file) const
{
    MagicManager* magics = game_->magicManager();
    const MagicSlot* slot = magics ? magics->findSlotByFile(file) : nullptr;
    return slot ? slot->Level : 0;
}

void ScriptAPI::movePlayerMagicToBottomBar(const std::string& file, std::int32_t position)
{
    MagicManager* magics = game_->magicManager();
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

void ScriptAPI::clearPlayerMagic()
{
    if (MagicManager* magics = game_->magicManager())
        magics->clearAllMagic();
}

bool ScriptAPI::hasFreePlayerMagicSlot() const
{
    const MagicManager* magics = game_->magicManager();
    return magics && magics->findFreeSlotIndex(false) >= 0;
}
