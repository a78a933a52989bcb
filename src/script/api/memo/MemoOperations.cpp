// The memo lines the story scripts add and remove. The memo itself splits
// an entry into lines and tells its window.
#include "script/api/memo/MemoOperations.h"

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

void MemoOperations::addMemo(LiveWorld& world, const std::string& text)
{
    if (Memo* memo = world.memo())
        memo->add(MemoOperationParts::withPlayerName(world, text));
}

void MemoOperations::removeMemo(LiveWorld& world, const std::string& text)
{
    if (Memo* memo = world.memo())
        memo->remove(MemoOperationParts::withPlayerName(world, text));
}

void MemoOperations::clearMemo(LiveWorld& world)
{
    if (Memo* memo = world.memo())
        memo->clear();
}
