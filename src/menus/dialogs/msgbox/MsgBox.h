#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <string>

// The message box. What stands here is what the menu controller calls;
// the box itself is still to come.
class MsgBox : public ConfigDrivenPanel {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<MsgBox> createDefault();

    MsgBox();
    ~MsgBox() override;

    // Shows the text for that many milliseconds; 0 takes the time from the
    // text's length.
    virtual void setMessage(const std::string& text, std::int32_t durationMs);
};
