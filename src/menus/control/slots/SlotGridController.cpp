// Binding the cells, the slot queries and the focus of the grid.
#include "menus/control/slots/SlotGridController.h"

#include "menus/control/focus/Focusability.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"

#include <string>
#include <utility>

SlotGridController::SlotGridController()
{
    scope_.setFollowsInputMode(true);
}

SlotGridController::~SlotGridController()
{
    reset();
}

// Unlike unbind, this also forgets the remembered slot, so the next activate has no earlier focus
// to return to.
void SlotGridController::reset()
{
    // The entries' callbacks point at this grid; the binding's hooks at the
    // window. Neither runs from here.
    scope_.clear();
    binding_ = SlotGridBinding{};
    slotNames_.clear();
    active_ = false;
    restorePending_ = false;
    rememberedIndex_ = -1;
    rememberedNumber_ = -1;
}

// Replaces the whole binding and builds one focus entry for each non-null cell. Old entries and
// names are gone afterwards, but the remembered slot and scroll position carry over.
void SlotGridController::bind(SlotGridBinding binding)
{
    // Must come before binding_ is overwritten: it reads the focused slot and scroll position
    // through the old binding.
    unbind();
    binding_ = std::move(binding);
    // Runs parallel to binding_.slots; an empty name marks a position without a cell.
    slotNames_.assign(binding_.slots.size(), std::string());
    const std::int32_t columns = columnCount();
    for (std::size_t index = 0; index < binding_.slots.size(); ++index) {
        if (!binding_.slots[index])
            continue;
        const auto position = static_cast<std::int32_t>(index);
        const std::string name = binding_.namePrefix + std::to_string(position);
        slotNames_[index] = name;
        // With 3 columns, position 7 lands in row 2, column 1. columnCount never returns less than
        // 1, so the division is defined.
        const UIFocusEntryLayout layout{binding_.namePrefix, position / columns, position % columns};
        scope_.addEntry(name, binding_.slots[index], layout,
                        [this, position] { runSlotCallback(&SlotGridBinding::confirm, position); },
                        [this, position] { runSlotCallback(&SlotGridBinding::secondary, position); },
                        [this, position](UIFocusDirection direction) { return pageAtEdge(position, direction); });
        scope_.setTertiaryAction(name, [this, position] { runSlotCallback(&SlotGridBinding::tertiary, position); });
    }
    // The first position that has a cell becomes the preferred focus.
    for (const std::string& name : slotNames_) {
        if (!name.empty()) {
            scope_.setPreferredFocus(name);
            break;
        }
    }
    if (binding_.scrollbar) {
        // Captured by value, so the page step stays as it was at bind time until the next bind.
        const std::int32_t rows = pageRows();
        scope_.setOnPageUp([this, rows] { scrollBy(-rows); });
        scope_.setOnPageDown([this, rows] { scrollBy(rows); });
    }
    // Comes last because it may run afterPageChange, which should find the new binding and entries
    // in place.
    restoreScrollPosition();
}

void SlotGridController::unbind()
{
    rememberFocus();
    scope_.clear();
    binding_ = SlotGridBinding{};
    slotNames_.clear();
    active_ = false;
}

// Works only while scope_, slotNames_ and binding_ are still filled. Without a focused slot the
// earlier memory stays, so a second unbind in a row does not erase it.
void SlotGridController::rememberFocus()
{
    const std::int32_t position = focusedSlotIndex();
    if (position >= 0) {
        rememberedIndex_ = position;
        rememberedNumber_ = slotNumber(position);
        restorePending_ = true;
    }
    if (binding_.scrollbar)
        rememberedScroll_ = binding_.scrollbar->position;
}

void SlotGridController::restoreScrollPosition()
{
    // A negative remembered position means there is none to restore.
    if (rememberedScroll_ < 0 || !binding_.scrollbar)
        return;
    const std::int32_t before = binding_.scrollbar->position;
    binding_.scrollbar->setPosition(rememberedScroll_);
    // Compares the position the scroll bar really took, so the slots are not refilled when nothing
    // moved.
    if (binding_.scrollbar->position != before)
        runHook(binding_.afterPageChange);
}

// The slot number is looked up at the press, not at bind time, so the same entry acts on whatever
// slot the current page shows there.
void SlotGridController::runSlotCallback(SlotCallback callback, std::int32_t position)
{
    const std::int32_t number = slotNumber(position);
    // A copy: the window's callback may rebind the grid.
    const auto hook = binding_.*callback;
    if (number >= 0 && hook)
        hook(number, position);
}

