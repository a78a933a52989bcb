// The partner equipment window's pointer input, read once per frame from
// its close button's and part slots' flags: tooltips on a long press and
// the pinned detail view on a click, taking a part off on a right click,
// and equipping the bag cells dropped on a part. Also the two equipment
// actions the controller shares, the tooltips and closing.
#include "menus/inventory/equip/PartnerEquipMenu.h"

#include "menus/control/MenuController.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "npc/core/NPC.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

namespace {

void showPartnerEquipRefusal(LiveWorld& game, const std::string& message)
{
    if (!message.empty())
        game.showMessage(message);
}

}  // namespace

void PartnerEquipMenu::onEventsDone()
{
    if (!visible)
        return;
    // Copies throughout: the pinned view opened from a part runs a nested
    // loop, and a logical-size change meanwhile rebuilds this window under
    // the handler.
    const std::shared_ptr<Element> keep = sharedFromThis();
    if (const std::shared_ptr<TextButton> button = closeButton;
        button && button->testAndClearFlags(ElementFlags::kClicked)) {
        closeWindow(false);
        return;
    }
    const auto items = slotItems;
    const auto goods = slotGoods;
    for (std::int32_t part = 0; part < kPartCount; ++part) {
        const auto index = static_cast<std::size_t>(part);
        if (const std::shared_ptr<Item>& item = items[index])
            handleSlotFlags(part, item, goods[index], item->takeFlags());
    }
}

void PartnerEquipMenu::handleSlotFlags(std::int32_t part, const std::shared_ptr<Item>& item,
                                       const std::shared_ptr<Goods>& worn, std::uint32_t slotFlags)
{
    const std::shared_ptr<MenuController> controller = menus();
    const std::shared_ptr<ToolTip> tip = controller ? controller->toolTip : nullptr;
    constexpr std::uint32_t kClickOnly = ElementFlags::kClicked | ElementFlags::kDragEnded | ElementFlags::kDropped;
    if (tip && tip->hasDetailPages() && (slotFlags & kClickOnly) == ElementFlags::kClicked) {
        // A click on a worn part opens the detail view and ends the slot's
        // frame; on an empty part it hides a tooltip a long press showed.
        if (worn) {
            controller->showSlotToolTip(sharedFromThis(), worn, item, true);
            item->restartPressTimer();
            return;
        }
        if (slotFlags & ElementFlags::kLongPressBegin)
            dropToolTip();
    } else if (slotFlags & ElementFlags::kLongPressBegin) {
        if (worn && controller)
            controller->showSlotToolTip(sharedFromThis(), worn, item, false);
        else
            dropToolTip();
    }
    if (slotFlags & ElementFlags::kLongPressEnd)
        dropToolTip();
    if (slotFlags & ElementFlags::kItemRightPressed) {
        resetTransferState();
        dropToolTip();
        item->restartPressTimer();
        unequipPart(part);
    }
    if (slotFlags & ElementFlags::kDropped) {
        const std::int32_t kind = item->droppedKind;
        const std::int32_t source = item->droppedIndex;
        resetTransferState();
        dropToolTip();
        item->restartPressTimer();
        // Only a bag cell of the player's inventory dresses the partner.
        if (kind == kPlayerGoodsKind)
            equipFromBag(source, part);
    }
}

bool PartnerEquipMenu::equipFromBag(std::int32_t inventoryIndex, std::int32_t part)
{
    LiveWorld* game = LiveWorld::current();
    PartnerManager* partners = game ? game->partnerManager() : nullptr;
    if (!partners)
        return false;
    std::string message;
    if (!partners->equipPartnerFromBag(shownPartner_, inventoryIndex, part, &message)) {
        showPartnerEquipRefusal(*game, message);
        return false;
    }
    if (GoodsManager* inventory = game->goodsManager())
        inventory->refreshGoodsMenus();
    refreshSlot(part);
    refreshStats();
    return true;
}

bool PartnerEquipMenu::unequipPart(std::int32_t part)
{
    LiveWorld* game = LiveWorld::current();
    PartnerManager* partners = game ? game->partnerManager() : nullptr;
    if (!partners)
        return false;
    std::string message;
    if (!partners->unequipPartnerPart(shownPartner_, part, &message)) {
        showPartnerEquipRefusal(*game, message);
        return false;
    }
    refreshSlot(part);
    refreshStats();
    if (GoodsManager* inventory = game->goodsManager())
        inventory->refreshGoodsMenus();
    return true;
}

void PartnerEquipMenu::showGoodsToolTip(const std::shared_ptr<Goods>& goods, const std::shared_ptr<Element>& slot)
{
    const std::shared_ptr<MenuController> controller = menus();
    if (!controller)
        return;
    if (controller->toolTip && controller->uiRoot && goods && slot)
        controller->showSlotToolTip(sharedFromThis(), goods, slot, false);
    else
        controller->hideToolTip();
}

void PartnerEquipMenu::showEquipmentToolTip(std::int32_t part, std::int32_t slotPosition)
{
    if (part < 0 || part >= kPartCount || slotPosition < 0 || slotPosition >= kPartCount) {
        hideToolTip();
        return;
    }
    showGoodsToolTip(slotGoods[static_cast<std::size_t>(part)], slotItems[static_cast<std::size_t>(slotPosition)]);
}

void PartnerEquipMenu::showBagToolTip(std::int32_t inventoryIndex, std::int32_t slotPosition)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    const std::shared_ptr<MenuController> controller = menus();
    const std::shared_ptr<GoodsMenu> goodsWindow = controller ? controller->goodsMenu : nullptr;
    if (!inventory || !inventory->hasGoodsAt(inventoryIndex) || !goodsWindow || slotPosition < 0) {
        hideToolTip();
        return;
    }
    // A position the goods window does not show (a binding made before it
    // was rebuilt) describes nothing.
    if (static_cast<std::size_t>(slotPosition) >= goodsWindow->items.size()) {
        hideToolTip();
        return;
    }
    showGoodsToolTip(inventory->slots()[static_cast<std::size_t>(inventoryIndex)].goods,
                     goodsWindow->items[static_cast<std::size_t>(slotPosition)]);
}

void PartnerEquipMenu::hideToolTip()
{
    if (const std::shared_ptr<MenuController> controller = menus())
        controller->hideToolTip();
}

void PartnerEquipMenu::dropToolTip()
{
    const std::shared_ptr<MenuController> controller = menus();
    if (controller && controller->toolTip)
        controller->toolTip->visible = 0;
}

void PartnerEquipMenu::closeWindow(bool leaveFocusFirst)
{
    const std::shared_ptr<MenuController> controller = menus();
    // The menu controller closes its own window: it also gives the focus back.
    if (controller && controller->partnerEquipMenu.get() == this) {
        controller->closePartnerEquipment(true);
        return;
    }
    if (leaveFocusFirst)
        leaveControllerFocus();
    visible = 0;
}
