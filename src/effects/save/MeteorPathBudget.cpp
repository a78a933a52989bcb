/*
 * Keeps a per-thread chain of live budgets: each constructor makes its object the innermost and
 * each destructor puts the previous one back, so budgets must end in reverse order of their
 * creation.
 */
#include "effects/save/MeteorPathBudget.h"

#include "platform/log/Log.h"

#include <algorithm>

namespace {

thread_local MeteorPathBudget* innermostMeteorPathBudget = nullptr;

}  // namespace

MeteorPathBudget::MeteorPathBudget(std::int64_t points)
    : outer_(innermostMeteorPathBudget), remaining_(std::max<std::int64_t>(points, 0))
{
    innermostMeteorPathBudget = this;
}

MeteorPathBudget::~MeteorPathBudget()
{
    innermostMeteorPathBudget = outer_;
}

std::int64_t MeteorPathBudget::take(std::int64_t wanted)
{
    MeteorPathBudget* budget = innermostMeteorPathBudget;
    wanted = std::max<std::int64_t>(wanted, 0);
    if (!budget)
        return wanted;
    // With 100 points left, a request for 150 grants 100 and leaves 0.
    const std::int64_t granted = std::min(wanted, budget->remaining_);
    budget->remaining_ -= granted;
    if (granted < wanted && !budget->cut_) {
        budget->cut_ = true;
        logMessage("EffectManager: the saved meteor paths hold more points than an effect file may restore; "
                   "the later paths are cut\n");
    }
    return granted;
}
