#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>

// The message box. What stands here is what the menu controller calls;
// the box itself is still to come.
class MsgBox : public ConfigDrivenPanel {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<MsgBox> createDefault();

    MsgBox();
    ~MsgBox() override;
};
