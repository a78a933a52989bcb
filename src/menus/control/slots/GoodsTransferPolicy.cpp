// The goods policy: the player's bag, quick-use bar and equipment slots.
// The equipment window may show a partner instead of the player; a move
// that touches the equipment then goes to the partner's parts, through a
// partner-goods policy this one keeps for it.
#include "menus/control/slots/ControllerTransferPolicies.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/inventory/GoodsSlot.h"
#include "world/LiveWorld.h"

#include <string>
#include <utility>

namespace {

// The equipment window while it is shown; null otherwise.
EquipMenu* shownEquipWindow(LiveWorld* game)
{
    MenuController* menus = game ? game->menuController().get() : nullptr;
    EquipMenu* window = menus ? menus->equipMenu.get() : nullptr;
    return window && window->visible ? window : nullptr;
}

std::shared_ptr<NPC> shownEquipPartner(LiveWorld* game)
{
    EquipMenu* window = shownEquipWindow(game);
    return window ? window->selectedPartner() : nullptr;
}

// The inventory when the address is a slot of its domain's range.
GoodsManager* inventoryOfAddress(LiveWorld* game, const ControllerSlotAddress& address)
{
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    if (!inventory || address.kind != ControllerSlotKind::GoodsKind || address.slot < 0 ||
        address.slot >= inventory->slotCount())
        return nullptr;
    switch (address.domain) {
    case ControllerSlotDomain::GoodsStore:
        return inventory->isStoreIndex(address.slot) ? inventory : nullptr;
    case ControllerSlotDomain::GoodsBottom:
        return inventory->isBottomIndex(address.slot) ? inventory : nullptr;
    case ControllerSlotDomain::GoodsEquip:
        return inventory->isEquipIndex(address.slot) ? inventory : nullptr;
    default:
        return nullptr;
    }
}

// Whether the player may wear the item of slot `item` at the part of the
// equipment slot `equipment`; an empty item slot always may.
bool passesEquipCheck(LiveWorld& game, GoodsManager& inventory, std::int32_t item, std::int32_t equipment,
                      std::string& message)
{
    if (!inventory.hasGoodsAt(item))
        return true;
    if (!game.player()) {
        message = ControllerTransferMessages::kNoCharacter;
        return false;
    }
    return inventory.canEquipSlotAt(item, inventory.equipPartOfIndex(equipment), game.player(), &message);
}

// The same slot seen from the partner view: an equipment slot becomes the
// part, a bag or quick-use slot keeps its number and takes the shown
// partner as owner.
ControllerSlotAddress toPartnerAddress(LiveWorld* game, const ControllerSlotAddress& address)
{
    ControllerSlotAddress converted{ControllerSlotKind::PartnerGoodsKind, ControllerSlotDomain::PartnerBag,
                                    address.slot, nullptr};
    if (address.domain == ControllerSlotDomain::GoodsEquip) {
        const GoodsManager* inventory = game ? game->goodsManager() : nullptr;
        converted.domain = ControllerSlotDomain::PartnerEquip;
        converted.slot = inventory ? inventory->equipPartOfIndex(address.slot) : -1;
        converted.owner = address.owner;
    } else {
        converted.owner = shownEquipPartner(game);
    }
    return converted;
}

// A partner takes part: with the equipment window shown, it shows one or
// an address names one; without it, an address names one.
bool involvesPartner(LiveWorld* game, const ControllerSlotAddress& a, const ControllerSlotAddress* b = nullptr)
{
    if (a.owner || (b && b->owner))
        return true;
    return shownEquipPartner(game) != nullptr;
}

ControllerSlotContent goodsSlotContent(LiveWorld* game, const ControllerTransferPolicy& partnerPolicy,
                                       const ControllerSlotAddress& address)
{
    if (address.domain == ControllerSlotDomain::GoodsEquip && involvesPartner(game, address))
        return partnerPolicy.content(toPartnerAddress(game, address));
    const GoodsManager* inventory = inventoryOfAddress(game, address);
    if (!inventory || !inventory->hasGoodsAt(address.slot))
        return {};
    const GoodsSlot& slot = inventory->slots()[static_cast<std::size_t>(address.slot)];
    return {slot.goods, slot.iniFile + "#" + std::to_string(slot.count)};
}

ControllerTransferResult moveGoods(LiveWorld* game, const ControllerTransferPolicy& partnerPolicy,
                                   const ControllerSlotAddress& source, const ControllerSlotAddress& target,
                                   std::string& message)
{
    const bool touchesEquipment =
        source.domain == ControllerSlotDomain::GoodsEquip || target.domain == ControllerSlotDomain::GoodsEquip;
    if (touchesEquipment && involvesPartner(game, source, &target))
        return partnerPolicy.transfer(toPartnerAddress(game, source), toPartnerAddress(game, target), message);

    GoodsManager* inventory = inventoryOfAddress(game, source);
    if (!inventory || !inventory->hasGoodsAt(source.slot)) {
        message = ControllerTransferMessages::kGoodsGone;
        return ControllerTransferResult::TransferLost;
    }
    if (!inventoryOfAddress(game, target)) {
        message = ControllerTransferMessages::kGoodsBadSlot;
        return ControllerTransferResult::TransferRejected;
    }
    // Both directions of the exchange: the held item onto the target's
    // part, and the target's item into the part the held one leaves.
    if (inventory->isEquipIndex(target.slot) && !passesEquipCheck(*game, *inventory, source.slot, target.slot, message))
        return ControllerTransferResult::TransferRejected;
    if (inventory->isEquipIndex(source.slot) && !passesEquipCheck(*game, *inventory, target.slot, source.slot, message))
        return ControllerTransferResult::TransferRejected;
    if (source.slot != target.slot) {
        if (!inventory->exchangeGoods(source.slot, target.slot, &message))
            return ControllerTransferResult::TransferRejected;
        inventory->refreshGoodsMenus();
    }
    return ControllerTransferResult::TransferDone;
}

}  // namespace

ControllerTransferPolicy createGoodsControllerTransferPolicy(LiveWorld* game)
{
    // The partner shown by the equipment window; after a move the goods
    // windows show the inventory afresh.
    ControllerTransferPolicy partnerPolicy = createPartnerGoodsControllerTransferPolicy(
        game, [game] { return shownEquipPartner(game); },
        [game] {
            if (GoodsManager* inventory = game ? game->goodsManager() : nullptr)
                inventory->refreshGoodsMenus();
        });

    ControllerTransferPolicy policy;
    policy.domains = {ControllerSlotDomain::GoodsStore, ControllerSlotDomain::GoodsBottom,
                      ControllerSlotDomain::GoodsEquip};
    policy.content = [game, partnerPolicy](const ControllerSlotAddress& address) {
        return goodsSlotContent(game, partnerPolicy, address);
    };
    policy.transfer = [game, partnerPolicy = std::move(partnerPolicy)](const ControllerSlotAddress& source,
                                                                       const ControllerSlotAddress& target,
                                                                       std::string& message) {
        return moveGoods(game, partnerPolicy, source, target, message);
    };
    return policy;
}
