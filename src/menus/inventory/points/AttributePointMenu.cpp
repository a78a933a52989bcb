#include "menus/inventory/points/AttributePointMenu.h"

std::shared_ptr<AttributePointMenu> AttributePointMenu::createDefault()
{
    return nullptr;
}

AttributePointMenu::AttributePointMenu()
{
    name = "AttributePointMenu";
}

AttributePointMenu::~AttributePointMenu() = default;

void AttributePointMenu::close(bool) {}
