#include "menus/hud/bars/TopMenu.h"

std::shared_ptr<TopMenu> TopMenu::createDefault()
{
    return nullptr;
}

TopMenu::TopMenu()
{
    name = "TopMenu";
}

TopMenu::~TopMenu() = default;

bool TopMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool TopMenu::hasControllerFocus()
{
    return false;
}

void TopMenu::leaveControllerFocus() {}

std::shared_ptr<Element> TopMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> TopMenu::focusableElements()
{
    return {};
}

bool TopMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}
