// The partner equipment window under the controller: the goods window's bag
// (pane 0) and the partner's seven parts (pane 1) as slot grids behind a
// pane router whose tabs cycle the panes, pick-up and drop between them
// through the menu controller's partner-goods transfer, the keys and UI
// actions, the mouse wheel over the bag, and the focus kept across a
// relayout.
#include "menus/inventory/equip/PartnerEquipMenu.h"

#include "menus/control/MenuController.h"
#include "menus/control/surfaces/WheelSurface.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/focus/KeyActions.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "npc/attributes/EquipmentSlots.h"
#include "npc/core/NPC.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"

#include <cstdint>
#include <memory>

namespace {

constexpr std::int32_t kEquipmentColumns = 4;
constexpr std::uint32_t kEscapeScancode = 41;
constexpr const char* kNotEquipmentMessage = "只能装备武器防具！";
constexpr const char* kEmptyBagSlotMessage = "该位置没有装备";

// Null counts as not shown, so the ancestor walk in onHandleMouseWheel can stop on it as it does
// on a hidden element.
bool partnerWheelShown(const Element* element)
{
    return element && element->visible && element->drawable;
}

// A drag held anywhere in the interface counts, not only one begun in this window. While one
// exists scrollBag refuses to move the page, so the cells do not change under the dragged goods.
bool partnerPointerBusy()
{
    const Element::DragCaptureView drag = Element::dragCapture();
    return drag.exists;
}

}  // namespace

// The controller gives the focus up before the hook runs, so the refreshes in leaveBagPane and
// leaveEquipmentPane find the pane already left.
void PartnerEquipMenu::LeavingPane::deactivate()
{
    target_.deactivate();
    if (leave_)
        leave_();
}

// ---- Panes ----

void PartnerEquipMenu::configureControllerFocus()
{
    paneRouter.clear();
    // During destruction both the world and the menu controller are passed on as null, so the new
    // bindings do not reach into a world that may be going.
    LiveWorld* game = tearingDown_ ? nullptr : LiveWorld::current();
    const std::shared_ptr<MenuController> controller = menus();

    SlotInteractionBinding bag = MenuController::makeControllerSlotInteractionBinding(
        game, ControllerSlotKind::PartnerGoodsKind, ControllerSlotDomain::PartnerBag);
    bag.namePrefix = kBagFocusPrefix;
    // Without a goods window the bag is bound without paging; isBagPaneAvailable then reports the
    // pane as unavailable.
    if (controller && controller->goodsMenu)
        assignSlotPaging(bag, controller->goodsMenu->controllerBagView());
    // Confirm works on the inventory index, which stays right when the page is scrolled; the
    // position on the page is needed only to place the tooltip.
    bag.confirm = [this](std::int32_t inventoryIndex, std::int32_t) { confirmBagSlot(inventoryIndex); };
    bag.tertiary = [this](std::int32_t inventoryIndex, std::int32_t position) {
        showBagToolTip(inventoryIndex, position);
    };
    bag.beforeFocusChange = [this] { hideToolTip(); };
    // The partner is asked for when the owner is needed, not captured here, so a binding follows a
    // later change of partner.
    bag.owner = [this] { return partner(); };
    bagController.bind(std::move(bag));

    SlotInteractionBinding equipment = MenuController::makeControllerSlotInteractionBinding(
        game, ControllerSlotKind::PartnerGoodsKind, ControllerSlotDomain::PartnerEquip);
    equipment.namePrefix = kEquipmentFocusPrefix;
    // The binding takes its own copy of the item pointers. After the window rebuilds its parts it
    // must be bound again, as relayout does, or the grid would go on using the old items.
    equipment.slots.assign(slotItems.begin(), slotItems.end());
    // Four columns put parts 0 to 3 in the first row and 4 to 6 in the second, which is the grid
    // that directional moves follow.
    equipment.columns = kEquipmentColumns;
    // The slot number is the part.
    equipment.slotNumber = [](std::int32_t position) { return position >= 0 && position < kPartCount ? position : -1; };
    equipment.confirm = [this](std::int32_t part, std::int32_t) { unequipPart(part); };
    equipment.tertiary = [this](std::int32_t part, std::int32_t position) { showEquipmentToolTip(part, position); };
    equipment.beforeFocusChange = [this] { hideToolTip(); };
    equipment.owner = [this] { return partner(); };
    equipmentController.bind(std::move(equipment));

    // Availability is passed as a function because it depends on the partner and the goods window,
    // both of which may change after the panes are registered.
    paneRouter.registerTargetPane(kBagPane, bagPane, [this] { return isBagPaneAvailable(); }, {});
    paneRouter.registerTargetPane(kEquipmentPane, equipmentPane, [this] { return isEquipmentPaneAvailable(); }, {});
    paneRouter.setPreferredPane(kEquipmentPane);
}

