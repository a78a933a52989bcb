/*
 * Keeps picks in a vector whose order is the picking order, with the limit and the confirmed flag
 * gating changes.
 */
#include "menus/dialogs/choose/ChoiceSelection.h"

#include <algorithm>

void ChoiceSelection::reset(std::int32_t newLimit)
{
    limit_ = std::max<std::int32_t>(0, newLimit);
    confirmed_ = false;
    selected_.clear();
}

bool ChoiceSelection::canOpen(std::int32_t visibleOptions) const
{
    // A limit of 0 gives false here and in isComplete, so such a question cannot be confirmed.
    return limit_ > 0 && visibleOptions >= limit_;
}

bool ChoiceSelection::contains(std::int32_t optionIndex) const
{
    return std::find(selected_.begin(), selected_.end(), optionIndex) != selected_.end();
}

void ChoiceSelection::toggle(std::int32_t optionIndex)
{
    if (optionIndex < 0 || confirmed_)
        return;
    const auto found = std::find(selected_.begin(), selected_.end(), optionIndex);
    if (found != selected_.end()) {
        selected_.erase(found);
        return;
    }
    // With limit 2 and picks 4, 1, toggling 3 does nothing; toggling 4 and then 3 leaves 1, 3.
    if (static_cast<std::int64_t>(selected_.size()) < limit_)
        selected_.push_back(optionIndex);
}

bool ChoiceSelection::isComplete() const
{
    return limit_ > 0 && static_cast<std::int64_t>(selected_.size()) >= limit_;
}

bool ChoiceSelection::tryConfirm()
{
    if (!isComplete())
        return false;
    confirmed_ = true;
    return true;
}
