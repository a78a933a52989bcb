// The magic window's pointer input, read once per frame from its cells'
// flags, and the cell actions the controller shares: the tooltip on a long
// press, the quick bar or practice slot on a right click or Confirm, and
// the drops from the list, the quick bar and the practice slot.
#include "menus/inventory/magic/MagicMenu.h"

#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "menus/control/MenuController.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

#include <limits>
#include <vector>

namespace {

// Turns the flags the cells collected during a frame into actions on magic slots. onEventsDone
// handles the skill tree button, then an open detail pane, then tabs and scroll bar, and last the
// cells, where it hands right presses and drops to their handlers. Those handlers, like
// activateCell, move a magic by swapping two slot indices in the MagicManager and then refreshing
// the views involved. A cell is acted on only while the index stored in it matches the slot its
// position now stands for.
MenuController* pointerMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

}  // namespace

void MagicMenu::hideToolTip()
{
    if (MenuController* menus = pointerMenus())
        menus->hideToolTip();
}

// True only when the menus and the practice window both exist, so code behind this test may use
// menus->practiceMenu without checking again.
bool MagicMenu::practiceWindowShown() const
{
    MenuController* menus = pointerMenus();
    return menus && menus->practiceMenu && menus->practiceMenu->visible;
}

// Gives the lowest empty quick bar index: with a range of 40 to 44 and magics at 40 and 41 it
// returns 42. Without a world, or with every slot taken, it returns -1.
std::int32_t MagicMenu::firstFreeQuickIndex() const
{
    LiveWorld* game = LiveWorld::current();
    const MagicManager* magics = game ? game->magicManager() : nullptr;
    if (!magics)
        return -1;
    for (std::int32_t index = magics->bottomIndexBegin(); index <= magics->bottomIndexEnd() && index >= 0; ++index) {
        if (!magics->hasMagicAt(index))
            return index;
        if (index == magics->bottomIndexEnd())
            break;  // an end at the integer limit must not wrap
    }
    return -1;
}

// The order matters: the skill tree button and an open detail pane each end the pass, so tabs,
// scroll bar and cells are not read in that frame.
void MagicMenu::onEventsDone()
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = pointerMenus();
    MagicManager* magics = game ? game->magicManager() : nullptr;
    if (!game || combatMovePartner())
        return;
    // Holds a reference to the window until the method returns, in case a handler below releases
    // it.
    const std::shared_ptr<Element> keep = sharedFromThis();
    if (skillTreeButton && skillTreeButton->visible && skillTreeButton->testAndClearFlags(ElementFlags::kClicked)) {
        if (menus)
            menus->openSkillTreeMenu();
        return;
    }
    if (detailOpen) {
        // Refreshing first may close the pane because its magic has left the slot;
        // handleDetailClicks then finds detailOpen false and does nothing.
        refreshDetail();
        handleDetailClicks();
        return;
    }
    if (magicTab && magicTab->testAndClearFlags(ElementFlags::kClicked))
        selectTab(false);
    if (talentTab && talentTab->testAndClearFlags(ElementFlags::kClicked))
        selectTab(true);
    if (menus && menus->slotTransfer()->isHoldingFrom(ControllerSlotKind::MagicKind) && dragCapture().exists)
        cancelControllerTransfer();  // a mouse drag ends a controller pick-up
    if (scrollbar && scrollbar->position != lastScrollPosition) {
        // The player moved the scroll bar with the pointer.
        hideToolTip();
        // Stored before the refresh, so the same movement is not taken for a new one next frame.
        lastScrollPosition = scrollbar->position;
        refresh();
    }
    if (!scrollbar || !magics)
        return;
    // A copy: a handler may rebuild the window and its cells.
    const std::vector<std::shared_ptr<Item>> shown = cells;
    // The index in the first cell, computed in 64 bits so the product cannot overflow. With a list
    // starting at 1, scroll position 2 and 3 slots per line it is 1 + 2 * 3 = 7, and the cell at
    // position 4 holds index 11.
    const std::int64_t first =
        std::int64_t{firstListIndex()} + std::int64_t{scrollbar->position} * std::max<std::int64_t>(scrollbar->lineSize, 1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::shared_ptr<Item>& cell = shown[i];
        if (!cell)
            continue;
        const auto position = static_cast<std::int32_t>(i);
        // Read once into a local, because several tests below look at the same set of flags.
        const std::uint32_t cellFlags = cell->takeFlags();
        if (cellFlags == 0)
            continue;
        if (cell->dragSourceIndex != slotIndexOfCell(position)) {
            // The cell still shows other content: its events are stale.
            cell->cancelPointers();
            cell->restartPressTimer();
            continue;
        }
        const std::int64_t wide = first + position;
        // An index outside the 32-bit range becomes -1 rather than being cut to some other slot's
        // number.
        const std::int32_t index = wide < 0 || wide > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(wide);
        // Opening the pane can change the layout, so the pass ends here and the remaining cells
        // are not handled in this frame.
        if (isDetailLayout() && (cellFlags & ElementFlags::kClicked)) {
            showMagicDetail(index, false);
            return;
        }
        if (cellFlags & ElementFlags::kLongPressBegin) {
            // A long press on an empty cell takes the hiding branch, which also removes a tooltip
            // left from another cell.
            const MagicSlot* slot = isListIndex(index) ? slotAt(index) : nullptr;
            if (menus && slot && slot->magic)
                menus->showToolTipAt(sharedFromThis(), slot->magic, slot->Level, cell);
            else
                hideToolTip();
        }
        // Tested after the begin flag, so a press that begins and ends within one frame leaves no
        // tooltip behind.
        if (cellFlags & ElementFlags::kLongPressEnd)
            hideToolTip();
        // Outside the player's own magic tab the cells only give information: the continue keeps
        // right presses and drops from reaching the handlers that move magics.
        if (!ownMagicTabShown()) {
            if (cellFlags & (ElementFlags::kClicked | ElementFlags::kItemRightPressed))
                showCellInfo(position);
            continue;
        }
        // A right press wins over a drop reported in the same frame; only one of them may move the
        // slot.
        if (cellFlags & ElementFlags::kItemRightPressed)
            handleRightClick(position, cell);
        else if (cellFlags & ElementFlags::kDropped)
            handleDrop(position, cell);
    }
}

