#include "menus/dialogs/choose/ChooseMenu.h"

std::shared_ptr<ChooseMenu> ChooseMenu::createDefault()
{
    return nullptr;
}

ChooseMenu::ChooseMenu()
{
    name = "ChooseMenu";
}

ChooseMenu::~ChooseMenu() = default;