bool PartnerEquipMenu::isEquipmentPaneAvailable()
{
    return visible && shownPartner_ && shownPartner_->canEquipAsPartner();
}

// The bag is of use only while the partner can be dressed, so it needs everything the equipment
// pane needs, and also a goods window that was built with a scrollbar and at least one cell.
bool PartnerEquipMenu::isBagPaneAvailable()
{
    if (!isEquipmentPaneAvailable())
        return false;
    const std::shared_ptr<MenuController> controller = menus();
    const GoodsMenu* goodsWindow = controller ? controller->goodsMenu.get() : nullptr;
    return goodsWindow && goodsWindow->scrollbar && !goodsWindow->items.empty();
}

void PartnerEquipMenu::leaveBagPane()
{
    hideToolTip();
    if (const std::shared_ptr<MenuController> controller = menus(); controller && controller->goodsMenu)
        controller->goodsMenu->refresh();
}

// The refresh reads the partner and the world, so it is skipped while the window is being
// destroyed; hideToolTip is harmless then because menus() gives null.
void PartnerEquipMenu::leaveEquipmentPane()
{
    hideToolTip();
    if (!tearingDown_)
        refresh();
}

void PartnerEquipMenu::confirmBagSlot(std::int32_t inventoryIndex)
{
    LiveWorld* game = LiveWorld::current();
    if (!game)
        return;
    GoodsManager* inventory = game->goodsManager();
    // A missing inventory, an index without goods and a slot with a null pointer all end up as
    // null here and get the same message.
    const std::shared_ptr<Goods> goods =
        inventory && inventory->hasGoodsAt(inventoryIndex)
            ? inventory->slots()[static_cast<std::size_t>(inventoryIndex)].goods
            : nullptr;
    if (!goods) {
        game->showMessage(kEmptyBagSlotMessage);
        return;
    }
    // The goods go on the part they name, whatever part was focused.
    const std::int32_t part = equipSlotFromPartName(goods->part);
    // A negative part means the goods name no equipment slot, so they are turned away before the
    // partner manager is asked.
    if (part < 0) {
        game->showMessage(kNotEquipmentMessage);
        return;
    }
    // The result can be ignored: equipFromBag shows its own refusal and refreshes both windows on
    // success.
    equipFromBag(inventoryIndex, part);
}

bool PartnerEquipMenu::scrollBag(std::int32_t rows)
{
    if (!visible || partnerPointerBusy())
        return false;
    const std::shared_ptr<MenuController> controller = menus();
    const GoodsMenu* goodsWindow = controller ? controller->goodsMenu.get() : nullptr;
    // The bag must be able to take input itself, not merely exist, because the rows that move are
    // those of the goods window.
    if (!goodsWindow || !goodsWindow->visible || !goodsWindow->drawable || !goodsWindow->inputEnabled ||
        !goodsWindow->enabled)
        return false;
    return bagController.scrollBy(rows);
}

// ---- Relayout ----

void PartnerEquipMenu::relayout(int width, int height)
{
    // The focus is noted before anything is torn down. Slots are remembered by number and not by
    // element, since the relayout may replace the elements.
    const bool hadFocus = paneRouter.hasFocus();
    const std::int32_t pane = paneRouter.currentPane();
    const std::int32_t bagSlot = bagController.focusedSlotNumber();
    const std::int32_t equipmentSlot = equipmentController.focusedSlotNumber();
    // Leaving the panes first lets their hooks hide the tooltip and refresh while the old cells
    // and bindings are still in place.
    paneRouter.deactivateIfActive();

    if (themeActive())
        ConfigDrivenPanel::relayout(width, height);
    else
        Panel::relayout(width, height);
    configureControllerFocus();

    if (!hadFocus || !visible)
        return;
    // The earlier pane may no longer be available after the rebuild; then the first available one
    // takes the focus.
    if (pane < 0 || !paneRouter.activatePane(pane))
        paneRouter.activateFirstAvailable();
    if (bagSlot >= 0)
        bagController.focusSlotNumber(bagSlot);
    if (equipmentSlot >= 0)
        equipmentController.focusSlotNumber(equipmentSlot);
}

