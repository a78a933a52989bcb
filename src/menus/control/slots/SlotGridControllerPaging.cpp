// The grid's actions: moving focus with scrolling at the edge rows, and
// paging. Scroll positions are computed in 64 bits and clamped, since a
// pack's scroll bar may hold any 32-bit LineSize, Min or Max.
#include "menus/control/slots/SlotGridController.h"

#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"

#include <algorithm>
#include <limits>

namespace {

std::int32_t clampSlotGridValue(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool isSlotGridDirection(UIAction action)
{
    return action == UIAction::Up || action == UIAction::Down || action == UIAction::Left ||
           action == UIAction::Right;
}

}  // namespace

bool SlotGridController::handleUIAction(UIAction action)
{
    if (!active_)
        return false;
    if (isSlotGridDirection(action))
        runHook(binding_.beforeFocusChange);
    // Directions ask the focused cell's hook (pageAtEdge) before neighbours
    // and the spatial search; Cancel and the tabs find no scope callback.
    return scope_.handleUIAction(action);
}

std::int32_t SlotGridController::pageRows() const
{
    const std::int64_t columns = columnCount();
    const auto slots = static_cast<std::int64_t>(binding_.slots.size());
    return clampSlotGridValue(std::max<std::int64_t>((columns + slots - 1) / columns, 1));
}

bool SlotGridController::scrollBy(std::int32_t rows)
{
    Scrollbar* scrollbar = binding_.scrollbar.get();
    if (!scrollbar || rows == 0)
        return false;
    const std::int32_t before = scrollbar->position;
    scrollbar->setPosition(clampSlotGridValue(std::int64_t{before} + rows));
    // At either end of the range the action is still used.
    if (scrollbar->position == before)
        return true;
    runHook(binding_.beforeFocusChange);
    // A press, hover or long press on the old content does not carry over.
    for (const std::shared_ptr<Item>& slot : binding_.slots) {
        if (!slot)
            continue;
        slot->cancelPointers();
        slot->restartPressTimer();
    }
    runHook(binding_.afterPageChange);
    return true;
}

bool SlotGridController::pageAtEdge(std::int32_t position, UIFocusDirection direction)
{
    const Scrollbar* scrollbar = binding_.scrollbar.get();
    const auto slots = static_cast<std::int64_t>(binding_.slots.size());
    if (!scrollbar || position < 0 || position >= slots)
        return false;
    const std::int64_t columns = columnCount();
    if (direction == UIFocusDirection::Up && position < columns)
        return scrollbar->position > scrollbar->min && scrollBy(-1);
    if (direction == UIFocusDirection::Down && position + columns >= slots && scrollbar->position < scrollbar->max)
        return scrollBy(1);
    return false;
}
