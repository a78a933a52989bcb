#include "menus/inventory/magic/MagicMenu.h"

std::shared_ptr<MagicMenu> MagicMenu::createDefault()
{
    return nullptr;
}

MagicMenu::MagicMenu()
{
    name = "MagicMenu";
}

MagicMenu::~MagicMenu() = default;

void MagicMenu::refresh() {}

void MagicMenu::setViewedCharacter(const std::shared_ptr<NPC>&) {}

void MagicMenu::cancelControllerTransfer() {}

void MagicMenu::scrollBy(std::int32_t) {}

bool MagicMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool MagicMenu::hasControllerFocus()
{
    return false;
}

void MagicMenu::leaveControllerFocus() {}

std::shared_ptr<Element> MagicMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> MagicMenu::focusableElements()
{
    return {};
}

bool MagicMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}

void MagicMenu::refreshTransferSelection() {}
