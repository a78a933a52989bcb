#include "menus/inventory/equip/PartnerEquipMenu.h"

std::shared_ptr<PartnerEquipMenu> PartnerEquipMenu::createDefault()
{
    return nullptr;
}

PartnerEquipMenu::PartnerEquipMenu()
{
    name = "PartnerEquipMenu";
}

PartnerEquipMenu::~PartnerEquipMenu() = default;

std::shared_ptr<NPC> PartnerEquipMenu::partner()
{
    return nullptr;
}

void PartnerEquipMenu::refresh() {}

bool PartnerEquipMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool PartnerEquipMenu::hasControllerFocus()
{
    return false;
}

void PartnerEquipMenu::leaveControllerFocus() {}

std::shared_ptr<Element> PartnerEquipMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> PartnerEquipMenu::focusableElements()
{
    return {};
}

bool PartnerEquipMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}

void PartnerEquipMenu::refreshTransferSelection() {}
