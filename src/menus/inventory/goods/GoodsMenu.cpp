#include "menus/inventory/goods/GoodsMenu.h"

std::shared_ptr<GoodsMenu> GoodsMenu::createDefault()
{
    return nullptr;
}

GoodsMenu::GoodsMenu()
{
    name = "GoodsMenu";
}

GoodsMenu::~GoodsMenu() = default;

void GoodsMenu::refresh() {}

void GoodsMenu::refreshMoney() {}

void GoodsMenu::cancelControllerTransfer() {}

void GoodsMenu::scrollBy(std::int32_t) {}

bool GoodsMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool GoodsMenu::hasControllerFocus()
{
    return false;
}

void GoodsMenu::leaveControllerFocus() {}

std::shared_ptr<Element> GoodsMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> GoodsMenu::focusableElements()
{
    return {};
}

bool GoodsMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}

void GoodsMenu::refreshTransferSelection() {}
