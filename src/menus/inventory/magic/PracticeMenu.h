#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The practice window: the magic the player practises. What stands here
// is what the menu controller calls; the window itself is still to come.
class PracticeMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<PracticeMenu> createDefault();

    PracticeMenu();
    ~PracticeMenu() override;

    // Shows the practised magic afresh.
    virtual void refresh();
    // Shows the practised magic's level afresh.
    virtual void refreshLevelLabel();
    // Shows the practised magic's experience afresh.
    virtual void refreshProgressLabel();

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;
};
