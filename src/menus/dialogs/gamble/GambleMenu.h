#pragma once

#include "ui/components/containers/Panel.h"

#include <cstdint>
#include <memory>

// The gamble menu. What stands here is what the menu controller calls;
// the menu itself is still to come.
class GambleMenu : public Panel {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<GambleMenu> createDefault();

    GambleMenu();
    ~GambleMenu() override;
};
