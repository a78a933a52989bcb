// Moving focus and handling UI actions.
#include "menus/control/focus/UIFocusScope.h"

#include "engine/core/Rect.h"
#include "menus/control/focus/FocusCandidateScore.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "ui/element/Element.h"

#include <optional>
#include <utility>

namespace {

Rect rectOf(const Element& element)
{
    return Rect{element.x, element.y, element.w, element.h};
}

}  // namespace

// Tries the entry's own hook, then its explicit neighbour, then the search by position. If all of
// these fail, the result is still true when focus had to be recovered, since it moved anyway.
bool UIFocusScope::moveFocus(UIFocusDirection direction)
{
    bool result = false;
    if (!isCurrentFocusable()) {
        // The focused element went away: continue from its nearest neighbour.
        if (!focusNearestInGroup())
            return false;
        result = true;
    }
    // Copied out of the entry, because the hook may rebuild entries_ while it runs. A hook that
    // returns true has handled the move and ends it here.
    const DirectionHook hook = entries_[static_cast<std::size_t>(current_)].directionHook;
    if (hook && hook(direction))
        return true;
    // The hook may have changed the scope.
    if (!isCurrentFocusable()) {
        if (!focusNearestInGroup())
            return false;
        result = true;
    }
    // The direction doubles as the index into neighbours, so the bound check keeps an unexpected
    // value from reading past the array.
    const auto slot = static_cast<std::size_t>(direction);
    if (slot < kFocusDirectionCount) {
        const std::string neighbour = entries_[static_cast<std::size_t>(current_)].neighbours[slot];
        if (!neighbour.empty() && focusByName(neighbour))
            return true;
    }
    // An explicit neighbour that names nothing focusable falls through to the search.
    const int found = findNeighbour(direction);
    if (found >= 0) {
        const std::string name = entries_[static_cast<std::size_t>(found)].name;
        if (focusByName(name))
            return true;
    }
    return result;
}

// Scores the other focusable entries against the current element's rectangle and returns the index
// of the closest, or -1 when the current element is gone or no candidate gets a score.
int UIFocusScope::findNeighbour(UIFocusDirection direction) const
{
    const std::shared_ptr<Element> current = elementAt(current_);
    if (!current)
        return -1;
    const Rect from = rectOf(*current);
    std::optional<FocusCandidateScore> best;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (static_cast<int>(index) == current_ || !isEntryFocusable(static_cast<int>(index)))
            continue;
        // The dereference below relies on isEntryFocusable refusing entries whose element has
        // expired.
        const std::shared_ptr<Element> candidate = entries_[index].element.lock();
        const std::optional<FocusCandidateScore> score =
            scoreDirectionalCandidate(from, rectOf(*candidate), direction, static_cast<std::int64_t>(index));
        if (score && (!best || isCloserCandidate(*score, *best)))
            best = score;
    }
    return best ? static_cast<int>(best->index) : -1;
}

// True means a callback was set and has run; it says nothing about what the callback achieved.
bool UIFocusScope::runCallback(Callback callback)
{
    // Taken by value: the callback may clear or rebuild the scope that held it.
    if (!callback)
        return false;
    callback();
    return true;
}

bool UIFocusScope::handleUIAction(UIAction action)
{
    // Runs before the action, so that focus moved by it is shown according to the device that sent
    // it.
    setInputState(uiActionSource());
    switch (action) {
    case UIAction::Up:
    case UIAction::Down:
    case UIAction::Left:
    case UIAction::Right:
        // The cast relies on the four directional actions having the same numeric values as the
        // matching UIFocusDirection members.
        return moveFocus(static_cast<UIFocusDirection>(action));
    case UIAction::Cancel:
        return runCallback(onCancel_);
    case UIAction::PreviousTab:
        return runCallback(onPreviousTab_);
    case UIAction::NextTab:
        return runCallback(onNextTab_);
    case UIAction::PageUp:
        return runCallback(onPageUp_);
    case UIAction::PageDown:
        return runCallback(onPageDown_);
    case UIAction::Confirm:
    case UIAction::Secondary:
    case UIAction::Tertiary: {
        // If the focused entry was lost, focus is recovered first and the same press then runs the
        // action of the newly focused entry.
        if (!isCurrentFocusable() && !focusNearestInGroup())
            return false;
        // The reference is safe to hold only until the call: runCallback receives its own copy,
        // and entry must not be read after the callback has run.
        const UIFocusEntry& entry = entries_[static_cast<std::size_t>(current_)];
        if (action == UIAction::Confirm)
            return runCallback(entry.confirm);
        if (action == UIAction::Secondary)
            return runCallback(entry.secondary);
        return runCallback(entry.tertiary);
    }
    default:
        return false;
    }
}
