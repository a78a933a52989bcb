#include "menus/inventory/character/StateMenu.h"

#include "world/LiveWorld.h"
#include "world/global/Global.h"

std::shared_ptr<StateMenu> StateMenu::createDefault()
{
    return nullptr;
}

StateMenu::StateMenu()
{
    name = "StateMenu";
}

StateMenu::~StateMenu() = default;

void StateMenu::refresh() {}

bool StateMenu::canShowCharacter(const std::shared_ptr<NPC>&)
{
    const LiveWorld* game = LiveWorld::current();
    return !(game && game->global() && game->global()->characterPanelImages);
}

bool StateMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool StateMenu::hasControllerFocus()
{
    return false;
}

void StateMenu::leaveControllerFocus() {}

std::shared_ptr<Element> StateMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> StateMenu::focusableElements()
{
    return {};
}

bool StateMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}
