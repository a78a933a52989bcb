#include "menus/hud/bars/ColumnMenu.h"

std::shared_ptr<ColumnMenu> ColumnMenu::createDefault()
{
    return nullptr;
}

ColumnMenu::ColumnMenu()
{
    name = "ColumnMenu";
}

ColumnMenu::~ColumnMenu() = default;
