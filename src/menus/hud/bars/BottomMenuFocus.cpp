// The bar under the controller: the button row as one focus grid, the goods
// and magic quick slots as two slot panes behind a router that keeps the
// tabs out (so a pick-up carried with the tabs can land on them), the moves
// between the three parts by the focus scopes' own spatial scoring, and the
// participant operations the menu controller moves the focus with.
#include "menus/hud/bars/BottomMenu.h"

#include "engine/core/Rect.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/control/focus/FocusCandidateScore.h"
#include "menus/control/focus/Focusability.h"
#include "menus/control/focus/UIFocusEntrySpec.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/items/Item.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// The button row's entries in their order, with the component each takes
// and what Confirm does there. Unlike a click, Confirm leaves a controller
// pick-up alone.
struct BarButtonEntry {
    const char* entryName;
    const char* componentName;
    // A pointer to member, so the constant table can name a button that is replaced on each
    // rebuild; it is read when the row is configured.
    std::shared_ptr<CheckBox> BottomMenu::*button;
    void (*confirm)(MenuController&);
};

// The order is that of the row, and the first entry the grid accepts becomes the preferred focus.
constexpr BarButtonEntry kBarButtons[] = {
    {"bottom-state", "stateBtn", &BottomMenu::stateButton, [](MenuController& m) { m.toggleStateMenu(); }},
    {"bottom-equip", "equipBtn", &BottomMenu::equipButton, [](MenuController& m) { m.toggleEquipMenu(); }},
    {"bottom-practice", "xiulianBtn", &BottomMenu::practiceButton,
     [](MenuController& m) { m.togglePracticeMenu(); }},
    {"bottom-goods", "goodsBtn", &BottomMenu::goodsButton, [](MenuController& m) { m.toggleGoodsMenu(); }},
    {"bottom-magic", "magicBtn", &BottomMenu::magicButton, [](MenuController& m) { m.toggleMagicMenu(); }},
    {"bottom-memo", "notesBtn", &BottomMenu::notesButton, [](MenuController& m) { m.toggleMemoMenu(); }},
    {"bottom-options", "optionBtn", &BottomMenu::optionButton, [](MenuController& m) { m.openSystemMenu(0); }},
};

// False as well when there is no world or no Global.
bool barThemeActive()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->varneoThemeActive;
}

bool isBarDirection(UIAction action)
{
    return action == UIAction::Up || action == UIAction::Down || action == UIAction::Left ||
           action == UIAction::Right;
}

// Compares pointers, so it finds the very same element and not one that merely looks alike.
bool barListHolds(const std::vector<std::shared_ptr<Element>>& list, const std::shared_ptr<Element>& element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

Rect barRectOf(const Element& element)
{
    return {element.x, element.y, element.w, element.h};
}

}  // namespace

// ---- Building ----

