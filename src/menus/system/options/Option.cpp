#include "menus/system/options/Option.h"

Option::Option(bool moreSettings)
    : moreSettings_(moreSettings)
{
    name = "Option";
    priority = 0;
}

Option::~Option() = default;

bool Option::onHandleUIAction(UIAction action)
{
    if (action != UIAction::Cancel)
        return false;
    exitLoop(1);
    return true;
}
