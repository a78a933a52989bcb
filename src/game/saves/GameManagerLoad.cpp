/*
 * Loading a slot is forwarded to worldLoading_; without one it fails.
 */
#include "game/GameManager.h"

#include "loading/WorldLoading.h"

bool GameManager::loadGame(std::int32_t slot)
{
    return worldLoading_ && worldLoading_->loadGame(slot);
}
