#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The memo window: the story notes. What stands here is what the menu
// controller calls; the window itself is still to come.
class MemoMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<MemoMenu> createDefault();

    MemoMenu();
    ~MemoMenu() override;

    // The scroll range: the memo's line count minus 1, 0 for an empty memo.
    virtual void setLineCount(std::int32_t lastLine);
    // Shows the memo's top.
    virtual void scrollToTop();
    // Scrolls by wheel steps, three lines a notch (positive: down).
    virtual void scrollByWheel(std::int32_t steps);

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
};
