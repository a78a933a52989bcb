#pragma once

#include "menus/control/slots/ControllerSlotAddress.h"
#include "menus/control/slots/SlotGridBinding.h"

#include <functional>
#include <memory>
#include <string>

class ControllerSlotTransfer;
class NPC;

// What a window hands a SlotInteractionController: a slot grid binding
// whose Secondary and Confirm the controller routes through the slot
// transfer, and what the transfer needs to name the window's slots.
struct SlotInteractionBinding : SlotGridBinding {
    // Where pick-ups and drops go; not owned, may be null (the window's own
    // callbacks then run).
    ControllerSlotTransfer* transfer = nullptr;
    ControllerSlotKind kind = ControllerSlotKind::GoodsKind;
    ControllerSlotDomain domain = ControllerSlotDomain::GoodsStore;
    // The character whose slots the window shows (the selected partner of
    // the equipment windows); empty for the player.
    std::function<std::shared_ptr<NPC>()> owner;
    // Shows a transfer message (a refusal, a changed content).
    std::function<void(const std::string&)> showMessage;
};
