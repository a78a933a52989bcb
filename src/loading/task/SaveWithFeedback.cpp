// A save behind the loading screen: there is nothing to prepare off the
// main thread, so the worker's half ends at once and the whole save is the
// commit, which keeps the window alive between its files.
#include "loading/WorldLoading.h"

#include "loading/task/ExclusiveTaskSteps.h"

#include <memory>

namespace {

constexpr const char* kSavingTitle = "正在保存";

}  // namespace

bool WorldLoading::saveGameWithFeedback(std::int32_t slot, std::string* reason)
{
    if (reason)
        reason->clear();
    const Image background = captureSaveBackground();
    LiveWorld* world = game_;
    auto refusal = std::make_shared<std::string>();
    const GameLoading::LoadingTaskResult result = runExclusiveLoadingTask(
        kSavingTitle, &LoadingSteps::prepareSaveTask,
        [world, slot, refusal](const KeepAlive& keepAlive) {
            return LoadingSteps::commitSaveStep(*world, slot, keepAlive, refusal.get());
        },
        {}, background);
    if (reason && !result.succeeded())
        *reason = *refusal;
    return result.succeeded();
}
