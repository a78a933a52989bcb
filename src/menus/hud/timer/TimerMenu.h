#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>

// The countdown timer window. What stands here is what the menu
// controller calls; the window itself is still to come.
class TimerMenu : public ConfigDrivenPanel {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<TimerMenu> createDefault();

    TimerMenu();
    ~TimerMenu() override;
};