// ---- Input ----

bool PartnerEquipMenu::onHandleUIAction(UIAction action)
{
    if (!visible)
        return false;
    // An equip may rebuild the windows.
    const std::shared_ptr<Element> keep = sharedFromThis();
    const std::shared_ptr<MenuController> controller = menus();
    // The tooltip sees the action first, so a Cancel that it uses up does not also close the
    // window.
    if (controller && controller->toolTip && controller->toolTip->handleUIAction(action))
        return true;
    if (action == UIAction::Cancel) {
        closeWindow(true);
        return true;
    }
    return paneRouter.handleUIAction(action);
}

bool PartnerEquipMenu::onEvent(AEvent& event)
{
    if (!visible)
        return false;
    if (isPointerEvent(event)) {
        // The pointer takes over: a controller pick-up ends, then the
        // pointer input goes on as usual.
        resetTransferState();
        return false;
    }
    // Escape is taken before the general key mapping, so it closes the window without offering the
    // key to the tooltip, unlike the Cancel action.
    if (event.type == AEventType::KeyDown && event.id == kEscapeScancode) {
        closeWindow(false);
        return true;
    }
    return dispatchKeyAsUIAction(event, *this, false);
}

bool PartnerEquipMenu::onHandleMouseWheel(AEvent& event)
{
    if (!visible)
        return false;
    // The wheel is used up during a drag although nothing scrolls, so it does not reach whatever
    // lies behind.
    if (partnerPointerBusy())
        return true;
    const auto rows = static_cast<std::int32_t>(static_cast<std::int64_t>(event.id));
    const std::shared_ptr<MenuController> controller = menus();
    ToolTip* tip = controller ? controller->toolTip.get() : nullptr;
    const GoodsMenu* goodsWindow = controller ? controller->goodsMenu.get() : nullptr;
    // The tooltip is tested first because it can lie over both windows. A pinned one scrolls its
    // own content.
    if (tip && wheelSurfaceContains(tip, event.x, event.y, nullptr)) {
        if (tip->isPinned()) {
            tip->dispatchWheel(event);
            return true;
        }
        // Over the tooltip of a slot of this window or the bag: the bag
        // scrolls, as long as that slot still shows.
        const std::shared_ptr<Element> owner = tip->ownerMenu();
        // The walk climbs from the slot and ends at the owner, at a hidden ancestor or at null.
        // Only reaching the owner proves that the slot still shows.
        const Element* walked = tip->sourceElement().get();
        while (walked && walked != owner.get() && partnerWheelShown(walked))
            walked = walked->parent;
        if (owner && walked == owner.get() && (owner.get() == this || owner.get() == goodsWindow))
            scrollBag(rows);
        return true;
    }
    if (wheelSurfaceContains(this, event.x, event.y, tip))
        scrollBag(rows);
    else if (goodsWindow && goodsWindow != static_cast<const Element*>(tip) &&
             wheelSurfaceContains(goodsWindow, event.x, event.y, nullptr))
        scrollBag(rows);
    return true;
}

// ---- Participant ----

bool PartnerEquipMenu::enterControllerFocus(std::int32_t section)
{
    if (section == 8)
        return paneRouter.activatePane(kBagPane);
    if (section == 0 || section == 9)
        return paneRouter.activatePane(kEquipmentPane);
    return false;
}

bool PartnerEquipMenu::hasControllerFocus()
{
    return paneRouter.hasFocus();
}

// The leave hooks hide the tooltip only when a pane is left, so it is hidden here as well for the
// case that none was active.
void PartnerEquipMenu::leaveControllerFocus()
{
    paneRouter.deactivateIfActive();
    hideToolTip();
}

std::shared_ptr<Element> PartnerEquipMenu::focusedElement()
{
    return paneRouter.focusedElement();
}

std::vector<std::shared_ptr<Element>> PartnerEquipMenu::focusableElements()
{
    return paneRouter.focusableElements();
}

bool PartnerEquipMenu::focusElement(const std::shared_ptr<Element>& element)
{
    hideToolTip();
    return paneRouter.focusElement(element);
}

// Both panes are redrawn because a pick-up in one can be dropped in the other.
void PartnerEquipMenu::refreshTransferSelection()
{
    bagController.refreshTransferSelection();
    equipmentController.refreshTransferSelection();
}