void BottomMenu::configureControllerFocus(const std::string& focusedName, std::int32_t paneIndex)
{
    // Starts from nothing, so the method can run again over new components. The row is built
    // first, then the two panes are bound and registered, and only then is the old focus looked
    // for, because it needs the finished parts.
    paneRouter.clear();
    focusScope.clear();
    focusScope.setFollowsInputMode(true);
    buttonsFocused = false;

    std::vector<UIFocusEntrySpec> specs;
    std::map<std::string, std::string> entryOfComponent;
    for (const BarButtonEntry& entry : kBarButtons) {
        const auto confirm = entry.confirm;
        specs.push_back({entry.entryName, this->*entry.button,
                         [this, confirm] {
                             // Asked for at the moment of the press and not captured, so a bar
                             // that is being destroyed gets null and does nothing.
                             if (MenuController* controller = menus())
                                 confirm(*controller);
                         },
                         {}, {}, {}});
        // Lets neighbours given by component name, such as goodsBtn, be matched to focus entries
        // such as bottom-goods.
        entryOfComponent[entry.componentName] = entry.entryName;
    }
    // The grid leaves out the buttons the layout lacks.
    const std::vector<std::string> added = focusScope.addGrid(kButtonGroup, specs);
    focusScope.applyPanelNeighbours(*this, entryOfComponent);
    if (!added.empty())
        focusScope.setPreferredFocus(added.front());

    LiveWorld* game = LiveWorld::current();
    SlotInteractionBinding goods = MenuController::makeControllerSlotInteractionBinding(
        game, ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsBottom);
    goods.namePrefix = kGoodsSlotPrefix;
    // As many columns as slots makes a single row.
    goods.columns = kGoodsSlots;
    // Copies the pointers, null ones included, so a position keeps its number when the layout
    // lacks a slot before it. The copies are also why a rebuild has to bind again.
    goods.slots.assign(goodsItems.begin(), goodsItems.end());
    goods.slotNumber = [this](std::int32_t position) { return goodsQuickSlotIndex(position); };
    goods.confirm = [this](std::int32_t index, std::int32_t position) { useGoodsQuickSlot(index, position); };
    goods.tertiary = [this](std::int32_t index, std::int32_t position) {
        showGoodsQuickSlotToolTip(index, position);
    };
    goods.beforeFocusChange = [this] { hideToolTip(); };
    goodsSlotController.bind(std::move(goods));

    SlotInteractionBinding magics = MenuController::makeControllerSlotInteractionBinding(
        game, ControllerSlotKind::MagicKind, ControllerSlotDomain::MagicBottom);
    magics.namePrefix = kMagicSlotPrefix;
    magics.columns = kMagicSlots;
    magics.slots.assign(magicItems.begin(), magicItems.end());
    magics.slotNumber = [this](std::int32_t position) { return magicQuickSlotIndex(position); };
    // Only the theme gives Confirm the detail view; otherwise the hook stays as
    // makeControllerSlotInteractionBinding left it.
    if (barThemeActive())
        magics.confirm = [this](std::int32_t index, std::int32_t) {
            MenuController* controller = menus();
            if (controller && controller->magicMenu)
                controller->magicMenu->showMagicDetail(index, true);
        };
    magics.tertiary = [this](std::int32_t index, std::int32_t position) {
        showMagicQuickSlotToolTip(index, position);
    };
    magics.beforeFocusChange = [this] { hideToolTip(); };
    magicSlotController.bind(std::move(magics));

    paneRouter.registerTargetPane(kGoodsPane, goodsSlotController, {}, {});
    paneRouter.registerTargetPane(kMagicPane, magicSlotController, {}, {});
    paneRouter.setPreferredPane(kGoodsPane);
    // A pick-up may be under way during a rebuild, and the panes have just been bound to new
    // items.
    refreshTransferSelection();

    // Only a remembered entry brings the row back: a bar whose focus was
    // nowhere stays so, whatever rebuilt it.
    if (!focusedName.empty()) {
        buttonsFocused = true;
        // The remembered name is tried first; if that button is gone from the new layout, the
        // scope may settle on another one. If both fail the flag is taken back and the pane gets
        // its turn.
        if (focusScope.focusByName(focusedName) || focusScope.restoreFocus())
            return;
        buttonsFocused = false;
    }
    if (paneIndex >= 0)
        paneRouter.activatePane(paneIndex);
}

// ---- Participant ----

bool BottomMenu::enterControllerFocus(std::int32_t section)
{
    switch (section) {
    case 0:
        // The pane lets go before the row takes over, so that one part at a time holds the focus.
        // If the row finds nothing to focus, the bar is left without focus.
        paneRouter.deactivateIfActive();
        buttonsFocused = focusScope.ensureFocus();
        return buttonsFocused;
    case 2:
        return enterGoodsPane();
    case 5:
        return enterMagicPane();
    default:
        return false;
    }
}

bool BottomMenu::hasControllerFocus()
{
    // The flag alone is not enough: the remembered button may have stopped being focusable since,
    // and then the router's answer counts.
    if (buttonsFocused && isElementFocusable(focusScope.focusedElement()))
        return true;
    return paneRouter.hasFocus();
}

