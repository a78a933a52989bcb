#include "game/GameManager.h"

#include "script/api/ScriptAPI.h"

bool GameManager::saveGameWithFeedback(std::int32_t slot, std::string* reason)
{
    if (scriptAPI_)
        return scriptAPI_->saveGameWithFeedback(slot, reason);
    if (reason)
        reason->clear();
    return false;
}
