#include "menus/inventory/magic/PracticeMenu.h"

std::shared_ptr<PracticeMenu> PracticeMenu::createDefault()
{
    return nullptr;
}

PracticeMenu::PracticeMenu()
{
    name = "PracticeMenu";
}

PracticeMenu::~PracticeMenu() = default;

void PracticeMenu::refresh() {}

void PracticeMenu::refreshLevelLabel() {}

void PracticeMenu::refreshProgressLabel() {}

bool PracticeMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool PracticeMenu::hasControllerFocus()
{
    return false;
}

void PracticeMenu::leaveControllerFocus() {}

std::shared_ptr<Element> PracticeMenu::focusedElement()
{
    return nullptr;
}

std::vector<std::shared_ptr<Element>> PracticeMenu::focusableElements()
{
    return {};
}

bool PracticeMenu::focusElement(const std::shared_ptr<Element>&)
{
    return false;
}

void PracticeMenu::refreshTransferSelection() {}
