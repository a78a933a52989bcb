#pragma once

#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/slots/ControllerActionTarget.h"
#include "menus/control/slots/SlotGridBinding.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Controller navigation over a grid of slot cells, optionally paged by a
// scroll bar: each cell becomes a focus entry of the grid's own scope
// (which follows the input mode), moving past the first or last visible
// row scrolls the grid by one row instead of leaving it, PageUp and
// PageDown scroll a whole screen of rows, the slot callbacks receive the
// window's slot number, and the focused slot survives a rebind and a page
// change.
//
// A window binds the grid whenever it rebuilds its cells; each rebind
// remembers the focused slot and the scroll position, and the next
// activation focuses the same slot number again (else the same position,
// else whatever the scope can focus). Destruction drops the binding
// without running any hook. Main thread only.
//
// SlotGridController.cpp       binding, queries and focus
// SlotGridControllerPaging.cpp  actions, scrolling and paging at the edges
class SlotGridController : public ControllerActionTarget {
public:
    SlotGridController();
    ~SlotGridController() override;

    // Replaces the binding: remembers the old focus, registers an entry per
    // cell ({prefix, row, column} by the column count), prefers the first
    // cell, sets the page callbacks when a scroll bar is bound, and puts the
    // remembered scroll position back (afterPageChange runs when it moved;
    // beforeFocusChange does not). The grid stays inactive until activated.
    void bind(SlotGridBinding binding);
    // Remembers the focused slot, then drops the entries and the binding;
    // the grid is inactive.
    void unbind();
    // Drops the binding and forgets the remembered slot (the remembered
    // scroll position stays); runs no hook. The destructor does this.
    void reset();

    // The position whose entry is focused; -1 for none.
    std::int32_t focusedSlotIndex() const;
    // The slot number of the focused position; -1 for none.
    std::int32_t focusedSlotNumber() const;
    // Focuses the first named position showing that slot number; false for
    // a negative number (no slot), no match or an unfocusable cell.
    bool focusSlotNumber(std::int32_t number);
    // Focuses the cell at the position; false beyond the cells, for a
    // position without a cell and for an unfocusable one.
    bool focusSlotIndex(std::int32_t position);
    // Moves the scroll bar by rows; see SlotGridControllerPaging.cpp.
    bool scrollBy(std::int32_t rows);
    // Makes the cell at `to` the explicit neighbour of the cell at `from` in
    // that direction only; ignored unless both positions hold a named cell.
    void linkSlots(std::int32_t from, UIFocusDirection direction, std::int32_t to);
    // Marks each cell whose slot number the predicate accepts (Item::marked);
    // cells without a usable number, or without a predicate, are unmarked.
    void applyTransferMarks(const std::function<bool(std::int32_t slotNumber)>& isMarked);
    // -1 for a position outside the cells, without a cell, or without a
    // slotNumber function; else that function's answer.
    std::int32_t slotNumber(std::int32_t position) const;
    // The scroll bar's LineSize when one is bound, else `columns`; a value
    // of 0 or less counts as 1.
    std::int32_t columnCount() const;

    const SlotGridBinding& binding() const { return binding_; }
    const UIFocusScope& scope() const { return scope_; }
    bool isActive() const { return active_; }

    // ---- ControllerActionTarget ----
    bool activate() override;
    void deactivate() override;
    bool hasFocus() const override;
    // Inactive: false. Directions run beforeFocusChange and then move the
    // focus (scrolling at the edge rows); Confirm, Secondary and Tertiary
    // run the slot callbacks; PageUp and PageDown scroll a screen; Cancel
    // and the tabs are left to the window.
    bool handleUIAction(UIAction action) override;
    std::shared_ptr<Element> focusedElement() const override;
    std::vector<std::shared_ptr<Element>> focusableElements() const override;
    bool focusElement(const std::shared_ptr<Element>& element) override;

private:
    using SlotCallback = std::function<void(std::int32_t, std::int32_t)> SlotGridBinding::*;

    void rememberFocus();
    void restoreScrollPosition();
    // Runs the binding's callback for the position when its slot number is usable.
    void runSlotCallback(SlotCallback callback, std::int32_t position);
    // The direction hook of every cell: at the first visible row going up
    // (or the last going down) scrolls one row and keeps the focus where it
    // is; false for everything else, so the scope moves on.
    bool pageAtEdge(std::int32_t position, UIFocusDirection direction);
    // One screen of rows, at least 1.
    std::int32_t pageRows() const;
    // Runs a copy of a hook: the hook may rebind the grid.
    static void runHook(std::function<void()> hook);

    SlotGridBinding binding_;
    UIFocusScope scope_;
    std::vector<std::string> slotNames_;  // per position; empty without a cell
    bool active_ = false;
    bool restorePending_ = false;
    std::int32_t rememberedIndex_ = -1;
    std::int32_t rememberedNumber_ = -1;
    std::int32_t rememberedScroll_ = -1;
};
