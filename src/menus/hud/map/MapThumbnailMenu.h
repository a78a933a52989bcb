#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The map window. What stands here is what the menu controller calls; the
// window itself is still to come.
class MapThumbnailMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<MapThumbnailMenu> createDefault();

    MapThumbnailMenu();
    ~MapThumbnailMenu() override;

    // Shows or hides the map window.
    virtual void setShown(bool shown);

    // ---- Controller focus: nothing here takes it yet ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
};
