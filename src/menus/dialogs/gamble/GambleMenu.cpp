#include "menus/dialogs/gamble/GambleMenu.h"

std::shared_ptr<GambleMenu> GambleMenu::createDefault()
{
    return nullptr;
}

GambleMenu::GambleMenu()
{
    name = "GambleMenu";
}

GambleMenu::~GambleMenu() = default;
