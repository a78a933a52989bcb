#include "menus/hud/partners/PartnerHeadMenu.h"

std::shared_ptr<PartnerHeadMenu> PartnerHeadMenu::createDefault()
{
    return nullptr;
}

PartnerHeadMenu::PartnerHeadMenu()
{
    name = "PartnerHeadMenu";
}

PartnerHeadMenu::~PartnerHeadMenu() = default;

bool PartnerHeadMenu::hasUsablePartner()
{
    return false;
}

bool PartnerHeadMenu::takeControllerFocus()
{
    return false;
}

bool PartnerHeadMenu::openFirstPartnerEquipment()
{
    return false;
}

bool PartnerHeadMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool PartnerHeadMenu::hasControllerFocus()
{
    return false;
}

void PartnerHeadMenu::leaveControllerFocus() {}

std::shared_ptr<Element> PartnerHeadMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> PartnerHeadMenu::focusableElements()
{
    return {};
}

bool PartnerHeadMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}
