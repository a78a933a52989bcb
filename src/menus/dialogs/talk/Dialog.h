#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>

// The talk dialog with its portraits. What stands here is what the menu
// controller calls; the dialog itself is still to come.
class Dialog : public ConfigDrivenPanel {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<Dialog> createDefault();

    Dialog();
    ~Dialog() override;
};
