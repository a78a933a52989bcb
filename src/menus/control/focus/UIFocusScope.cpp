// The scope's life, its setup and its queries.
#include "menus/control/focus/UIFocusScope.h"

#include "menus/control/focus/FocusState.h"
#include "menus/control/focus/Focusability.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "ui/element/Element.h"

#include <algorithm>
#include <utility>

namespace {

// Guards the use of a direction as an index into an entry's four neighbours: a cast value of 4 or
// -1 is refused.
bool isDirection(UIFocusDirection direction)
{
    const auto value = static_cast<std::int32_t>(direction);
    return value >= 0 && value < kFocusDirectionCount;
}

}  // namespace

UIFocusScope::UIFocusScope()
{
    FocusState::globals().liveScopes.push_back(this);
}

UIFocusScope::~UIFocusScope()
{
    // Off the active stack first (handing the highlight on), then off the
    // live list, so that neither list ever holds a destroyed scope.
    clear();
    auto& live = FocusState::globals().liveScopes;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void UIFocusScope::clear()
{
    // The stack and the highlight are dealt with while entries_ and current_ still lead to the
    // focused element; once the entries are dropped, elementAt could no longer find it.
    leaveActiveStack();
    clearHighlight();
    entries_.clear();
    current_ = -1;
    preferredFocus_.clear();
    onCancel_ = nullptr;
    onPreviousTab_ = nullptr;
    onNextTab_ = nullptr;
    onPageUp_ = nullptr;
    onPageDown_ = nullptr;
}

void UIFocusScope::setFollowsInputMode(bool follow)
{
    // Repeating the current setting must change nothing, or a second call with true would hide a
    // highlight that is showing.
    if (follow == followsInputMode_)
        return;
    followsInputMode_ = follow;
    leaveActiveStack();
    if (follow) {
        // Starts hidden even when the global mode is already Gamepad, because isHighlightVisible
        // also requires shown_.
        shown_ = false;
        inputState_ = globalInputMode();
    } else {
        shown_ = true;
        inputState_ = InputMode::None;
    }
    applyHighlight();
}

void UIFocusScope::setPreferredFocus(const std::string& name)
{
    preferredFocus_ = name;
}

void UIFocusScope::setOnCancel(Callback callback)
{
    onCancel_ = std::move(callback);
}

void UIFocusScope::setOnPreviousTab(Callback callback)
{
    onPreviousTab_ = std::move(callback);
}

void UIFocusScope::setOnNextTab(Callback callback)
{
    onNextTab_ = std::move(callback);
}

void UIFocusScope::setOnPageUp(Callback callback)
{
    onPageUp_ = std::move(callback);
}

void UIFocusScope::setOnPageDown(Callback callback)
{
    onPageDown_ = std::move(callback);
}

void UIFocusScope::setNeighbour(const std::string& name, UIFocusDirection direction, const std::string& neighbour)
{
    const int index = find(name);
    if (index < 0 || !isDirection(direction))
        return;
    // Stored as a name and looked up only when used, so the neighbour may be registered after this
    // call.
    entries_[static_cast<std::size_t>(index)].neighbours[static_cast<std::size_t>(direction)] = neighbour;
}

void UIFocusScope::setTertiaryAction(const std::string& name, Callback callback)
{
    const int index = find(name);
    if (index >= 0)
        entries_[static_cast<std::size_t>(index)].tertiary = std::move(callback);
}

void UIFocusScope::addEntry(const std::string& name, const std::shared_ptr<Element>& element,
                            const UIFocusEntryLayout& layout, Callback confirm, Callback secondary,
                            DirectionHook directionHook)
{
    if (name.empty() || !element || find(name) >= 0)
        return;
    UIFocusEntry entry;
    entry.name = name;
    entry.element = element;
    entry.layout = layout;
    entry.confirm = std::move(confirm);
    entry.secondary = std::move(secondary);
    entry.directionHook = std::move(directionHook);
    // The new entry has no tertiary callback or neighbours yet. setTertiaryAction and setNeighbour
    // ignore unknown names, so they must be called after this.
    entries_.push_back(std::move(entry));
}

// The index is a position in entries_ and holds only until the entries are cleared or rebuilt;
// keep the name to refer to an entry for longer.
int UIFocusScope::find(const std::string& name) const
{
    for (std::size_t index = 0; index < entries_.size(); ++index)
        if (entries_[index].name == name)
            return static_cast<int>(index);
    return -1;
}

std::shared_ptr<Element> UIFocusScope::elementAt(int index) const
{
    // Locking gives the caller shared ownership, so the element cannot be destroyed while the
    // result is held. A bad index and a destroyed element both give null.
    return isValidIndex(index) ? entries_[static_cast<std::size_t>(index)].element.lock() : nullptr;
}

bool UIFocusScope::isEntryFocusable(int entry) const
{
    const std::shared_ptr<Element> element = elementAt(entry);
    return element && isElementFocusable(element);
}

std::shared_ptr<Element> UIFocusScope::focusedElement() const
{
    return isCurrentFocusable() ? elementAt(current_) : nullptr;
}

std::string UIFocusScope::focusedName() const
{
    // Checks only the index, so this can still name an entry whose element is dead, when
    // focusedElement already gives null.
    return isValidIndex(current_) ? entries_[static_cast<std::size_t>(current_)].name : std::string();
}

std::vector<std::shared_ptr<Element>> UIFocusScope::focusableElements() const
{
    std::vector<std::shared_ptr<Element>> elements;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const std::shared_ptr<Element> element = entries_[index].element.lock();
        if (!element || !isElementFocusable(element))
            continue;
        // addEntry refuses duplicate names, not duplicate elements: entries "a" and "b" on one
        // element yield a single result.
        if (std::find(elements.begin(), elements.end(), element) == elements.end())
            elements.push_back(element);
    }
    return elements;
}

bool UIFocusScope::hasNeighbour(UIFocusDirection direction) const
{
    if (!isCurrentFocusable() || !isDirection(direction))
        return false;
    const std::string& neighbour =
        entries_[static_cast<std::size_t>(current_)].neighbours[static_cast<std::size_t>(direction)];
    // An unregistered neighbour makes find return -1, which isEntryFocusable turns into false
    // through elementAt's index check.
    return !neighbour.empty() && isEntryFocusable(find(neighbour));
}

bool UIFocusScope::isHighlightVisible() const
{
    if (!followsInputMode_)
        return true;
    // The scope's own state and the global mode must both be Gamepad. If the global mode goes to
    // Keyboard and back to Gamepad, inputState_ is still Keyboard, so the highlight stays off
    // until the scope itself is given Gamepad.
    return shown_ && inputState_ == InputMode::Gamepad && isGamepadNavigationActiveNow();
}
