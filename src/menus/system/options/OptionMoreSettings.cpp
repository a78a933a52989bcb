// The more-settings pages of the settings panel. Not offered yet: the mode
// is chosen (the pages' menu file decides), but its pages build nothing;
// the panel then shows the menu file's components as they are and closes
// with its return button or Cancel.
#include "menus/system/options/Option.h"

void Option::buildMoreSettingsPages() {}

void Option::layoutMoreSettingsPage() {}

void Option::refreshMoreSettings() {}

void Option::onMoreSettingsClick(const std::string& componentName)
{
    if (componentName == "rtnBtn")
        goBack();
}

void Option::openMoreSettings() {}

void Option::configureMoreSettingsFocus(const std::string&)
{
    focusScope.clear();
    focusScope.setOnCancel([this] { goBack(); });
}
