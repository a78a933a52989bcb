#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Item;
class Scrollbar;

// What a window hands a SlotGridController: its slot cells, the scroll bar
// that pages them, and the window's hooks. The hooks usually capture the
// window by plain pointer, so a window unbinds or destroys its grids before
// it goes away (it holds them as members).
//
// Slots are known by two numbers: the position in `slots` (row by row),
// which names the focus entry, and the window's logical slot number (for
// example the inventory index shown there on the current page), which the
// callbacks and transfers use.
struct SlotGridBinding {
    // Prefix of the entry names and the group of the grid's entries: the
    // entry of position 3 with the prefix "goods-item-" is "goods-item-3".
    std::string namePrefix;
    // The cells in position order, row by row; null for a position without one.
    std::vector<std::shared_ptr<Item>> slots;
    // Pages the grid when set; its position counts rows.
    std::shared_ptr<Scrollbar> scrollbar;
    // Columns when no scroll bar is bound (else its LineSize).
    std::int32_t columns = 1;
    // The slot number of a position; negative when it shows no usable slot.
    // Without it every slot number is -1 and no slot callback runs.
    std::function<std::int32_t(std::int32_t position)> slotNumber;
    // Confirm, Secondary and Tertiary on a slot with a usable number.
    std::function<void(std::int32_t slotNumber, std::int32_t position)> confirm;
    std::function<void(std::int32_t slotNumber, std::int32_t position)> secondary;
    std::function<void(std::int32_t slotNumber, std::int32_t position)> tertiary;
    // Before every directional move and before a page change (hides the tooltip).
    std::function<void()> beforeFocusChange;
    // After the scroll bar position changed (remember it, refill the slots).
    std::function<void()> afterPageChange;
};

// The paging part of a binding, as the shop and the partner equipment
// windows prepare it.
struct SlotGridPaging {
    std::vector<std::shared_ptr<Item>> slots;
    std::shared_ptr<Scrollbar> scrollbar;
    std::function<std::int32_t(std::int32_t position)> slotNumber;
    std::function<void()> afterPageChange;
};

// Moves the four paging fields into the binding.
inline void assignSlotPaging(SlotGridBinding& binding, SlotGridPaging paging)
{
    binding.slots = std::move(paging.slots);
    binding.scrollbar = std::move(paging.scrollbar);
    binding.slotNumber = std::move(paging.slotNumber);
    binding.afterPageChange = std::move(paging.afterPageChange);
}
