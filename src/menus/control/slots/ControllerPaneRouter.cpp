/*
 * Switches controller focus between registered panes and passes actions on to the current one.
 * Panes are addressed by id: currentPane_ names the last one entered and active_ says whether it
 * still holds focus, so a pane can stay current while the router is inactive. activate, cyclePane
 * and focusElement change panes through activatePane, which leaves the old pane, enters the new
 * one and goes back on a refusal. Pane functions may register or clear panes while they run, so
 * ids are looked up again after such calls.
 */
#include "menus/control/slots/ControllerPaneRouter.h"

#include "menus/control/focus/Focusability.h"

#include <algorithm>
#include <utility>

ControllerPaneRouter::ControllerPaneRouter(TabMode mode) : mode_(mode) {}

ControllerPaneRouter::~ControllerPaneRouter()
{
    clear();
}

void ControllerPaneRouter::registerTargetPane(std::int32_t id, ControllerActionTarget& target,
                                              std::function<bool()> available, std::function<void()> beforeEnter)
{
    ControllerActionTarget* const pointer = &target;
    // The weak pointer watches the target without keeping it alive; the raw pointer is used only
    // after expired() has answered false.
    const std::weak_ptr<const void> life = target.lifetime();
    ControllerPane pane;
    pane.id = id;
    pane.available = std::move(available);
    // The lifetime is tested twice because beforeEnter may itself destroy the target. A false
    // answer counts as a refused entry in activatePane.
    pane.enter = [pointer, life, beforeEnter = std::move(beforeEnter)] {
        if (life.expired())
            return false;
        if (beforeEnter)
            beforeEnter();
        return !life.expired() && pointer->activate();
    };
    pane.leave = [pointer, life] {
        if (!life.expired())
            pointer->deactivate();
    };
    pane.handleAction = [pointer, life](UIAction action) {
        return !life.expired() && pointer->handleUIAction(action);
    };
    pane.focusedElement = [pointer, life] {
        return life.expired() ? nullptr : pointer->focusedElement();
    };
    // A destroyed target lists no elements, so focusElement finds nothing in its pane and moves on
    // to the next.
    pane.focusableElements = [pointer, life] {
        return life.expired() ? std::vector<std::shared_ptr<Element>>{} : pointer->focusableElements();
    };
    pane.focusElement = [pointer, life](const std::shared_ptr<Element>& element) {
        return !life.expired() && pointer->focusElement(element);
    };
    insertPane(std::move(pane));
}

void ControllerPaneRouter::insertPane(ControllerPane pane)
{
    if (pane.id < 0)
        return;
    const int index = indexOf(pane.id);
    if (index < 0) {
        panes_.push_back(std::move(pane));
        return;
    }
    // The pane is left while its old functions are still stored; after the replacement, leave
    // would reach the new target instead. currentPane_ keeps the id, so the next activate() tries
    // this pane first.
    if (active_ && currentPane_ == pane.id) {
        leavePane(pane.id);
        active_ = false;
    }
    // The pane may have been dropped while it was left.
    const int kept = indexOf(pane.id);
    if (kept < 0)
        panes_.push_back(std::move(pane));
    else
        panes_[static_cast<std::size_t>(kept)] = std::move(pane);
}

void ControllerPaneRouter::setPreferredPane(std::int32_t id)
{
    // The id need not be registered yet: it is looked up when activateFirstAvailable runs. A
    // negative id means no preference.
    preferredPane_ = id;
}

int ControllerPaneRouter::indexOf(std::int32_t id) const
{
    for (std::size_t index = 0; index < panes_.size(); ++index)
        if (panes_[index].id == id)
            return static_cast<int>(index);
    return -1;
}

// Accepts the -1 of indexOf, so callers can pass a lookup straight in.
bool ControllerPaneRouter::isUsable(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= panes_.size())
        return false;
    const ControllerPane& pane = panes_[static_cast<std::size_t>(index)];
    if (!pane.enter)
        return false;
    // Called from a copy, since the call may replace or drop the pane that owns the function.
    const std::function<bool()> available = pane.available;
    return !available || available();
}

