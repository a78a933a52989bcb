#pragma once

#include "menus/control/slots/ControllerSlotAddress.h"
#include "menus/control/slots/ControllerTransferPolicy.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Element;

// The one controller pick-up and drop of slot contents across windows. A
// press on a slot (SlotInteractionController) opens a transfer in the
// slot's area, picks up what the slot holds, or drops the held content on
// it; the shoulder buttons move the target to the kind's other areas, even
// in other windows; Cancel lets go or ends the transfer. The policy of the
// slot kind says what a slot holds and makes the moves; the domain records
// focus the windows of the areas and make every window mark the picked-up
// slot again after each change.
//
//   Idle     nothing open
//   Open     kind, source and target area set; nothing held
//   Holding  Open, and a valid content picked up
//
// A content is moved only while the picked-up slot still holds what it held
// at the pick-up (a script or a mouse drag may have changed it meanwhile).
// The picked address keeps its owner only while the pick-up lasts.
//
// The hooks of policies and domain records may call back into the transfer
// (also register or clear); each runs from a copy. Main thread only.
//
// ControllerSlotTransfer.cpp       set-up, queries, areas and refresh
// ControllerSlotTransferMoves.cpp  presses, pick-up, drop and cancel
class ControllerSlotTransfer {
public:
    // Shown when the picked-up content changed before the drop.
    static constexpr const char* kContentChangedMessage = "拿起内容已发生变化";

    ControllerSlotTransfer() = default;
    ~ControllerSlotTransfer();
    ControllerSlotTransfer(const ControllerSlotTransfer&) = delete;
    ControllerSlotTransfer& operator=(const ControllerSlotTransfer&) = delete;

    // ---- Set-up ----
    // Drops every policy and domain record and returns to Idle; no hook runs.
    void clear();
    // Replaces the policy of the kind, or adds it.
    void registerPolicy(ControllerSlotKind kind, ControllerTransferPolicy policy);
    // Replaces the functions of the record with the same kind and domain, or
    // adds the record (records keep their registration order).
    void registerDomain(ControllerTransferDomain domain);

    // ---- Slot presses ----
    // Opens a transfer in the slot's area when none is open, then drops the
    // held content on the slot or picks up what it holds. True when the
    // press belonged to the open transfer, also when nothing could be picked
    // up or the drop was refused (the message says why); false for a
    // negative slot, when no transfer could be opened, or for a slot of
    // another kind or area than the open transfer's target. A drop inside
    // the area it was picked up from ends the transfer.
    bool activateSlot(const ControllerSlotAddress& address, std::string& message);

    // ---- While a transfer is open ----
    // Lets go of the held content (the transfer stays open); false when
    // nothing is held.
    bool releasePicked();
    // Ends the open transfer; a target other than the source is left and the
    // source entered again, so the focus goes back where the transfer began.
    void cancelPickUp();
    // Moves the target to the next (step > 0) or previous (step < 0) area of
    // the kind that takes the focus; every refusing area is passed after
    // leaving and entering the current target again. False when none took it.
    bool cycleTargetDomain(std::int32_t step);
    // Enters the target area again; false without an open transfer or a
    // record with `enter`.
    bool enterTargetDomain();
    // The window of the target area; null without an open transfer or a
    // record with `window`.
    std::shared_ptr<Element> targetWindow() const;
    // Makes every window mark its slots again, in registration order.
    void refreshSelection();

    // ---- Queries ----
    // Source and target are set: a transfer is open, holding or not.
    bool hasPickedUp() const { return sourceDomain_.has_value() && targetDomain_.has_value(); }
    bool isActive() const { return transferKind_.has_value() && hasPickedUp(); }
    bool isHoldingFrom(ControllerSlotKind kind) const { return isActive() && *transferKind_ == kind; }
    bool isHolding() const { return pickedAddress_.has_value() && pickedContent_.isValid(); }
    bool isPickedSlot(const ControllerSlotAddress& address) const
    {
        return isHolding() && address == *pickedAddress_;
    }

    const std::optional<ControllerSlotKind>& transferKind() const { return transferKind_; }
    const std::optional<ControllerSlotDomain>& sourceDomain() const { return sourceDomain_; }
    const std::optional<ControllerSlotDomain>& targetDomain() const { return targetDomain_; }
    const std::optional<ControllerSlotAddress>& pickedAddress() const { return pickedAddress_; }
    const ControllerSlotContent& pickedContent() const { return pickedContent_; }

private:
    // Opens a transfer in the area (ending another open one first) once its
    // `enter` accepted.
    bool enterDomain(ControllerSlotKind kind, ControllerSlotDomain domain);
    bool pickUp(const ControllerSlotAddress& address);
    ControllerTransferResult commitTransfer(const ControllerSlotAddress& target, std::string& message);
    // Forgets the held content, and with it the owner of its address.
    void clearPicked();

    const ControllerTransferPolicy* findPolicy(ControllerSlotKind kind) const;
    const ControllerTransferDomain* findDomain(ControllerSlotKind kind, ControllerSlotDomain domain) const;
    // Copies of a record's hooks, empty when the record is missing: a hook
    // may register or clear records while it runs.
    std::function<bool()> enterHook(ControllerSlotKind kind, ControllerSlotDomain domain) const;
    std::function<void()> leaveHook(ControllerSlotKind kind, ControllerSlotDomain domain) const;

    std::vector<std::pair<ControllerSlotKind, ControllerTransferPolicy>> policies_;
    std::vector<ControllerTransferDomain> domains_;
    std::optional<ControllerSlotKind> transferKind_;
    std::optional<ControllerSlotDomain> sourceDomain_;  // where the transfer started
    std::optional<ControllerSlotDomain> targetDomain_;  // the area that takes slot presses now
    std::optional<ControllerSlotAddress> pickedAddress_;
    ControllerSlotContent pickedContent_;
};
