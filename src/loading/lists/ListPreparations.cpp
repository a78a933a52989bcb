/*
 * Reads a character or object list into a holder the caller owns and reports success, failure or
 * cancellation. Both tasks ask the token before and after the read, and a supplied `read` takes
 * the place of the default file parser. The two check makers wrap the same token as plain
 * callbacks of opposite sense.
 */
#include "loading/lists/ListPreparations.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"

namespace LoadingSteps {

using GameLoading::LoadingTaskResult;

// `out` may already be filled when the answer is cancelled, so a caller must go by the result and
// not by the contents.
LoadingTaskResult prepareNpcListTask(const std::string& name, PreparedNpcList& out,
                                     const GameLoading::LoadingCancellationToken& token, const NpcListRead& read)
{
    if (token.isCancellationRequested())
        return LoadingTaskResult::cancelled();
    bool prepared = true;
    // An empty name reads nothing and still succeeds, leaving `out` as it was passed in. The
    // object task has no such case and passes an empty name on to its reader.
    if (!name.empty())
        prepared = read ? read(name, out) : NPCManager::prepareNpcListFromFile(name, out, true);
    // A stop asked for while the file was read wins over what the read gave:
    // the player closed the game, the list did not fail.
    if (token.isCancellationRequested())
        return LoadingTaskResult::cancelled();
    return prepared ? LoadingTaskResult::success() : LoadingTaskResult::failure(kNpcPreflightFailed);
}

LoadingTaskResult prepareObjectListTask(const std::string& name, PreparedObjectList& out,
                                        const GameLoading::LoadingCancellationToken& token, const ObjectListRead& read)
{
    if (token.isCancellationRequested())
        return LoadingTaskResult::cancelled();
    const bool prepared = read ? read(name, out) : ObjectManager::parseCompatibleObjectList(name, out, true);
    if (token.isCancellationRequested())
        return LoadingTaskResult::cancelled();
    return prepared ? LoadingTaskResult::success() : LoadingTaskResult::failure(kObjectPreflightFailed);
}

// The token is captured by copy, so the callback does not depend on the caller's reference. True
// means stop.
std::function<bool()> cancellationRequestedCheck(const GameLoading::LoadingCancellationToken& token)
{
    return [token] { return token.isCancellationRequested(); };
}

// The opposite sense, for callers that ask whether to go on: true until cancellation is requested.
std::function<bool()> notCancelledCheck(const GameLoading::LoadingCancellationToken& token)
{
    return [token] { return !token.isCancellationRequested(); };
}

}  // namespace LoadingSteps
