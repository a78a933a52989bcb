#include "script/api/loading/task/AsyncLoadSteps.h"

namespace ScriptLoading {

using GameLoading::LoadingTaskResult;

bool keepAliveAnswer(const std::function<bool()>& keepAlive)
{
    try {
        return keepAlive && keepAlive();
    } catch (...) {
        return false;
    }
}

LoadingTaskResult finishAsyncLoad(const std::function<bool()>& keepAlive, const std::function<bool()>& commit,
                                  const char* commitFailed)
{
    if (!keepAliveAnswer(keepAlive))
        return LoadingTaskResult::cancelled();
    if (commit())
        return LoadingTaskResult::success();
    // A commit that stopped because the application is quitting did not
    // fail: the player left.
    if (keepAliveAnswer(keepAlive))
        return LoadingTaskResult::failure(commitFailed);
    return LoadingTaskResult::cancelled();
}

}  // namespace ScriptLoading
