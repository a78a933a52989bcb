#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The goods window: the player's bag. What stands here is what the menu
// controller calls; the window itself is still to come.
class Scrollbar;

class GoodsMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<GoodsMenu> createDefault();

    GoodsMenu();
    ~GoodsMenu() override;

    // Shows the inventory afresh.
    virtual void refresh();
    // Shows the player's money afresh.
    virtual void refreshMoney();
    // Lets go of a pick-up that started in this window.
    virtual void cancelControllerTransfer();
    // Scrolls the bag by wheel steps (positive: down).
    virtual void scrollBy(std::int32_t steps);

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;

    // Pages the bag by rows; null when the layout has none.
    std::shared_ptr<Scrollbar> scrollbar;
};
