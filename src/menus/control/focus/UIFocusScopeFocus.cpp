// Focusing entries, the highlight and the active-scope stack.
#include "menus/control/focus/UIFocusScope.h"

#include "engine/Engine.h"
#include "menus/control/focus/FocusState.h"
#include "menus/control/focus/Focusability.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "ui/element/Element.h"

#include <cstdlib>
#include <tuple>
#include <vector>

// An unknown name or an entry that cannot take focus leaves the current entry and its highlight
// untouched, so a caller can act on the false and try another entry.
bool UIFocusScope::focusByName(const std::string& name)
{
    const int index = find(name);
    if (index < 0 || !isEntryFocusable(index))
        return false;
    focusIndex(index);
    return true;
}

// Expired elements lock to null and are passed over, so a null argument matches nothing. The first
// entry holding the element decides the result: if its name cannot be focused, later entries are
// not tried.
bool UIFocusScope::focusByElement(const std::shared_ptr<Element>& element)
{
    for (const UIFocusEntry& entry : entries_) {
        const std::shared_ptr<Element> live = entry.element.lock();
        if (live && live == element) {
            // A copy: focusing may not change the entries, but the name
            // must not depend on that.
            const std::string name = entry.name;
            return focusByName(name);
        }
    }
    return false;
}

bool UIFocusScope::focusElement(const std::shared_ptr<Element>& element)
{
    return element && focusByElement(element);
}

// The preferred name goes first, then entries in registration order. An empty preferred name goes
// straight to the walk, and false means no entry can take focus.
bool UIFocusScope::restoreFocus()
{
    if (!preferredFocus_.empty()) {
        const std::string preferred = preferredFocus_;
        if (focusByName(preferred))
            return true;
    }
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (isEntryFocusable(static_cast<int>(index))) {
            focusIndex(static_cast<int>(index));
            return true;
        }
    }
    return false;
}

// Returns -1 when the starting entry is out of range, has no group or has a negative row or
// column. The starting entry itself takes part, and wins at distance zero if it is focusable.
int UIFocusScope::nearestInGroup(int entry) const
{
    if (!isValidIndex(entry))
        return -1;
    const UIFocusEntryLayout& from = entries_[static_cast<std::size_t>(entry)].layout;
    if (from.group.empty() || from.row < 0 || from.column < 0)
        return -1;
    int best = -1;
    std::tuple<std::int64_t, std::int64_t, std::int64_t> bestKey{};
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const UIFocusEntryLayout& layout = entries_[index].layout;
        if (layout.group != from.group || layout.row < 0 || layout.column < 0)
            continue;
        if (!isEntryFocusable(static_cast<int>(index)))
            continue;
        // Widened before the subtraction, so that rows or columns far apart cannot overflow 32
        // bits.
        const std::int64_t rows = std::llabs(std::int64_t{layout.row} - from.row);
        const std::int64_t columns = std::llabs(std::int64_t{layout.column} - from.column);
        // Total distance counts first, then the row distance. From row 2, column 1, the entry at
        // (2,3) gives {2,0,2} and the one at (1,2) gives {2,1,1}, so the one in the same row wins.
        const std::tuple<std::int64_t, std::int64_t, std::int64_t> key{rows + columns, rows, columns};
        // Entries are walked in index order, so the lower index wins a tie.
        if (best < 0 || key < bestKey) {
            best = static_cast<int>(index);
            bestKey = key;
        }
    }
    return best;
}

// Used when the focused entry can no longer hold focus: it tries the same group first and then
// falls back to restoreFocus.
bool UIFocusScope::focusNearestInGroup()
{
    if (!isValidIndex(current_)) {
        current_ = -1;
        return restoreFocus();
    }
    // Both the search and clearHighlight work from current_, so they must run before it is reset
    // to -1.
    const int nearest = nearestInGroup(current_);
    clearHighlight();
    current_ = -1;
    if (nearest >= 0) {
        const std::string name = entries_[static_cast<std::size_t>(nearest)].name;
        return focusByName(name);
    }
    return restoreFocus();
}

// Keeps the current entry when it is still focusable and just shows it again; focus moves only
// when it is not.
bool UIFocusScope::ensureFocus()
{
    if (isCurrentFocusable()) {
        showFocused();
        return true;
    }
    return focusNearestInGroup();
}

// Callers check that the entry is focusable first. The highlight is cleared before current_
// changes, because clearHighlight acts on the current entry and the old element would otherwise
// stay lit.
void UIFocusScope::focusIndex(int index)
{
    clearHighlight();
    current_ = index;
    showFocused();
}

// A scope that follows the input mode goes through setInputState, which may also move it to the
// top of the active stack. Other scopes light their element directly and never touch the stack
// here.
void UIFocusScope::showFocused()
{
    if (followsInputMode_) {
        setInputState(globalInputMode());
        return;
    }
    if (const std::shared_ptr<Element> element = elementAt(current_))
        element->focusHighlight = 1;
}

