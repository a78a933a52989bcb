#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class NPC;
class Scrollbar;

// The magic window: the player's magic list. What stands here is what the
// menu controller calls; the window itself is still to come.
class MagicMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<MagicMenu> createDefault();

    MagicMenu();
    ~MagicMenu() override;

    // Shows the magic list afresh.
    virtual void refresh();
    // Shows that partner's magics, or the player's own for null.
    virtual void setViewedCharacter(const std::shared_ptr<NPC>& character);
    // Lets go of a pick-up that started in this window.
    virtual void cancelControllerTransfer();
    // Scrolls the list by wheel steps (positive: down).
    virtual void scrollBy(std::int32_t steps);

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;

    // Pages the magic list by rows; null when the layout has none.
    std::shared_ptr<Scrollbar> scrollbar;
    // The detail pane of one magic shows in place of the list.
    bool detailOpen = false;
    // The talent tab is shown instead of the magic tab.
    bool talentTabSelected = false;
};
