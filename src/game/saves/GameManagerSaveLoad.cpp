// Saving and loading a game are the world loading's; the game manager keeps
// their names for the menus and the game.
#include "game/GameManager.h"

#include "loading/WorldLoading.h"

bool GameManager::loadGame(std::int32_t slot)
{
    return worldLoading_ && worldLoading_->loadGame(slot);
}

bool GameManager::saveGame(std::int32_t slot, const std::function<bool()>& shouldContinue, std::string* reason)
{
    if (!worldLoading_) {
        if (reason)
            reason->clear();
        return false;
    }
    return worldLoading_->saveGame(slot, shouldContinue, reason);
}

bool GameManager::saveGameWithFeedback(std::int32_t slot, std::string* reason)
{
    if (worldLoading_)
        return worldLoading_->saveGameWithFeedback(slot, reason);
    if (reason)
        reason->clear();
    return false;
}