void UIFocusScope::applyHighlight()
{
    const std::shared_ptr<Element> element = elementAt(current_);
    if (!element)
        return;
    // A scope that ignores the input mode is lit whenever it has an element. One that follows it
    // needs all three: shown, last driven by the gamepad, and gamepad navigation active now.
    const bool on = !followsInputMode_ ||
                    (shown_ && inputState_ == InputMode::Gamepad && isGamepadNavigationActiveNow());
    element->focusHighlight = on ? 1 : 0;
}

void UIFocusScope::clearHighlight()
{
    if (const std::shared_ptr<Element> element = elementAt(current_))
        element->focusHighlight = 0;
}

// Scopes that ignore the input mode keep their highlight here; deactivate uses clearHighlight to
// remove it from those too.
void UIFocusScope::hideHighlight()
{
    if (!followsInputMode_)
        return;
    shown_ = false;
    clearHighlight();
}

// The mode is stored globally even when this scope has nothing to show. The scope takes the top of
// the stack only in gamepad mode with navigation active and a focused element under the top modal.
void UIFocusScope::setInputState(InputMode mode)
{
    if (!followsInputMode_)
        return;
    auto& state = FocusState::globals();
    state.inputMode = mode;
    const std::shared_ptr<Element> focused = focusedElement();
    if (mode == InputMode::Gamepad && isGamepadNavigationActive(&Engine::getInstance()) && focused &&
        isUnderTopModal(focused)) {
        auto& stack = state.activeStack;
        if (!stack.empty()) {
            UIFocusScope* top = stack.back();
            // The stack holds raw pointers, so liveness is tested before any member of the old top
            // is read.
            if (top != this && FocusState::isLive(top) && top->followsInputMode_)
                top->hideHighlight();
        }
        // Removing before pushing keeps the scope on the stack once, and moves it to the top if it
        // was lower down.
        FocusState::removeFromActiveStack(this);
        stack.push_back(this);
        // applyHighlight reads both fields, so they are set before the call.
        shown_ = true;
        inputState_ = InputMode::Gamepad;
        applyHighlight();
        return;
    }
    // Losing the highlight does not take the scope off the stack, so it can become active again
    // later.
    hideHighlight();
    inputState_ = mode;
}

void UIFocusScope::deactivate()
{
    leaveActiveStack();
    clearHighlight();
    if (followsInputMode_) {
        shown_ = false;
        inputState_ = InputMode::Pointer;
    }
}

void UIFocusScope::leaveActiveStack()
{
    const auto& stack = FocusState::globals().activeStack;
    // Must be read before the removal. Only a scope leaving the top hands over; one leaving from
    // below changes nothing visible.
    const bool wasTop = !stack.empty() && stack.back() == this;
    FocusState::removeFromActiveStack(this);
    if (wasTop)
        activatePreviousScope();
}

// Walks down from the top until a scope can hold focus. Scopes that are dead, ignore the input
// mode or have nothing focusable are dropped on the way.
void activatePreviousScope()
{
    auto& state = FocusState::globals();
    if (state.inputMode != InputMode::Gamepad || !isGamepadNavigationActive(&Engine::getInstance()))
        return;
    auto& stack = state.activeStack;
    while (!stack.empty()) {
        UIFocusScope* top = stack.back();
        // Liveness first: nothing of a destroyed scope may be read.
        if (!FocusState::isLive(top) || !top->followsInputMode_) {
            stack.pop_back();
            continue;
        }
        top->shown_ = true;
        top->inputState_ = InputMode::Gamepad;
        // Focus stays on the scope's earlier entry if that still works, otherwise it moves to the
        // nearest one. On failure the flags set above are undone by hiding before the scope is
        // removed.
        if (top->ensureFocus())
            return;
        top->hideHighlight();
        FocusState::removeFromActiveStack(top);
    }
}

bool focusPressedElement(std::int64_t pointerId)
{
    // Set before any focusing, because showFocused reads the global mode: a press then moves the
    // current entry without lighting the gamepad highlight.
    setGlobalInputMode(InputMode::Pointer);
    // Walks a copy from the back, rechecking liveness for each scope. The first element with this
    // press id ends the search, even if focusing it fails.
    const std::vector<UIFocusScope*> live = FocusState::globals().liveScopes;
    for (auto scope = live.rbegin(); scope != live.rend(); ++scope) {
        if (!FocusState::isLive(*scope))
            continue;
        for (const std::shared_ptr<Element>& element : (*scope)->focusableElements())
            if (element->pressId == pointerId)
                return (*scope)->focusByElement(element);
    }
    return false;
}
