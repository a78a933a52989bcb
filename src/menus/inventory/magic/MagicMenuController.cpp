// The magic window under the controller: its cells as a slot interaction
// grid (Secondary picks up and drops on the player's magic tab only), the
// two tabs and the skill tree button above the grid, the combat-move
// scrollbar of a partner without record, and the participant operations
// the menu controller moves the focus with.
#include "menus/inventory/magic/MagicMenu.h"

#include "menus/control/MenuController.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <limits>

namespace {

// Routes the controller focus between the combat-move scroll bar, the detail pane, the skill tree
// button, the tabs and the slot grid. Three flags mark the button, the pane and the tabs as
// holder; the scroll bar's own highlight does it for combat moves, and the grid keeps its own
// state. hasControllerFocus, focusedElement, focusElement and onHandleUIAction test the
// combat-move view first and fall through to the grid last, so their branches have to stay in
// step. leaveControllerFocus drops all of these holders at once.
MenuController* magicMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

bool magicShownAndInteractive(const Element& element)
{
    return element.visible && element.inputEnabled;
}

}  // namespace

void MagicMenu::configureControllerFocus()
{
    SlotInteractionBinding binding = MenuController::makeControllerSlotInteractionBinding(
        LiveWorld::current(), ControllerSlotKind::MagicKind, ControllerSlotDomain::MagicStore);
    binding.namePrefix = kFocusPrefix;
    binding.slots = cells;
    binding.scrollbar = scrollbar;
    binding.slotNumber = [this](std::int32_t position) { return slotIndexOfCell(position); };
    binding.confirm = [this](std::int32_t, std::int32_t position) { activateCell(position); };
    binding.tertiary = [this](std::int32_t, std::int32_t position) { showCellInfo(position); };
    binding.beforeFocusChange = [this] { hideToolTip(); };
    // The position is stored before the refill, so lastScrollPosition matches what the cells show
    // after a page change made by the controller.
    binding.afterPageChange = [this] {
        lastScrollPosition = scrollbar ? scrollbar->position : -1;
        refresh();
    };
    // Talents and a partner's magics stay where they are.
    if (!ownMagicTabShown())
        binding.transfer = nullptr;
    slotController.bind(std::move(binding));
}

// With the talent tab hidden there is nothing to switch to, so both tabs drop out of the
// controller's reach.
bool MagicMenu::tabsUsable() const
{
    return magicTab && talentTab && talentTab->visible;
}

// Only raises a highlight and leaves the other tab's as it was, so a switch between tabs has to
// clear the old one through leaveControllerFocus.
void MagicMenu::setTabHighlight()
{
    const std::shared_ptr<CheckBox>& current = talentTabSelected ? talentTab : magicTab;
    if (current)
        current->focusHighlight = 1;
}

// Clears the old holder, then picks one by what is shown: the combat-move bar, the open detail
// pane, the skill tree button if visible, else the grid. If the chosen one does not take the focus
// the result is false; the next in line is not tried.
bool MagicMenu::restoreControllerFocus()
{
    leaveControllerFocus();
    if (combatMovePartner())
        return focusElement(scrollbar);
    if (detailOpen) {
        detailFocused = detailScope.restoreFocus();
        return detailFocused;
    }
    ensureSkillTreeButton();
    if (skillTreeButton && skillTreeButton->visible)
        return focusElement(skillTreeButton);
    return slotController.activate();
}

bool MagicMenu::enterControllerFocus(std::int32_t section)
{
    if (section != 0 && section != 4)
        return false;
    return restoreControllerFocus();
}

bool MagicMenu::hasControllerFocus()
{
    // The bar has no flag of its own here, so hiding it ends the focus even while its highlight is
    // still set.
    if (combatMovePartner())
        return scrollbar && scrollbar->visible && scrollbar->focusHighlight;
    if (skillTreeButtonFocused || (detailOpen && detailFocused) || tabFocused)
        return true;
    return slotController.hasFocus();
}

void MagicMenu::leaveControllerFocus()
{
    if (scrollbar)
        scrollbar->focusHighlight = 0;
    skillTreeButtonFocused = false;
    if (skillTreeButton)
        skillTreeButton->focusHighlight = 0;
    detailFocused = false;
    detailScope.deactivate();
    tabFocused = false;
    if (magicTab)
        magicTab->focusHighlight = 0;
    if (talentTab)
        talentTab->focusHighlight = 0;
    slotController.deactivate();
}

std::shared_ptr<Element> MagicMenu::focusedElement()
{
    if (combatMovePartner())
        return hasControllerFocus() ? scrollbar : nullptr;
    if (skillTreeButtonFocused)
        return skillTreeButton;
    if (detailOpen)
        return detailFocused ? detailScope.focusedElement() : nullptr;
    if (tabFocused)
        return talentTabSelected ? talentTab : magicTab;
    return slotController.focusedElement();
}

std::vector<std::shared_ptr<Element>> MagicMenu::focusableElements()
{
    if (combatMovePartner()) {
        if (scrollbar && scrollbar->visible)
            return {scrollbar};
        return {};
    }
    // The pane stands in for the list, so while it is open neither cells nor tabs are offered.
    if (detailOpen)
        return detailScope.focusableElements();
    std::vector<std::shared_ptr<Element>> elements = slotController.focusableElements();
    if (skillTreeButton && magicShownAndInteractive(*skillTreeButton))
        elements.push_back(skillTreeButton);
    if (tabsUsable()) {
        elements.push_back(magicTab);
        elements.push_back(talentTab);
    }
    return elements;
}

