// The equipment window's pointer input, read once per frame from its
// buttons' and slots' flags: the selector, the allocation button, the
// portraits and tabs, the tooltips on a long press, unequipping on a right
// click and the drops from the bag, the quick-use bar and the partner's
// own parts.
#include "menus/inventory/equip/EquipMenu.h"

#include "menus/control/MenuController.h"
#include "menus/control/slots/ControllerSlotTransfer.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <string>

namespace {

// Hands out a borrowed pointer. It is null when no world is live or the world has no controller
// yet, so the callers test it before use.
MenuController* equipMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

// An empty message stands for "nothing to report", so callers may pass on whatever the inventory
// or partner code left in the string without testing it first.
void showEquipRefusal(LiveWorld& game, const std::string& message)
{
    if (!message.empty())
        game.showMessage(message);
}

}  // namespace

// Controls are read in a fixed order of priority. The selector, the allocation button and the
// portraits each end the call once handled, because they change what the window shows; slot flags
// are then not read in this call. The tabs do not end it: the test of currentTab further down
// decides whether the slots are read.
void EquipMenu::onEventsDone()
{
    if (!visible)
        return;
    // Handlers below can close and detach this window. The extra owner keeps the object alive
    // until the call returns, so reading parent after a handler is still valid.
    const std::shared_ptr<Element> keep = sharedFromThis();
    checkShownPartner();
    refreshCharacterBindings();
    refreshNameLabels();

    if (characterSelector && characterSelector->testAndClearFlags(ElementFlags::kClicked)) {
        cycleCharacter(currentTab == kEquipmentTab);
        return;
    }
    if (attributeButton && attributeButton->visible && attributeButton->testAndClearFlags(ElementFlags::kClicked)) {
        if (MenuController* menus = equipMenus())
            menus->openAttributePointMenu(sharedFromThis(), attributeButton);
        return;
    }
    // The position in nameButtons is the portrait number handed on. The first clicked button wins,
    // and the return leaves the loop before the vector is read again.
    for (std::size_t i = 0; i < nameButtons.size(); ++i)
        if (nameButtons[i] && nameButtons[i]->testAndClearFlags(ElementFlags::kClicked)) {
            selectCharacterByPortrait(static_cast<std::int32_t>(i));
            return;
        }
    if (equipmentTab && equipmentTab->testAndClearFlags(ElementFlags::kClicked))
        selectTab(kEquipmentTab);
    if (attributesTab && attributesTab->testAndClearFlags(ElementFlags::kClicked))
        selectTab(kAttributesTab);

    refreshDetailLabels();
    // The slots belong to the equipment tab, so on the attributes tab their flags are neither
    // taken nor acted on here.
    if (currentTab == kAttributesTab)
        return;
    refreshMagicList();

    MenuController* menus = equipMenus();
    if (menus && menus->slotTransfer()->isActive() && dragCapture().exists)
        menus->cancelTransferAndHideToolTip();  // a mouse drag ends a controller pick-up

    // A copy: a handler may rebuild the window and its slots.
    const auto items = equipItems;
    for (std::int32_t part = 0; part < kPartCount; ++part) {
        const std::shared_ptr<Item>& item = items[static_cast<std::size_t>(part)];
        if (!item)
            continue;
        // The flags are taken once into a local value. The handlers test this snapshot, since
        // asking the item again would not give the same flags.
        const std::uint32_t itemFlags = item->takeFlags();
        // Asked anew for each part, so a handler that changes the selection also changes how the
        // remaining parts are treated.
        if (selectedPartner())
            handlePartnerSlotFlags(part, *item, itemFlags);
        else
            handlePlayerSlotFlags(part, *item, itemFlags);
        if (!parent)
            return;  // closed and detached by what the drop ran
    }
    // Copied only after the equipment loop, so it holds the list as the drops above left it. The
    // index in this copy is the position given to the handler.
    const auto magics = magicItems;
    for (std::size_t position = 0; position < magics.size(); ++position) {
        const std::shared_ptr<Item>& item = magics[position];
        if (!item)
            continue;
        handleMagicItemFlags(*item, static_cast<std::int32_t>(position), item->takeFlags());
        if (!parent)
            return;
    }
}