void BottomMenu::leaveControllerFocus()
{
    paneRouter.deactivateIfActive();
    buttonsFocused = false;
    focusScope.deactivate();
    hideToolTip();
}

std::shared_ptr<Element> BottomMenu::focusedElement()
{
    if (!buttonsFocused)
        return paneRouter.focusedElement();
    std::shared_ptr<Element> focused = focusScope.focusedElement();
    // A button that can no longer take the focus is reported as null, though the scope still
    // remembers it.
    return isElementFocusable(focused) ? focused : nullptr;
}

std::vector<std::shared_ptr<Element>> BottomMenu::focusableElements()
{
    std::vector<std::shared_ptr<Element>> elements = focusScope.focusableElements();
    // Slots follow the buttons, and an element already listed is not repeated. moveFocusAcrossBar
    // relies on this order to settle equal scores.
    for (const std::shared_ptr<Element>& element : paneRouter.focusableElements())
        if (!barListHolds(elements, element))
            elements.push_back(element);
    return elements;
}

bool BottomMenu::focusElement(const std::shared_ptr<Element>& element)
{
    hideToolTip();
    // An element of the row goes to the focus scope; anything else, null included, is left to the
    // router after the row has given up its focus.
    if (element && barListHolds(focusScope.focusableElements(), element)) {
        paneRouter.deactivateIfActive();
        buttonsFocused = focusScope.focusElement(element);
        return buttonsFocused;
    }
    buttonsFocused = false;
    focusScope.deactivate();
    return paneRouter.focusElement(element);
}

void BottomMenu::refreshTransferSelection()
{
    goodsSlotController.refreshTransferSelection();
    magicSlotController.refreshTransferSelection();
}

bool BottomMenu::enterGoodsPane()
{
    hideToolTip();
    // The row is released before the pane is tried, so a false result leaves the row without focus
    // too.
    buttonsFocused = false;
    focusScope.deactivate();
    return paneRouter.activatePane(kGoodsPane);
}

bool BottomMenu::enterMagicPane()
{
    hideToolTip();
    buttonsFocused = false;
    focusScope.deactivate();
    return paneRouter.activatePane(kMagicPane);
}

// ---- Actions ----

bool BottomMenu::onHandleUIAction(UIAction action)
{
    // A goods script run by Confirm, or a toggle, may rebuild the bar.
    const std::shared_ptr<Element> keep = sharedFromThis();
    if (!isBarDirection(action))
        return buttonsFocused ? focusScope.handleUIAction(action) : paneRouter.handleUIAction(action);
    // The cast relies on the four directions having the same numbers in UIAction as in
    // UIFocusDirection: 0 up, 1 down, 2 left, 3 right.
    const auto direction = static_cast<std::int32_t>(action);
    if (buttonsFocused) {
        // A neighbour the menu file names wins over any slot nearer by.
        if (focusScope.hasNeighbour(static_cast<UIFocusDirection>(direction)))
            return focusScope.handleUIAction(action);
        // From the row the whole bar is searched first, so a slot that lies nearer than the next
        // button wins. When the best candidate is a button the search returns false and the row
        // makes the move.
        return moveFocusAcrossBar(direction, true) || focusScope.handleUIAction(action);
    }
    // The other way round for a pane: it moves among its own slots first, and the search across
    // the bar starts only when it did not handle the direction.
    return paneRouter.handleUIAction(action) || moveFocusAcrossBar(direction, false);
}

