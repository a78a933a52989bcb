// The partner-goods policy: the player's bag and quick-use slots and the
// seven equipment parts of the partner the partner view shows. A partner
// has no bag of its own, so every move goes through the partner manager's
// exchanges, or is a plain inventory exchange between two bag slots.
#include "menus/control/slots/ControllerTransferPolicies.h"

#include "npc/attributes/EquipmentSlots.h"
#include "npc/core/NPC.h"
#include "player/inventory/GoodsManager.h"
#include "player/inventory/GoodsSlot.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"

#include <string>
#include <utility>

namespace {

// The shown partner, when the address is one of its slots: the partner is
// still one (listed, active, its equipment changeable) and the address
// names that very object as owner. Null otherwise.
std::shared_ptr<NPC> partnerOfAddress(LiveWorld* game, const std::function<std::shared_ptr<NPC>()>& partner,
                                      const ControllerSlotAddress& address)
{
    if (!game || !game->partnerManager() || address.kind != ControllerSlotKind::PartnerGoodsKind || address.slot < 0 ||
        !partner)
        return nullptr;
    std::shared_ptr<NPC> shown = partner();
    if (!shown || !shown->canEquipAsPartner() || !PartnerManager::isPartner(*shown) || address.owner != shown)
        return nullptr;
    if (address.domain == ControllerSlotDomain::PartnerBag) {
        const GoodsManager* inventory = game->goodsManager();
        if (!inventory || address.slot >= inventory->slotCount() ||
            !(inventory->isStoreIndex(address.slot) || inventory->isBottomIndex(address.slot)))
            return nullptr;
        return shown;
    }
    if (address.domain == ControllerSlotDomain::PartnerEquip && address.slot < kEquipmentSlotCount)
        return shown;
    return nullptr;
}

ControllerSlotContent partnerSlotContent(LiveWorld* game, const std::function<std::shared_ptr<NPC>()>& partner,
                                         const ControllerSlotAddress& address)
{
    const std::shared_ptr<NPC> owner = partnerOfAddress(game, partner, address);
    if (!owner)
        return {};
    if (address.domain == ControllerSlotDomain::PartnerEquip) {
        const std::string worn = owner->equipmentInSlot(address.slot);
        if (worn.empty())
            return {};
        return {owner, worn + "#" + std::to_string(address.slot)};
    }
    const GoodsManager& inventory = *game->goodsManager();
    if (!inventory.hasGoodsAt(address.slot))
        return {};
    const GoodsSlot& slot = inventory.slots()[static_cast<std::size_t>(address.slot)];
    return {slot.goods, slot.iniFile + "#" + std::to_string(slot.count)};
}

ControllerTransferResult movePartnerGoods(LiveWorld* game, const std::function<std::shared_ptr<NPC>()>& partner,
                        const std::function<void()>& onChanged, const ControllerSlotAddress& source,
                        const ControllerSlotAddress& target, std::string& message)
{
    if (!partnerSlotContent(game, partner, source).isValid()) {
        message = ControllerTransferMessages::kPartnerGoodsGone;
        return ControllerTransferResult::TransferLost;
    }
    const std::shared_ptr<NPC> owner = partnerOfAddress(game, partner, target);
    if (!owner) {
        message = ControllerTransferMessages::kPartnerGoodsBadSlot;
        return ControllerTransferResult::TransferRejected;
    }
    const auto changed = [&onChanged] {
        if (const auto hook = onChanged)
            hook();
    };

    const bool fromBag = source.domain == ControllerSlotDomain::PartnerBag;
    const bool toBag = target.domain == ControllerSlotDomain::PartnerBag;
    if (fromBag && toBag) {
        // The exchange's refusal (a full stack, say) is passed on: the
        // content stays held instead of being reported moved.
        if (source.slot != target.slot && !game->goodsManager()->exchangeGoods(source.slot, target.slot, &message))
            return ControllerTransferResult::TransferRejected;
        changed();
        return ControllerTransferResult::TransferDone;
    }

    PartnerManager& partners = *game->partnerManager();
    bool moved = false;
    if (fromBag)  // an exact exchange: the slot's piece for the worn one
        moved = partners.exchangeBagSlotWithPartnerEquipment(owner, source.slot, target.slot, true, &message);
    else if (toBag)
        moved = partners.exchangeBagSlotWithPartnerEquipment(owner, target.slot, source.slot, false, &message);
    else
        moved = partners.swapPartnerEquipmentParts(owner, source.slot, target.slot, &message);
    if (!moved)
        return ControllerTransferResult::TransferRejected;
    changed();
    return ControllerTransferResult::TransferDone;
}

}  // namespace

ControllerTransferPolicy createPartnerGoodsControllerTransferPolicy(LiveWorld* game,
                                                                    std::function<std::shared_ptr<NPC>()> partner,
                                                                    std::function<void()> onChanged)
{
    ControllerTransferPolicy policy;
    policy.domains = {ControllerSlotDomain::PartnerBag, ControllerSlotDomain::PartnerEquip};
    policy.content = [game, partner](const ControllerSlotAddress& address) {
        return partnerSlotContent(game, partner, address);
    };
    policy.transfer = [game, partner = std::move(partner), onChanged = std::move(onChanged)](
                          const ControllerSlotAddress& source, const ControllerSlotAddress& target,
                          std::string& message) {
        return movePartnerGoods(game, partner, onChanged, source, target, message);
    };
    return policy;
}
