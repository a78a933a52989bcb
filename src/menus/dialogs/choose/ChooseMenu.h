#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>

// The choice menu of scripts. What stands here is what the menu
// controller calls; the menu itself is still to come.
class ChooseMenu : public ConfigDrivenPanel {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<ChooseMenu> createDefault();

    ChooseMenu();
    ~ChooseMenu() override;
};
