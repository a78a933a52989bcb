// The magic policy: the player's magic page, the bottom bar's magic slots
// and the practice slot. A move swaps two whole slots, so a target may be
// empty or hold another magic.
#include "menus/control/slots/ControllerTransferPolicies.h"

#include "magic/manager/MagicManager.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <string>

namespace {

// The player's magic list when the address is a slot of its domain's range;
// the practice slot counts only while the game has a practice window.
MagicManager* magicListOfAddress(LiveWorld* game, const ControllerSlotAddress& address)
{
    MagicManager* magics = game ? game->magicManager() : nullptr;
    if (!magics || address.kind != ControllerSlotKind::MagicKind || address.slot < 0 ||
        address.slot >= magics->slotCount())
        return nullptr;
    switch (address.domain) {
    case ControllerSlotDomain::MagicStore:
        return magics->isStoreIndex(address.slot) ? magics : nullptr;
    case ControllerSlotDomain::MagicBottom:
        return magics->isBottomIndex(address.slot) ? magics : nullptr;
    case ControllerSlotDomain::MagicPractice: {
        const bool practiceWindow = !game->global() || !game->global()->practiceMenuDisabled;
        return practiceWindow && magics->isXiuLianIndex(address.slot) ? magics : nullptr;
    }
    default:
        return nullptr;
    }
}

ControllerSlotContent magicSlotContent(LiveWorld* game, const ControllerSlotAddress& address)
{
    const MagicManager* magics = magicListOfAddress(game, address);
    if (!magics || !magics->hasMagicAt(address.slot))
        return {};
    const MagicSlot& slot = magics->activeSlots[static_cast<std::size_t>(address.slot)];
    return {slot.magic, slot.IniFile};
}

}  // namespace

ControllerTransferPolicy createMagicControllerTransferPolicy(LiveWorld* game)
{
    ControllerTransferPolicy policy;
    policy.domains = {ControllerSlotDomain::MagicStore, ControllerSlotDomain::MagicBottom,
                      ControllerSlotDomain::MagicPractice};
    policy.content = [game](const ControllerSlotAddress& address) { return magicSlotContent(game, address); };
    policy.transfer = [game](const ControllerSlotAddress& source, const ControllerSlotAddress& target,
                             std::string& message) {
        MagicManager* magics = magicListOfAddress(game, source);
        if (!magics || !magics->hasMagicAt(source.slot)) {
            message = ControllerTransferMessages::kMagicGone;
            return ControllerTransferResult::TransferLost;
        }
        if (!magicListOfAddress(game, target)) {
            message = ControllerTransferMessages::kMagicBadSlot;
            return ControllerTransferResult::TransferRejected;
        }
        if (source.slot != target.slot) {
            magics->swapSlots(source.slot, target.slot);
            magics->refreshMagicMenus();
        }
        return ControllerTransferResult::TransferDone;
    };
    return policy;
}