// Taken by value so the function stays alive while it runs, even if it replaces binding_.
void SlotGridController::runHook(std::function<void()> hook)
{
    if (hook)
        hook();
}

std::int32_t SlotGridController::focusedSlotIndex() const
{
    const std::string focused = scope_.focusedName();
    if (focused.empty())
        return -1;
    for (std::size_t index = 0; index < slotNames_.size(); ++index)
        if (slotNames_[index] == focused)
            return static_cast<std::int32_t>(index);
    return -1;
}

std::int32_t SlotGridController::focusedSlotNumber() const
{
    const std::int32_t position = focusedSlotIndex();
    return position < 0 ? -1 : slotNumber(position);
}

// Searches only the positions currently bound, and the first match wins. Negative numbers are
// refused because every unusable position reports one and would match.
bool SlotGridController::focusSlotNumber(std::int32_t number)
{
    if (number < 0)
        return false;
    for (std::size_t index = 0; index < slotNames_.size(); ++index) {
        if (slotNames_[index].empty() || slotNumber(static_cast<std::int32_t>(index)) != number)
            continue;
        const std::string name = slotNames_[index];
        return scope_.focusByName(name);
    }
    return false;
}

bool SlotGridController::focusSlotIndex(std::int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= slotNames_.size() ||
        slotNames_[static_cast<std::size_t>(position)].empty())
        return false;
    const std::string name = slotNames_[static_cast<std::size_t>(position)];
    return scope_.focusByName(name);
}

void SlotGridController::linkSlots(std::int32_t from, UIFocusDirection direction, std::int32_t to)
{
    const auto named = [this](std::int32_t position) {
        return position >= 0 && static_cast<std::size_t>(position) < slotNames_.size() &&
               !slotNames_[static_cast<std::size_t>(position)].empty();
    };
    if (!named(from) || !named(to))
        return;
    scope_.setNeighbour(slotNames_[static_cast<std::size_t>(from)], direction,
                        slotNames_[static_cast<std::size_t>(to)]);
}

// Rewrites the mark of every cell, so cells without a usable number, or all of them when isMarked
// is empty, lose theirs.
void SlotGridController::applyTransferMarks(const std::function<bool(std::int32_t)>& isMarked)
{
    for (std::size_t index = 0; index < binding_.slots.size(); ++index) {
        const std::shared_ptr<Item>& slot = binding_.slots[index];
        if (!slot)
            continue;
        const std::int32_t number = slotNumber(static_cast<std::int32_t>(index));
        slot->marked = number >= 0 && isMarked && isMarked(number);
    }
}

std::int32_t SlotGridController::slotNumber(std::int32_t position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= binding_.slots.size() ||
        !binding_.slots[static_cast<std::size_t>(position)] || !binding_.slotNumber)
        return -1;
    return binding_.slotNumber(position);
}

std::int32_t SlotGridController::columnCount() const
{
    const std::int32_t columns = binding_.scrollbar ? binding_.scrollbar->lineSize : binding_.columns;
    return columns > 0 ? columns : 1;
}

bool SlotGridController::activate()
{
    // Set ahead of the focus attempts and taken back below if no entry accepts focus.
    active_ = true;
    if (restorePending_) {
        // Cleared before trying, so a remembered slot is used for one activation at most.
        restorePending_ = false;
        // The slot number first: after a rebind on another page the same
        // slot may show at another position.
        if (rememberedNumber_ >= 0 && focusSlotNumber(rememberedNumber_))
            return true;
        // Say number 14 was focused at position 5. If it now shows at position 2, focus goes
        // there; if it is no longer on the page, position 5 is tried instead.
        if (rememberedIndex_ >= 0 && focusSlotIndex(rememberedIndex_))
            return true;
    }
    if (scope_.ensureFocus())
        return true;
    active_ = false;
    return false;
}

void SlotGridController::deactivate()
{
    active_ = false;
    scope_.deactivate();
}

// An active grid can still hold an element that has stopped being focusable, so both conditions
// count.
bool SlotGridController::hasFocus() const
{
    return active_ && isElementFocusable(scope_.focusedElement());
}

std::shared_ptr<Element> SlotGridController::focusedElement() const
{
    return scope_.focusedElement();
}

std::vector<std::shared_ptr<Element>> SlotGridController::focusableElements() const
{
    return scope_.focusableElements();
}

bool SlotGridController::focusElement(const std::shared_ptr<Element>& element)
{
    // Activation may first focus the remembered or preferred slot; the requested element is then
    // focused over it. If that last step fails, the grid stays active.
    if (!active_ && !activate())
        return false;
    return scope_.focusElement(element);
}
