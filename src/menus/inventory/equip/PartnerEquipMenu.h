#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class NPC;

// The partner equipment window; it shows itself, the menu controller only
// hides it. What stands here is what the menu controller calls; the window
// itself is still to come.
class PartnerEquipMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<PartnerEquipMenu> createDefault();

    PartnerEquipMenu();
    ~PartnerEquipMenu() override;

    // The partner shown; null when none.
    virtual std::shared_ptr<NPC> partner();
    // Shows the seven equipment slots and the stats afresh.
    virtual void refresh();

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;
};
