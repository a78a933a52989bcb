#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class Item;
// The bottom bar: the quick goods and magic slots and the toolbar buttons
// "stateBtn", "equipBtn", "xiulianBtn", "goodsBtn", "magicBtn" and
// "notesBtn", whose pressed state shows which windows are open. What
// stands here is what the menu controller calls; the bar itself is still
// to come.
class BottomMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<BottomMenu> createDefault();

    BottomMenu();
    ~BottomMenu() override;

    // Shows the three quick goods slots afresh.
    virtual void refreshGoodsSlots();
    // Shows the five quick magic slots afresh.
    virtual void refreshMagicSlots();
    // Shows one quick magic slot (0 to 4) afresh.
    virtual void refreshMagicSlot(std::int32_t slot);
    // The item of quick magic slot `position` (0 to 4) and of quick goods
    // slot `position` (0 to 2), which the touch buttons show as well; null
    // without one.
    virtual std::shared_ptr<Item> magicItem(std::int32_t position);
    virtual std::shared_ptr<Item> goodsItem(std::int32_t position);

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;
};