bool MagicMenu::focusElement(const std::shared_ptr<Element>& element)
{
    if (combatMovePartner()) {
        if (!scrollbar || !scrollbar->visible || !element || element != scrollbar)
            return false;
        scrollbar->focusHighlight = 1;
        return true;
    }
    // Tested before the detail pane, so the button can take the focus while the pane is open;
    // focusedElement keeps the same order.
    if (element && element == skillTreeButton && magicShownAndInteractive(*skillTreeButton)) {
        leaveControllerFocus();
        skillTreeButtonFocused = true;
        skillTreeButton->focusHighlight = 1;
        return true;
    }
    if (detailOpen) {
        detailFocused = detailScope.focusElement(element);
        return detailFocused;
    }
    const bool isTab = element && (element == magicTab || element == talentTab);
    if (isTab && magicShownAndInteractive(*element)) {
        // Kept alive: the tab switch rebinds the grid.
        const std::shared_ptr<Element> tab = element;
        // Selecting comes first and clearing after it, so focus that the selection leaves anywhere
        // in the window is gone before the tab becomes the holder.
        selectTab(tab == talentTab);
        leaveControllerFocus();
        tabFocused = true;
        tab->focusHighlight = 1;
        return true;
    }
    return slotController.focusElement(element);
}

void MagicMenu::refreshTransferSelection()
{
    slotController.refreshTransferSelection();
}

bool MagicMenu::onHandleUIAction(UIAction action)
{
    // Holds the window until the call returns, since an action can open another menu or activate a
    // cell.
    const std::shared_ptr<Element> keep = sharedFromThis();
    if (combatMovePartner()) {
        if (!hasControllerFocus())
            return false;
        switch (action) {
        case UIAction::Up: return scrollBy(-1);
        case UIAction::Down: return scrollBy(1);
        case UIAction::PageUp: return scrollBy(-combatMoveRows());
        case UIAction::PageDown: return scrollBy(combatMoveRows());
        default: return false;
        }
    }
    if (skillTreeButtonFocused) {
        if (action == UIAction::Confirm) {
            MenuController* menus = magicMenus();
            return menus && menus->openSkillTreeMenu();
        }
        if (action == UIAction::Down) {
            leaveControllerFocus();
            return slotController.activate();
        }
        return false;
    }
    if (detailOpen)
        return detailFocused && detailScope.handleUIAction(action);
    const std::int32_t focused = slotController.focusedSlotIndex();
    // With a lineSize of 3 this is true for focused 0, 1 and 2 while the scroll position is 0.
    // Without a scroll bar it is false, and Up stays with the grid.
    const bool firstRow = scrollbar && scrollbar->position == 0 && focused >= 0 &&
                          focused < std::max<std::int32_t>(scrollbar->lineSize, 1) && slotController.hasFocus();
    // The button comes ahead of the tabs: when it is visible, Up from the first row goes there and
    // the tab branch below is not reached.
    if (action == UIAction::Up && skillTreeButton && skillTreeButton->visible && firstRow)
        return focusElement(skillTreeButton);
    if (tabsUsable()) {
        if (tabFocused) {
            switch (action) {
            case UIAction::Down:
            case UIAction::Confirm:
                leaveControllerFocus();
                // Lands on the skill tree button when that is visible and on the grid otherwise,
                // so Down from a tab can take two presses to reach the cells.
                return restoreControllerFocus();
            case UIAction::Left:
            case UIAction::Right:
                leaveControllerFocus();
                selectTab(!talentTabSelected);
                tabFocused = true;
                // Reads talentTabSelected, so it has to follow selectTab to mark the newly chosen
                // tab.
                setTabHighlight();
                return true;
            case UIAction::Cancel:
                leaveControllerFocus();
                break;  // on to the grid, which leaves it to the menu controller
            default:
                return false;
            }
        } else if (action == UIAction::Up && firstRow) {
            // The grid lets go first; otherwise a cell and the tab would both count as focused.
            slotController.deactivate();
            tabFocused = true;
            setTabHighlight();
            return true;
        }
    }
    return slotController.handleUIAction(action);
}

bool MagicMenu::scrollBy(std::int32_t steps)
{
    if (steps == 0)
        return false;
    const std::shared_ptr<Element> keep = sharedFromThis();
    if (combatMovePartner() && scrollbar) {
        // Position 2 plus 5 steps with a max of 3 stops at 3. The call reports true even when the
        // position is already at its end.
        const std::int64_t target = std::int64_t{scrollbar->position} + steps;
        scrollbar->setPosition(static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, std::max(scrollbar->max, 0))));
        return true;
    }
    if (detailOpen) {
        // Stops at page 0 going up; downwards the only bound set here is the integer range, and
        // refreshDetail then runs with the new page.
        detailPage = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{detailPage} + steps, 0, std::numeric_limits<std::int32_t>::max()));
        refreshDetail();
        return true;
    }
    return slotController.scrollBy(steps);
}

void MagicMenu::cancelControllerTransfer()
{
    MenuController* menus = magicMenus();
    // Only a pick-up taken from a magic slot is cancelled; one held from another kind of slot
    // stays in the hand while this window still gives up its focus and tooltip.
    if (menus && menus->slotTransfer()->isHoldingFrom(ControllerSlotKind::MagicKind))
        menus->slotTransfer()->cancelPickUp();
    leaveControllerFocus();
    refreshTransferSelection();
    hideToolTip();
}