// Relies on a live world with a magic manager, both checked by onEventsDone before the call. With
// the practice window showing, the magic trades places with the practised one; otherwise it goes
// to the first free quick bar slot.
void MagicMenu::handleRightClick(std::int32_t position, const std::shared_ptr<Item>& cell)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = pointerMenus();
    MagicManager* magics = game->magicManager();
    cancelControllerTransfer();
    // onEventsDone has just compared this stored index with the cell's position, so it names the
    // slot the player sees.
    const std::int32_t index = cell->dragSourceIndex;
    if (magics->hasMagicAt(index)) {
        if (practiceWindowShown()) {
            magics->swapSlots(index, magics->xiuLianIndex());
            refreshItem(position);
            menus->practiceMenu->refresh();
        } else if (menus && menus->bottomMenu) {
            // A full quick bar changes nothing and says nothing here.
            const std::int32_t quick = firstFreeQuickIndex();
            if (quick >= 0) {
                // The target is empty, so this swap is a plain move and leaves the list slot free.
                magics->swapSlots(index, quick);
                refreshItem(position);
                menus->bottomMenu->refreshMagicSlots();
            }
        }
    }
    // Reached for an empty cell and a full quick bar as well, so the press ends the same way in
    // each case.
    hideToolTip();
    cell->restartPressTimer();
}

// The cell dropped on is the target, and droppedIndex names where the drag began. The source's
// range decides which other window needs a refresh; a source in none of the three ranges changes
// nothing.
void MagicMenu::handleDrop(std::int32_t position, const std::shared_ptr<Item>& cell)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = pointerMenus();
    MagicManager* magics = game->magicManager();
    cancelControllerTransfer();
    hideToolTip();
    cell->restartPressTimer();
    const std::int32_t target = cell->dragSourceIndex;
    const std::int32_t source = cell->droppedIndex;
    // droppedKind is compared first, because a drag of another kind carries an index that is no
    // magic slot.
    if (target < 0 || cell->droppedKind != kMagicDragKind || !magics->hasMagicAt(source))
        return;
    if (magics->isStoreIndex(source)) {
        magics->swapSlots(source, target);
        // Source and target may both be on show in this grid, so the whole list is refreshed and
        // not just the target cell.
        refresh();
    } else if (magics->isBottomIndex(source)) {
        magics->swapSlots(source, target);
        refreshItem(position);
        if (menus && menus->bottomMenu)
            menus->bottomMenu->refreshMagicSlots();
    } else if (magics->isXiuLianIndex(source)) {
        magics->swapSlots(source, target);
        refreshItem(position);
        if (menus && menus->practiceMenu)
            menus->practiceMenu->refresh();
    }
}

// The controller's counterpart to a click or right press: the detail layout opens the pane, a view
// other than the own magic tab shows the info, and only the own tab moves the magic.
void MagicMenu::activateCell(std::int32_t position)
{
    if (isDetailLayout()) {
        showMagicDetail(slotIndexOfCell(position), false);
        return;
    }
    if (!ownMagicTabShown()) {
        showCellInfo(position);
        return;
    }
    LiveWorld* game = LiveWorld::current();
    MagicManager* magics = game ? game->magicManager() : nullptr;
    const std::int32_t index = slotIndexOfCell(position);
    if (!magics || index < 0 || !magics->hasMagicAt(index))
        return;
    hideToolTip();
    std::int32_t target = -1;
    if (practiceWindowShown()) {
        target = magics->xiuLianIndex();
    } else {
        target = firstFreeQuickIndex();
        // Says that the bar is full, where handleRightClick stays silent in the same case.
        if (target < 0) {
            game->showMessage(kQuickBarFull);
            return;
        }
    }
    magics->swapSlots(index, target);
    // Refreshes through the manager, where the pointer handlers update the one cell and the one
    // window they touched.
    magics->refreshMagicMenus();
}

// In the detail layout the pane takes the tooltip's place. Otherwise an empty slot or a missing
// tooltip hides whatever was showing.
void MagicMenu::showCellInfo(std::int32_t position)
{
    const std::int32_t index = slotIndexOfCell(position);
    if (isDetailLayout()) {
        showMagicDetail(index, false);
        return;
    }
    MenuController* menus = pointerMenus();
    const MagicSlot* slot = index >= 0 ? slotAt(index) : nullptr;
    if (menus && menus->toolTip && menus->uiRoot && slot && slot->magic) {
        // position indexes cells directly here, so it must be that of an existing cell.
        menus->showToolTipAt(sharedFromThis(), slot->magic, slot->Level, cells[static_cast<std::size_t>(position)]);
        return;
    }
    hideToolTip();
}
