#include "script/api/loading/task/AsyncLoadSteps.h"

#include "platform/tasks/ContinueCallback.h"

namespace ScriptLoading {

using GameLoading::LoadingTaskResult;

LoadingTaskResult finishAsyncLoad(const std::function<bool()>& keepAlive, const std::function<bool()>& commit,
                                  const char* commitFailed)
{
    // Without a keep-alive step the load does not go on.
    if (!GameLoading::askToContinue(keepAlive, false))
        return LoadingTaskResult::cancelled();
    if (commit())
        return LoadingTaskResult::success();
    // A commit that stopped because the application is quitting did not
    // fail: the player left.
    if (GameLoading::askToContinue(keepAlive, false))
        return LoadingTaskResult::failure(commitFailed);
    return LoadingTaskResult::cancelled();
}

}  // namespace ScriptLoading
