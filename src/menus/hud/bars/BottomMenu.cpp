#include "menus/hud/bars/BottomMenu.h"

std::shared_ptr<BottomMenu> BottomMenu::createDefault()
{
    return nullptr;
}

BottomMenu::BottomMenu()
{
    name = "BottomMenu";
}

BottomMenu::~BottomMenu() = default;

void BottomMenu::refreshGoodsSlots() {}

void BottomMenu::refreshMagicSlots() {}

void BottomMenu::refreshMagicSlot(std::int32_t) {}

std::shared_ptr<Item> BottomMenu::magicItem(std::int32_t)
{
    return nullptr;
}

std::shared_ptr<Item> BottomMenu::goodsItem(std::int32_t)
{
    return nullptr;
}

bool BottomMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool BottomMenu::hasControllerFocus()
{
    return false;
}

void BottomMenu::leaveControllerFocus() {}

std::shared_ptr<Element> BottomMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> BottomMenu::focusableElements()
{
    return {};
}

bool BottomMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}

void BottomMenu::refreshTransferSelection() {}