// The flags are tested one by one, not as alternatives. A long press that begins and ends within
// one frame therefore leaves the tooltip hidden, and the drop comes last because it can refresh
// the whole window.
void EquipMenu::handlePartnerSlotFlags(std::int32_t part, Item& item, std::uint32_t itemFlags)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = equipMenus();
    const std::shared_ptr<Goods> worn = partnerEquipment[static_cast<std::size_t>(part)];
    if ((itemFlags & ElementFlags::kLongPressBegin) && worn && menus)
        menus->showSlotToolTip(sharedFromThis(), worn, equipItems[static_cast<std::size_t>(part)], false);
    if (itemFlags & ElementFlags::kLongPressEnd)
        dropToolTip();
    if (itemFlags & ElementFlags::kItemRightPressed)
        unequipSelectedPartnerPart(part);
    if (!(itemFlags & ElementFlags::kDropped))
        return;
    if (menus)
        menus->cancelTransferAndHideToolTip();
    // What this index means depends on droppedKind: a bag slot for player goods, a part number for
    // a partner's own part. It must not be used before the kind is known.
    const std::int32_t source = item.droppedIndex;
    switch (item.droppedKind) {
    case kPlayerGoodsKind:
        equipSelectedPartnerFromBag(source, part);
        break;
    case kPartnerPartKind: {
        const std::shared_ptr<NPC> partner = selectedPartner();
        if (!partner || !game || !game->partnerManager())
            break;
        std::string message;
        // The outcome is read from the message alone: if it stays empty, nothing is shown. The
        // refresh follows in either case.
        game->partnerManager()->swapPartnerEquipmentParts(partner, source, part, &message);
        showEquipRefusal(*game, message);
        refresh();
        break;
    }
    default:
        break;  // a magic or anything else means nothing here
    }
}

// Works on the inventory slot that belongs to the part, not on the part number itself, and does
// nothing without a goods manager. A plain click can end the call early; the later tests are
// independent of each other.
void EquipMenu::handlePlayerSlotFlags(std::int32_t part, Item& item, std::uint32_t itemFlags)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = equipMenus();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    if (!inventory)
        return;
    const std::int32_t slot = inventory->equipIndexOfPart(part);
    // Reads the slot when called, not here. The index is not checked, so call it only after
    // hasGoodsAt(slot) has returned true, as both uses below do.
    const auto wornGoods = [inventory, slot] { return inventory->slots()[static_cast<std::size_t>(slot)].goods; };
    const std::shared_ptr<Item>& anchor = equipItems[static_cast<std::size_t>(part)];
    constexpr std::uint32_t kClickOnly = ElementFlags::kClicked | ElementFlags::kDropped | ElementFlags::kDragEnded;
    // Masking with kClickOnly and comparing with kClicked accepts a click only when neither a drop
    // nor the end of a drag came with it. With kClicked and kDragEnded both set, the masked value
    // holds two bits, the comparison fails and no detail page opens.
    if ((itemFlags & kClickOnly) == ElementFlags::kClicked && menus && menus->toolTip &&
        menus->toolTip->hasDetailPages() && inventory->hasGoodsAt(slot)) {
        menus->showSlotToolTip(sharedFromThis(), wornGoods(), anchor, true);
        item.restartPressTimer();
        return;
    }
    if (itemFlags & ElementFlags::kLongPressBegin) {
        if (menus && inventory->hasGoodsAt(slot))
            menus->showSlotToolTip(sharedFromThis(), wornGoods(), anchor, false);
        else
            dropToolTip();
    }
    if (itemFlags & ElementFlags::kLongPressEnd)
        dropToolTip();
    if (itemFlags & ElementFlags::kItemRightPressed) {
        if (menus)
            menus->cancelTransferAndHideToolTip();
        dropToolTip();
        item.restartPressTimer();
        // Without the active theme a right press only ends the transfer and hides the tooltip; the
        // part stays on.
        if (game->global() && game->global()->varneoThemeActive)
            unequipSlot(slot, part);
    }
    if (itemFlags & ElementFlags::kDropped) {
        if (menus)
            menus->cancelTransferAndHideToolTip();
        dropToolTip();
        item.restartPressTimer();
        dropOnPlayerSlot(part, item);
    }
}

