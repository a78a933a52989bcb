// The equipment window as a controller participant, and its integrated
// magic list. Neither is built yet: the window takes no controller focus
// (the menu controller goes past it) and its magic items stay empty.
#include "menus/inventory/equip/EquipMenu.h"

void EquipMenu::configureControllerFocus() {}

bool EquipMenu::resetControllerFocus()
{
    return false;
}

void EquipMenu::refreshMagicList() {}

void EquipMenu::scrollMagicList(std::int32_t) {}

bool EquipMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool EquipMenu::hasControllerFocus()
{
    return false;
}

void EquipMenu::leaveControllerFocus() {}

std::shared_ptr<Element> EquipMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> EquipMenu::focusableElements()
{
    return {};
}

bool EquipMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}

void EquipMenu::refreshTransferSelection() {}
