#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The top bar of the top-buttons layout, with the same toolbar buttons as
// the bottom bar. What stands here is what the menu controller calls; the
// bar itself is still to come.
class TopMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<TopMenu> createDefault();

    TopMenu();
    ~TopMenu() override;

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
};
