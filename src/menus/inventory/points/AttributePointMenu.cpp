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

bool AttributePointMenu::open(const std::shared_ptr<Element>&, const std::shared_ptr<Element>&)
{
    return false;
}
