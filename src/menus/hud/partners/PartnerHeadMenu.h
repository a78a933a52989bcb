#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The partner portraits. What stands here is what the menu controller
// calls; the bar itself is still to come.
class PartnerHeadMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<PartnerHeadMenu> createDefault();

    PartnerHeadMenu();
    ~PartnerHeadMenu() override;

    // Whether a partner portrait can be used.
    virtual bool hasUsablePartner();
    // Takes the controller focus on the portraits; false when it cannot.
    virtual bool takeControllerFocus();
    // Opens the equipment window on the first partner that can be
    // equipped; false when none can.
    virtual bool openFirstPartnerEquipment();

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
};
