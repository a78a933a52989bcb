#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The state window: the character's attributes. What stands here is what
// the menu controller calls; the window itself is still to come.
class NPC;

class StateMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<StateMenu> createDefault();

    StateMenu();
    ~StateMenu() override;

    // Shows the character's state afresh.
    virtual void refresh();
    // Whether the window can show the character: always without the
    // feature CharacterPanelImages; with it, only a character that has a
    // portrait, and this window has no portraits yet.
    virtual bool canShowCharacter(const std::shared_ptr<NPC>& character);

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
};
