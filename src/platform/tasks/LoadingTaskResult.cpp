#include "platform/tasks/LoadingTaskResult.h"

#include <utility>

namespace GameLoading {

LoadingTaskResult LoadingTaskResult::success()
{
    return LoadingTaskResult{LoadingTaskCode::Completed, {}, nullptr};
}

LoadingTaskResult LoadingTaskResult::failure(std::string message, std::exception_ptr exception)
{
    return LoadingTaskResult{LoadingTaskCode::Failed, std::move(message), std::move(exception)};
}

LoadingTaskResult LoadingTaskResult::cancelled(std::string message)
{
    return LoadingTaskResult{LoadingTaskCode::Cancelled, std::move(message), nullptr};
}

LoadingTaskResult LoadingTaskResult::failureFromCurrentException(std::string fallback)
{
    LoadingTaskResult result = failure(std::move(fallback), std::current_exception());
    if (!result.exception) {
        return result;
    }
    try {
        std::rethrow_exception(result.exception);
    } catch (const std::exception& error) {
        // Copying the text may itself run out of memory; the fallback then stays.
        try {
            result.message = error.what();
        } catch (...) {
        }
    } catch (...) {
        // Not a standard exception: it has no text of its own.
    }
    return result;
}

}  // namespace GameLoading
