#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

// The settings panel, made per use and run modally by its opener (the system
// menu, the more-settings pages). What stands here is the frame its openers
// rely on: it is built ready and Cancel ends its run with 1; the pages
// themselves are still to come.
class Option : public ConfigDrivenPanel {
public:
    explicit Option(bool moreSettings);
    ~Option() override;

    bool onHandleUIAction(UIAction action) override;

    bool moreSettingsRequested() const { return moreSettings_; }

private:
    bool moreSettings_;
};
