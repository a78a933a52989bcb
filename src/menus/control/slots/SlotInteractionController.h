#pragma once

#include "menus/control/slots/ControllerActionTarget.h"
#include "menus/control/slots/ControllerSlotAddress.h"
#include "menus/control/slots/SlotGridController.h"
#include "menus/control/slots/SlotInteractionBinding.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ControllerSlotTransfer;

// The navigation target of a window whose slots the controller picks up
// and drops (the goods, equipment and magic windows, the bottom bar, the
// partner equipment and practice windows): a slot grid whose Secondary
// picks up or drops through the slot transfer, whose Confirm drops while a
// content of the window's kind is held and otherwise keeps the window's own
// meaning, and whose cells show a mark while they are the picked-up source.
// Messages of the transfer go to the binding's showMessage.
//
// The window holds the controller as a member and binds it again whenever
// it rebuilds its cells; the grid keeps the focused slot across rebinds.
// Main thread only.
class SlotInteractionController : public ControllerActionTarget {
public:
    SlotInteractionController() = default;
    ~SlotInteractionController() override;

    // Takes the transfer, kind and domain, owner and message function,
    // keeps the window's Confirm and Secondary to fall back on, binds the
    // grid and marks the cells.
    void bind(SlotInteractionBinding binding);
    // Unbinds the grid and empties the hooks; transfer, kind and domain
    // stay until the next bind.
    void unbind();
    // Marks exactly the cell whose address is the picked-up slot; without a
    // transfer every mark is off.
    void refreshTransferSelection();

    // A press on the slot: picks up or drops through the transfer and shows
    // its message. False for a negative slot number or without a transfer.
    bool interact(std::int32_t slotNumber);
    // The address of a slot number in this window: its kind, domain and owner.
    ControllerSlotAddress makeAddress(std::int32_t slotNumber) const;

    std::int32_t focusedSlotIndex() const { return grid_.focusedSlotIndex(); }
    std::int32_t focusedSlotNumber() const { return grid_.focusedSlotNumber(); }
    bool focusSlotNumber(std::int32_t number) { return grid_.focusSlotNumber(number); }
    bool scrollBy(std::int32_t rows) { return grid_.scrollBy(rows); }
    void linkSlots(std::int32_t from, UIFocusDirection direction, std::int32_t to)
    {
        grid_.linkSlots(from, direction, to);
    }

    const SlotGridController& grid() const { return grid_; }
    ControllerSlotTransfer* transfer() const { return transfer_; }
    ControllerSlotKind kind() const { return kind_; }
    ControllerSlotDomain domain() const { return domain_; }

    // ---- ControllerActionTarget: the grid's, except deactivate ----
    bool activate() override { return grid_.activate(); }
    // The grid gives the focus up, then beforeInteract runs (the window
    // hides its tooltip).
    void deactivate() override;
    bool hasFocus() const override { return grid_.hasFocus(); }
    bool handleUIAction(UIAction action) override { return grid_.handleUIAction(action); }
    std::shared_ptr<Element> focusedElement() const override { return grid_.focusedElement(); }
    std::vector<std::shared_ptr<Element>> focusableElements() const override
    {
        return grid_.focusableElements();
    }
    bool focusElement(const std::shared_ptr<Element>& element) override { return grid_.focusElement(element); }

private:
    using SlotCallback = std::function<void(std::int32_t slotNumber, std::int32_t position)>;

    void onConfirm(std::int32_t slotNumber, std::int32_t position);
    void onSecondary(std::int32_t slotNumber, std::int32_t position);
    void clearHooks();

    SlotGridController grid_;
    ControllerSlotTransfer* transfer_ = nullptr;
    ControllerSlotKind kind_ = ControllerSlotKind::GoodsKind;
    ControllerSlotDomain domain_ = ControllerSlotDomain::GoodsStore;
    std::function<std::shared_ptr<NPC>()> owner_;
    SlotCallback windowConfirm_;
    SlotCallback windowSecondary_;
    std::function<void()> beforeInteract_;  // the binding's beforeFocusChange
    std::function<void(const std::string&)> showMessage_;
};