// Uses the world and the goods manager untested, relying on handlePlayerSlotFlags having found
// both. Any new caller must make the same check first.
void EquipMenu::dropOnPlayerSlot(std::int32_t part, Item& item)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game->goodsManager();
    const std::int32_t source = item.droppedIndex;
    // A partner's part or a magic means nothing on the player's slot.
    if (item.droppedKind != kPlayerGoodsKind || !inventory->hasGoodsAt(source))
        return;
    const std::shared_ptr<Element> keep = sharedFromThis();
    std::string message;
    // Permission is settled before anything moves, so a refused drop leaves both slots as they
    // were and only shows the reason.
    if (inventory->canEquipSlotAt(source, part, game->player(), &message)) {
        // The item's own dragSourceIndex is the other end of the exchange, so it must hold the
        // inventory index of this equipment slot.
        inventory->exchangeGoods(source, item.dragSourceIndex);
        refreshEquipSlot(part);
    } else {
        showEquipRefusal(*game, message);
    }
    const std::shared_ptr<MenuController>& menus = game->menuController();
    // The source decides what else is refreshed: the bag window for a store index, the bottom bar
    // for a quick-use index, and this whole window for anything else, such as another equipment
    // slot. This also runs after a refusal.
    if (inventory->isStoreIndex(source)) {
        refreshEquipSlot(part);
        if (menus && menus->goodsMenu)
            menus->goodsMenu->refresh();
    } else if (inventory->isBottomIndex(source)) {
        refreshEquipSlot(part);
        if (menus && menus->bottomMenu)
            menus->bottomMenu->refreshGoodsSlots();
    } else {
        refresh();
    }
}

// With a partner selected only the part counts and the slot is ignored; for the player it is the
// reverse. A slot outside the equipment range or an empty one is left alone without a message.
void EquipMenu::unequipSlot(std::int32_t slot, std::int32_t part)
{
    if (selectedPartner()) {
        unequipSelectedPartnerPart(part);
        return;
    }
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    if (!inventory || !game->menuController() || !inventory->isEquipIndex(slot) || !inventory->hasGoodsAt(slot))
        return;
    std::string message;
    if (!inventory->unequip(slot, &message))
        showEquipRefusal(*game, message);
}

// Returns whether the goods were put on. The bag menus are refreshed after a refusal too; only a
// missing partner manager returns before that.
bool EquipMenu::equipSelectedPartnerFromBag(std::int32_t slot, std::int32_t part)
{
    LiveWorld* game = LiveWorld::current();
    PartnerManager* partners = game ? game->partnerManager() : nullptr;
    if (!partners)
        return false;
    std::string message;
    const bool equipped = partners->equipPartnerFromBag(selectedPartner(), slot, part, &message);
    if (!equipped)
        showEquipRefusal(*game, message);
    if (GoodsManager* inventory = game->goodsManager())
        inventory->refreshGoodsMenus();
    return equipped;
}

// The counterpart of equipSelectedPartnerFromBag, with the same contract: a refusal is shown, the
// menus are refreshed either way, and the result tells whether the part came off.
bool EquipMenu::unequipSelectedPartnerPart(std::int32_t part)
{
    LiveWorld* game = LiveWorld::current();
    PartnerManager* partners = game ? game->partnerManager() : nullptr;
    if (!partners)
        return false;
    std::string message;
    const bool unequipped = partners->unequipPartnerPart(selectedPartner(), part, &message);
    if (!unequipped)
        showEquipRefusal(*game, message);
    if (GoodsManager* inventory = game->goodsManager())
        inventory->refreshGoodsMenus();
    return unequipped;
}

// Every case with nothing to show hides the tooltip instead of just returning, so the text of a
// previously chosen slot does not linger.
void EquipMenu::showEquipToolTip(std::int32_t slot, std::int32_t part)
{
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = equipMenus();
    // The range is checked before the cast, as -1 would turn into a huge unsigned index.
    if (part < 0 || part >= kPartCount) {
        hideToolTip();
        return;
    }
    const auto index = static_cast<std::size_t>(part);
    if (selectedPartner()) {
        if (!menus || !partnerEquipment[index]) {
            hideToolTip();
            return;
        }
        menus->showSlotToolTip(sharedFromThis(), partnerEquipment[index], equipItems[index], false);
        return;
    }
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    // hasGoodsAt(slot) guards the unchecked slots() access below, so it has to stay among these
    // tests.
    if (!menus || !menus->toolTip || !menus->uiRoot || !inventory || !equipItems[index] ||
        !inventory->hasGoodsAt(slot)) {
        hideToolTip();
        return;
    }
    menus->showSlotToolTip(sharedFromThis(), inventory->slots()[static_cast<std::size_t>(slot)].goods,
                           equipItems[index], false);
}

void EquipMenu::hideToolTip()
{
    if (MenuController* menus = equipMenus())
        menus->hideToolTip();
}

// Only clears the tooltip's visible flag, whereas hideToolTip leaves the hiding to the controller.
void EquipMenu::dropToolTip()
{
    MenuController* menus = equipMenus();
    if (menus && menus->toolTip)
        menus->toolTip->visible = 0;
}
