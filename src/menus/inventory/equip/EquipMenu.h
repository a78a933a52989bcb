#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class NPC;

// The equipment window of the player or a partner, in the integrated layout
// also with the status labels and the magic list. What stands here is what
// the menu controller calls; the window itself is still to come.
class EquipMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<EquipMenu> createDefault();

    EquipMenu();
    ~EquipMenu() override;

    // Shows the shown character's equipment afresh.
    virtual void refresh();
    // Shows the magic list of the integrated layout afresh.
    virtual void refreshMagicList();
    // Shows the character (a partner, or null for the player); false when
    // the window refuses it.
    virtual bool selectCharacter(const std::shared_ptr<NPC>& character, bool resetFocus);
    // The partner the window shows; null while it shows the player.
    virtual std::shared_ptr<NPC> selectedPartner();
    // Puts the controller focus on the window's first slot; false when none
    // takes it.
    virtual bool resetControllerFocus();
    // Dresses the shown partner at `part` with the goods of the bag slot;
    // false when refused (the refusal is shown).
    virtual bool equipSelectedPartnerFromBag(std::int32_t slot, std::int32_t part);
    // Scrolls the integrated magic list by wheel steps (positive: down).
    virtual void scrollMagicList(std::int32_t steps);

    static constexpr std::uint8_t kEquipmentTab = 0;
    static constexpr std::uint8_t kAttributesTab = 1;
    std::uint8_t currentTab = kEquipmentTab;

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;
};
