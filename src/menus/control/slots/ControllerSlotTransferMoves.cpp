// Slot presses: opening a transfer, picking up, dropping, letting go and
// ending it.
#include "menus/control/slots/ControllerSlotTransfer.h"

bool ControllerSlotTransfer::activateSlot(const ControllerSlotAddress& address, std::string& message)
{
    // Emptied first, so a press that is refused early does not show the text of the last one.
    message.clear();
    if (address.slot < 0)
        return false;
    if (!isActive() && !enterDomain(address.kind, address.domain))
        return false;
    // A press in another area does not move the target there; cycleTargetDomain does that.
    if (!isHoldingFrom(address.kind) || targetDomain_ != address.domain)
        return false;
    if (isHolding()) {
        // Read before the commit, because a finished move clears pickedAddress_.
        const ControllerSlotDomain pickedFrom = pickedAddress_->domain;
        const ControllerTransferResult result = commitTransfer(address, message);
        // A move inside one area is complete; a move into another area
        // leaves the transfer open there for the next pick-up.
        if (result == ControllerTransferResult::TransferDone && pickedFrom == address.domain)
            cancelPickUp();
        return true;
    }
    // The result is ignored on purpose: a press on an empty slot still belongs to the transfer,
    // which stays open.
    pickUp(address);
    return true;
}

bool ControllerSlotTransfer::pickUp(const ControllerSlotAddress& address)
{
    if (address.slot < 0)
        return false;
    if (!isActive() && !enterDomain(address.kind, address.domain))
        return false;
    // A content already held is not overwritten; it has to be dropped or released first.
    if (!isHoldingFrom(address.kind) || targetDomain_ != address.domain || isHolding())
        return false;
    const ControllerTransferPolicy* policy = findPolicy(address.kind);
    if (!policy || !policy->content)
        return false;
    const auto content = policy->content;
    ControllerSlotContent held = content(address);
    if (!held.isValid())
        return false;
    pickedAddress_ = address;
    pickedContent_ = std::move(held);
    refreshSelection();
    return true;
}

ControllerTransferResult ControllerSlotTransfer::commitTransfer(const ControllerSlotAddress& target,
                                                                std::string& message)
{
    message.clear();
    const ControllerTransferPolicy* policy = transferKind_ ? findPolicy(*transferKind_) : nullptr;
    // A rejection here keeps the content held, so another slot can be tried.
    if (!isHolding() || !isHoldingFrom(target.kind) || targetDomain_ != target.domain || target.slot < 0 ||
        !policy || !policy->content || !policy->transfer)
        return ControllerTransferResult::TransferRejected;
    const auto content = policy->content;
    const auto transfer = policy->transfer;
    // Copies: the policy's calls may end the pick-up.
    const ControllerSlotAddress source = *pickedAddress_;
    // The source is read again and compared with the pick-up. A signature that ended in "#3" and
    // now ends in "#2" no longer matches, and the transfer ends without a move.
    const ControllerSlotContent current = content(source);
    if (!current.isValid() || current != pickedContent_) {
        message = kContentChangedMessage;
        cancelPickUp();
        return ControllerTransferResult::TransferLost;
    }
    const ControllerTransferResult result = transfer(source, target, message);
    // Done empties the hand but keeps the transfer open, Lost ends it, and any other result keeps
    // the content held.
    if (result == ControllerTransferResult::TransferDone) {
        clearPicked();
        refreshSelection();
    } else if (result == ControllerTransferResult::TransferLost) {
        cancelPickUp();
    }
    return result;
}

bool ControllerSlotTransfer::releasePicked()
{
    if (!isHolding())
        return false;
    clearPicked();
    refreshSelection();
    return true;
}

void ControllerSlotTransfer::cancelPickUp()
{
    if (!isActive())
        return;
    const ControllerSlotKind kind = *transferKind_;
    const ControllerSlotDomain source = *sourceDomain_;
    const ControllerSlotDomain target = *targetDomain_;
    // Focus has to travel back only when the target was moved, for example from GoodsStore to
    // GoodsEquip.
    if (source != target) {
        if (const std::function<void()> leave = leaveHook(kind, target))
            leave();
        if (const std::function<bool()> enter = enterHook(kind, source))
            enter();
    }
    // Reset after the hooks, which therefore still see an open transfer, and before the refresh,
    // so that isPickedSlot answers false while the windows mark their slots.
    transferKind_.reset();
    sourceDomain_.reset();
    targetDomain_.reset();
    clearPicked();
    refreshSelection();
}
