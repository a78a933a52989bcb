#include "menus/control/slots/SlotInteractionController.h"

#include "menus/control/slots/ControllerSlotTransfer.h"

#include <utility>

SlotInteractionController::~SlotInteractionController()
{
    // The grid's entries call back into this controller: drop them first,
    // without running any hook.
    grid_.reset();
    clearHooks();
}

void SlotInteractionController::clearHooks()
{
    owner_ = nullptr;
    windowConfirm_ = nullptr;
    windowSecondary_ = nullptr;
    beforeInteract_ = nullptr;
    showMessage_ = nullptr;
}

void SlotInteractionController::bind(SlotInteractionBinding binding)
{
    grid_.unbind();
    clearHooks();
    transfer_ = binding.transfer;
    kind_ = binding.kind;
    domain_ = binding.domain;
    owner_ = std::move(binding.owner);
    showMessage_ = std::move(binding.showMessage);
    windowConfirm_ = std::move(binding.confirm);
    windowSecondary_ = std::move(binding.secondary);
    // The grid keeps its own copy for the moves and page changes.
    beforeInteract_ = binding.beforeFocusChange;
    binding.confirm = [this](std::int32_t slotNumber, std::int32_t position) { onConfirm(slotNumber, position); };
    binding.secondary = [this](std::int32_t slotNumber, std::int32_t position) {
        onSecondary(slotNumber, position);
    };
    grid_.bind(std::move(static_cast<SlotGridBinding&>(binding)));
    refreshTransferSelection();
}

void SlotInteractionController::unbind()
{
    grid_.unbind();
    clearHooks();
}

void SlotInteractionController::deactivate()
{
    grid_.deactivate();
    if (const auto hook = beforeInteract_)
        hook();
}

void SlotInteractionController::onConfirm(std::int32_t slotNumber, std::int32_t position)
{
    // Confirm drops only while something of this window's kind is held;
    // otherwise it keeps the window's meaning (use the goods, for example).
    if (transfer_ && transfer_->isHoldingFrom(kind_) && transfer_->isHolding()) {
        interact(slotNumber);
        return;
    }
    if (const auto hook = windowConfirm_)
        hook(slotNumber, position);
}

void SlotInteractionController::onSecondary(std::int32_t slotNumber, std::int32_t position)
{
    if (transfer_) {
        interact(slotNumber);
        return;
    }
    if (const auto hook = windowSecondary_)
        hook(slotNumber, position);
}

bool SlotInteractionController::interact(std::int32_t slotNumber)
{
    if (slotNumber < 0 || !transfer_)
        return false;
    if (const auto hook = beforeInteract_)
        hook();
    // Copies: the transfer's hooks reach the windows, which may rebind
    // this controller.
    ControllerSlotTransfer* const transfer = transfer_;
    const auto show = showMessage_;
    std::string message;
    const bool result = transfer->activateSlot(makeAddress(slotNumber), message);
    if (!message.empty() && show)
        show(message);
    return result;
}

ControllerSlotAddress SlotInteractionController::makeAddress(std::int32_t slotNumber) const
{
    return ControllerSlotAddress{kind_, domain_, slotNumber, owner_ ? owner_() : nullptr};
}

void SlotInteractionController::refreshTransferSelection()
{
    if (!transfer_) {
        grid_.applyTransferMarks([](std::int32_t) { return false; });
        return;
    }
    grid_.applyTransferMarks(
        [this](std::int32_t slotNumber) { return transfer_->isPickedSlot(makeAddress(slotNumber)); });
}