// Touches neither currentPane_ nor active_; the caller records the outcome.
bool ControllerPaneRouter::enterPane(std::int32_t id)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    const std::function<bool()> enter = panes_[static_cast<std::size_t>(index)].enter;
    return enter && enter();
}

void ControllerPaneRouter::leavePane(std::int32_t id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    const std::function<void()> leave = panes_[static_cast<std::size_t>(index)].leave;
    if (leave)
        leave();
}

bool ControllerPaneRouter::activatePane(std::int32_t id)
{
    // Tested before anything is left, so an unknown or unavailable id costs the current pane
    // nothing.
    if (!isUsable(indexOf(id)))
        return false;
    const bool wasActive = active_;
    const std::int32_t previous = currentPane_;
    if (wasActive && id == previous) {
        // The current pane again: it enters afresh or the router ends inactive.
        if (enterPane(id))
            return true;
        leavePane(id);
        active_ = false;
        return false;
    }
    if (wasActive) {
        // Left before the new pane is entered, so that the two do not hold focus together.
        leavePane(previous);
        active_ = false;
    }
    // currentPane_ changes only on success. With pane 1 active and pane 2 refusing, pane 2 is
    // left, pane 1 is entered again and currentPane_ is still 1.
    if (enterPane(id)) {
        currentPane_ = id;
        active_ = true;
        return true;
    }
    // A refused entry may have done part of its work, so the pane is left as well.
    leavePane(id);
    // The previous pane takes the focus back.
    if (wasActive && isUsable(indexOf(previous))) {
        if (enterPane(previous))
            active_ = true;
        else
            leavePane(previous);
    }
    return false;
}

bool ControllerPaneRouter::activateFirstAvailable()
{
    if (preferredPane_ >= 0 && activatePane(preferredPane_))
        return true;
    // The ids are copied because each attempt runs pane functions that may change panes_; an id
    // dropped meanwhile is refused by activatePane.
    std::vector<std::int32_t> ids;
    for (const ControllerPane& pane : panes_)
        ids.push_back(pane.id);
    // The preferred pane has just failed and is not tried twice.
    for (const std::int32_t id : ids)
        if (id != preferredPane_ && activatePane(id))
            return true;
    return false;
}

bool ControllerPaneRouter::cyclePane(std::int32_t step)
{
    if (step == 0 || panes_.size() < 2)
        return false;
    const int current = indexOf(currentPane_);
    if (current < 0)
        return activateFirstAvailable();
    std::vector<std::int32_t> ids;
    for (const ControllerPane& pane : panes_)
        ids.push_back(pane.id);
    const auto count = static_cast<std::int64_t>(ids.size());
    const std::int64_t direction = step > 0 ? 1 : -1;
    // Stops at count - 1, so each other pane is tried once and the current one never.
    for (std::int64_t k = 1; k < count; ++k) {
        // The added count keeps backward steps in range: with 3 panes, current 0 and direction -1,
        // k = 1 gives (-1 + 3) % 3 = 2 and k = 2 gives 1.
        const std::int64_t position = ((current + direction * k) % count + count) % count;
        const std::int32_t id = ids[static_cast<std::size_t>(position)];
        if (isUsable(indexOf(id)) && activatePane(id))
            return true;
    }
    return false;
}

void ControllerPaneRouter::leaveCurrentPane()
{
    // Does not look at active_, so the leave function runs even on an inactive router;
    // deactivateIfActive is the guarded form.
    leavePane(currentPane_);
    active_ = false;
}

void ControllerPaneRouter::deactivateIfActive()
{
    if (active_)
        leaveCurrentPane();
}

std::int32_t ControllerPaneRouter::currentPane() const
{
    return indexOf(currentPane_) >= 0 ? currentPane_ : -1;
}

void ControllerPaneRouter::clear()
{
    // Must come before panes_ is emptied, since leavePane finds the function there.
    if (active_)
        leaveCurrentPane();
    panes_.clear();
    preferredPane_ = -1;
    currentPane_ = -1;
    active_ = false;
}

