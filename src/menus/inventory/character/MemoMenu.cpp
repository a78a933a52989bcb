#include "menus/inventory/character/MemoMenu.h"

std::shared_ptr<MemoMenu> MemoMenu::createDefault()
{
    return nullptr;
}

MemoMenu::MemoMenu()
{
    name = "MemoMenu";
}

MemoMenu::~MemoMenu() = default;

bool MemoMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool MemoMenu::hasControllerFocus()
{
    return false;
}

void MemoMenu::leaveControllerFocus() {}

std::shared_ptr<Element> MemoMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> MemoMenu::focusableElements()
{
    return {};
}

bool MemoMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}

void MemoMenu::setLineCount(std::int32_t) {}

void MemoMenu::scrollToTop() {}

void MemoMenu::scrollByWheel(std::int32_t) {}
