#include "game/GameManager.h"

#include "script/api/ScriptAPI.h"

bool GameManager::loadGame(std::int32_t slot)
{
    return scriptAPI_ && scriptAPI_->loadGame(slot);
}