bool BottomMenu::moveFocusAcrossBar(std::int32_t direction, bool fromButtons)
{
    const std::shared_ptr<Element> current = focusedElement();
    // Without a focused element there is no rectangle to measure from.
    if (!isElementFocusable(current))
        return false;
    // Buttons first, then the goods and the magic slots: equal scores go
    // to the earlier one.
    const std::vector<std::shared_ptr<Element>> candidates = focusableElements();
    std::shared_ptr<Element> best;
    std::optional<FocusCandidateScore> bestScore;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        const std::shared_ptr<Element>& candidate = candidates[index];
        if (candidate == current || !isElementFocusable(candidate))
            continue;
        // The list index goes into the score as the tie-breaker. A candidate that gets no score is
        // passed over.
        const std::optional<FocusCandidateScore> score =
            scoreDirectionalCandidate(barRectOf(*current), barRectOf(*candidate),
                                      static_cast<UIFocusDirection>(direction), static_cast<std::int64_t>(index));
        if (score && (!bestScore || isCloserCandidate(*score, *bestScore))) {
            best = candidate;
            bestScore = score;
        }
    }
    if (!best)
        return false;
    // Reported as not moved on purpose: the caller then lets the focus scope handle the step
    // within the row.
    if (fromButtons && barListHolds(focusScope.focusableElements(), best))
        return false;
    return focusElement(best);
}

// ---- Pane hooks ----

std::int32_t BottomMenu::goodsQuickSlotIndex(std::int32_t position)
{
    LiveWorld* game = LiveWorld::current();
    const GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    if (!inventory || !goodsItem(position))
        return -1;
    const std::int32_t index = inventory->bottomIndexOfSlot(position);
    // The index must lie in the quick range and within the slots that exist; otherwise the
    // position counts as having no slot.
    return inventory->isBottomIndex(index) && index < inventory->slotCount() ? index : -1;
}

std::int32_t BottomMenu::magicQuickSlotIndex(std::int32_t position)
{
    LiveWorld* game = LiveWorld::current();
    const MagicManager* magics = game ? game->magicManager() : nullptr;
    if (!magics || !magicItem(position))
        return -1;
    const std::int32_t index = magics->bottomSlotToIndex(position);
    return magics->isBottomIndex(index) && index < magics->slotCount() ? index : -1;
}

void BottomMenu::useGoodsQuickSlot(std::int32_t index, std::int32_t)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    // The controller is not used here, but asking for it also stops the use while the bar is being
    // destroyed.
    if (!inventory || !menus() || index < 0)
        return;
    // Hidden before the use, since the goods may run a script that rebuilds the bar; nothing of
    // the bar is touched after useGoods.
    hideToolTip();
    inventory->useGoods(index);
}

void BottomMenu::showGoodsQuickSlotToolTip(std::int32_t index, std::int32_t position)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    MenuController* controller = menus();
    const std::shared_ptr<Item> item = goodsItem(position);
    // An empty slot also ends here: the old tooltip is hidden so that it does not go on describing
    // the slot shown before.
    if (!inventory || !controller || !controller->toolTip || !item || !inventory->hasGoodsAt(index)) {
        hideToolTip();
        return;
    }
    controller->showSlotToolTip(sharedFromThis(), inventory->slots()[static_cast<std::size_t>(index)].goods, item,
                                false);
}

void BottomMenu::showMagicQuickSlotToolTip(std::int32_t index, std::int32_t position)
{
    LiveWorld* game = LiveWorld::current();
    MagicManager* magics = game ? game->magicManager() : nullptr;
    MenuController* controller = menus();
    const std::shared_ptr<Item> item = magicItem(position);
    if (!magics || !controller || !controller->toolTip || !item || !magics->hasMagicAt(index)) {
        hideToolTip();
        return;
    }
    // The index was checked by hasMagicAt above. The level is passed along with the magic because
    // it belongs to the slot's record.
    const MagicSlot& record = magics->activeSlots[static_cast<std::size_t>(index)];
    controller->showToolTipAt(sharedFromThis(), record.magic, record.Level, item);
}

void BottomMenu::hideToolTip()
{
    // Does nothing while the bar is being destroyed, as menus() gives null then; the panes' hooks
    // may therefore call it at any time.
    if (MenuController* controller = menus())
        controller->hideToolTip();
}
