// What an element dropped on a quick slot does: goods, equipment and a
// partner's parts exchange with a goods slot, magics swap with a magic
// slot; anything else is left where it was.
#include "menus/hud/bars/BottomMenu.h"

#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/items/Item.h"
#include "world/LiveWorld.h"

#include <string>

namespace {

// An empty message means there is nothing to tell the player.
void showRefusal(LiveWorld& game, const std::string& message)
{
    if (!message.empty())
        game.showMessage(message);
}

}  // namespace

// The item is the slot dropped on: its dragSourceIndex is the target record, while droppedKind and
// droppedIndex tell what arrived and from where. The range the source index lies in decides which
// check is made and which views are refreshed; inventory goods from none of the three ranges
// change nothing.
void BottomMenu::dropOnGoodsSlot(const Item& item)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    if (!inventory)
        return;
    const std::shared_ptr<MenuController> menus = game->menuController();
    const std::int32_t target = item.dragSourceIndex;
    const std::int32_t kind = item.droppedKind;
    const std::int32_t source = item.droppedIndex;
    if (kind == kPartnerPartKind) {
        const std::shared_ptr<EquipMenu> equip = menus ? menus->equipMenu : nullptr;
        // The part belongs to the partner selected in the equipment window, so the drop does
        // nothing while that window is hidden or has no partner selected.
        const std::shared_ptr<NPC> partner = equip && equip->visible ? equip->selectedPartner() : nullptr;
        PartnerManager* partners = game->partnerManager();
        if (!partner || !partners)
            return;
        std::string message;
        partners->exchangeBagSlotWithPartnerEquipment(partner, target, source, false, &message);
        showRefusal(*game, message);
        // Runs whether or not the exchange took place; a refusal shows only through its message.
        inventory->refreshGoodsMenus();
        return;
    }
    if (kind != kInventoryKind || !inventory->hasGoodsAt(source))
        return;
    if (inventory->isStoreIndex(source)) {
        inventory->exchangeGoods(source, target);
        if (menus && menus->goodsMenu)
            menus->goodsMenu->refresh();
        // The source lay outside the bar, so one quick slot changed and the target index is turned
        // back into its position.
        refreshGoodsSlot(inventory->bottomSlotOfIndex(target));
    } else if (inventory->isBottomIndex(source)) {
        inventory->exchangeGoods(source, target);
        // Both ends are quick slots here, so refreshing the target alone would leave the source
        // showing its old goods.
        refreshGoodsSlots();
    } else if (inventory->isEquipIndex(source)) {
        const GoodsSlot& held = inventory->slots()[static_cast<std::size_t>(target)];
        const std::int32_t part = inventory->equipPartOfIndex(source);
        if (held.goods && held.count <= 0)
            return;  // a definition without pieces: left alone
        // The exchange puts the target's goods on the body, so they must fit the part the source
        // came from. An empty target only takes the piece off and needs no check.
        if (held.goods) {
            std::string message;
            if (!inventory->canEquipSlotAt(target, part, game->player(), &message)) {
                showRefusal(*game, message);
                return;
            }
        }
        inventory->exchangeGoods(source, target);
        if (menus && menus->equipMenu)
            menus->equipMenu->refreshEquipSlot(part);
        refreshGoodsSlot(inventory->bottomSlotOfIndex(target));
    }
}

void BottomMenu::dropOnMagicSlot(const Item& item)
{
    LiveWorld* game = LiveWorld::current();
    MagicManager* magics = game ? game->magicManager() : nullptr;
    const std::int32_t source = item.droppedIndex;
    if (!magics || item.droppedKind != kMagicKind || !magics->hasMagicAt(source))
        return;
    const bool fromList = magics->isStoreIndex(source);
    const bool fromPractice = magics->isXiuLianIndex(source);
    if (!fromList && !fromPractice && !magics->isBottomIndex(source))
        return;
    magics->swapSlots(item.dragSourceIndex, source);
    // All five, since the source may be another quick slot. A swap inside the bar needs no window
    // refreshed below.
    refreshMagicSlots();
    const std::shared_ptr<MenuController> menus = game->menuController();
    if (fromList && menus && menus->magicMenu)
        menus->magicMenu->refresh();
    else if (fromPractice && menus && menus->practiceMenu)
        menus->practiceMenu->refresh();
}
