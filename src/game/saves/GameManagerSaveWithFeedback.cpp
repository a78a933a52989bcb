/*
 * Forwards the save to worldLoading_; without one, it clears any given reason and fails.
 */
#include "game/GameManager.h"

#include "loading/WorldLoading.h"

bool GameManager::saveGameWithFeedback(std::int32_t slot, std::string* reason)
{
    if (worldLoading_)
        return worldLoading_->saveGameWithFeedback(slot, reason);
    if (reason)
        reason->clear();
    return false;
}