bool ControllerPaneRouter::activate()
{
    if (hasFocus())
        return true;
    // Returns to the pane used last, ahead of the preferred one.
    if (currentPane_ >= 0 && activatePane(currentPane_))
        return true;
    return activateFirstAvailable();
}

void ControllerPaneRouter::deactivate()
{
    deactivateIfActive();
}

// Stricter than isActive(): the pane must also be usable now and its focused element focusable, so
// the answer can change without a call to the router.
bool ControllerPaneRouter::hasFocus() const
{
    const int index = indexOf(currentPane_);
    if (!active_ || !isUsable(index))
        return false;
    const std::function<std::shared_ptr<Element>()> focused = panes_[static_cast<std::size_t>(index)].focusedElement;
    return focused && isElementFocusable(focused());
}

bool ControllerPaneRouter::handleUIAction(UIAction action)
{
    const bool tab = action == UIAction::PreviousTab || action == UIAction::NextTab;
    if (tab && mode_ == TabMode::LeaveTabs)
        return false;
    // The current pane lost its focusable element (its list emptied, say).
    if (active_ && !hasFocus())
        leaveCurrentPane();
    // The action that wakes the router is also carried out: with panes 0 and 1 usable and 0
    // current but left, NextTab enters 0 and then moves on to 1.
    if (!active_ && !activate())
        return false;
    if (tab) {
        cyclePane(action == UIAction::NextTab ? 1 : -1);
        // Used whenever a pane holds focus, also with a single pane.
        return active_;
    }
    const int index = indexOf(currentPane_);
    if (index < 0)
        return false;
    const std::function<bool(UIAction)> handle = panes_[static_cast<std::size_t>(index)].handleAction;
    return handle && handle(action);
}

std::shared_ptr<Element> ControllerPaneRouter::focusedElement() const
{
    if (!hasFocus())
        return nullptr;
    // hasFocus answers true only for a registered pane with focusedElement set, so neither is
    // tested again.
    const std::function<std::shared_ptr<Element>()> focused =
        panes_[static_cast<std::size_t>(indexOf(currentPane_))].focusedElement;
    return focused();
}

std::vector<std::shared_ptr<Element>> ControllerPaneRouter::focusableElements() const
{
    std::vector<std::shared_ptr<Element>> elements;
    for (std::size_t index = 0; index < panes_.size(); ++index) {
        const std::function<std::vector<std::shared_ptr<Element>>()> list = panes_[index].focusableElements;
        if (!list || !isUsable(static_cast<int>(index)))
            continue;
        // An element listed by two panes is kept once, at its first place: {a, b} and {b, c} give
        // a, b, c.
        for (const std::shared_ptr<Element>& element : list())
            if (element && std::find(elements.begin(), elements.end(), element) == elements.end())
                elements.push_back(element);
    }
    return elements;
}

bool ControllerPaneRouter::focusElement(const std::shared_ptr<Element>& element)
{
    if (!element)
        return false;
    std::vector<std::int32_t> ids;
    for (const ControllerPane& pane : panes_)
        ids.push_back(pane.id);
    for (const std::int32_t id : ids) {
        const int index = indexOf(id);
        if (index < 0 || !isUsable(index))
            continue;
        const ControllerPane& pane = panes_[static_cast<std::size_t>(index)];
        if (!pane.focusableElements || !pane.focusElement)
            continue;
        const std::function<std::vector<std::shared_ptr<Element>>()> list = pane.focusableElements;
        const std::vector<std::shared_ptr<Element>> held = list();
        if (std::find(held.begin(), held.end(), element) == held.end())
            continue;
        // The search ends at the first usable pane that holds the element, even when that pane
        // refuses the focus.
        if (!activatePane(id))
            return false;
        const int entered = indexOf(id);
        if (entered < 0)
            return false;
        const std::function<bool(const std::shared_ptr<Element>&)> focus =
            panes_[static_cast<std::size_t>(entered)].focusElement;
        // When the target refuses the element, the result is false but the pane stays active.
        return focus && focus(element);
    }
    return false;
}
