// The manager's passes and screen strikes under way, and the work that
// waits until none is: a strike's nested loop must not run inside them.
#include "effects/EffectManager.h"

#include <utility>

EffectManager::PassScope::PassScope(EffectManager* manager) : manager_(manager)
{
    if (manager_)
        ++manager_->passDepth_;
}

EffectManager::PassScope::~PassScope()
{
    if (manager_)
        --manager_->passDepth_;
}

void EffectManager::deferToFrameTop(std::function<void()> work)
{
    if (work)
        deferred_.push_back(std::move(work));
}

void EffectManager::runDeferredWork()
{
    if (isInPass() || deferred_.empty())
        return;
    // Only what is queued now: work its frames queue waits a frame.
    std::vector<std::function<void()>> due;
    due.swap(deferred_);
    for (std::function<void()>& work : due)
        work();
}
