#pragma once

#include "menus/control/slots/ControllerSlotAddress.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Element;

// How a policy answers a move.
enum class ControllerTransferResult : std::int32_t {
    TransferDone = 0,      // moved, or source and target are the same slot
    TransferRejected = 1,  // refused; the message says why and the content stays held
    TransferLost = 2,      // the source no longer holds what was picked up; the transfer ends
};

// Everything about a slot kind that depends on what its slots hold: its
// areas in the order the shoulder buttons visit them, what a slot holds
// now, and the move itself.
struct ControllerTransferPolicy {
    std::vector<ControllerSlotDomain> domains;
    // Invalid (no object, empty signature) for an empty slot or an address
    // the policy does not know.
    std::function<ControllerSlotContent(const ControllerSlotAddress&)> content;
    // Checks and makes the move from source to target; fills the message
    // when it refuses.
    std::function<ControllerTransferResult(const ControllerSlotAddress& source, const ControllerSlotAddress& target,
                                           std::string& message)>
        transfer;
};

// The window side of one area, registered per (kind, domain) by whoever
// owns the windows. The functions reach the windows anew on every call, so
// a window that went away is simply not there.
struct ControllerTransferDomain {
    ControllerSlotKind kind = ControllerSlotKind::GoodsKind;
    ControllerSlotDomain domain = ControllerSlotDomain::GoodsStore;
    // Gives the window that shows the area controller focus on the area;
    // false when it cannot.
    std::function<bool()> enter;
    // Takes the controller focus away from that window.
    std::function<void()> leave;
    // The window that shows the area.
    std::function<std::shared_ptr<Element>()> window;
    // Makes that window mark its slots again.
    std::function<void()> refreshSelection;
};
