#include "menus/inventory/equip/EquipMenu.h"

std::shared_ptr<EquipMenu> EquipMenu::createDefault()
{
    return nullptr;
}

EquipMenu::EquipMenu()
{
    name = "EquipMenu";
}

EquipMenu::~EquipMenu() = default;

void EquipMenu::refresh() {}

void EquipMenu::refreshMagicList() {}

bool EquipMenu::selectCharacter(const std::shared_ptr<NPC>&, bool)
{
    return false;
}

std::shared_ptr<NPC> EquipMenu::selectedPartner()
{
    return nullptr;
}

bool EquipMenu::resetControllerFocus()
{
    return false;
}

bool EquipMenu::equipSelectedPartnerFromBag(std::int32_t, std::int32_t)
{
    return false;
}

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
