// The memo lines the story scripts add and remove. The memo itself splits
// an entry into lines and tells its window.
#include "script/api/ScriptAPI.h"

#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/state/Memo.h"

#include <string>

namespace MemoOperationParts {

// The text with "#name" as the player is called.
std::string withPlayerName(const LiveWorld& game, const std::string& text)
{
    const Global* state = game.global();
    return state ? state->expandNameTokens(text) : text;
}

}  // namespace MemoOperationParts

void ScriptAPI::addMemo(const std::string& text)
{
    if (Memo* memo = game_->memo())
        memo->add(MemoOperationParts::withPlayerName(*game_, text));
}

void ScriptAPI::removeMemo(const std::string& text)
{
    if (Memo* memo = game_->memo())
        memo->remove(MemoOperationParts::withPlayerName(*game_, text));
}

void ScriptAPI::clearMemo()
{
    if (Memo* memo = game_->memo())
        memo->clear();
}
