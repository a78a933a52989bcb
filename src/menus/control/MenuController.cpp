#include "menus/control/MenuController.h"

MenuController::MenuController()
{
    name = "menu controller";
    setPriority(kPriority);
}

void MenuController::createMenus() {}

void MenuController::closeAllMenus() {}

bool MenuController::isAnyWindowOpen()
{
    return false;
}

bool MenuController::isAnyMenuOpen()
{
    return false;
}

void MenuController::showSystemNotice(const std::string&, std::int32_t) {}

void MenuController::showMessageBox(const std::string&) {}

void MenuController::refreshMagicMenu() {}

void MenuController::refreshBottomMagicSlots() {}

void MenuController::refreshPracticeMenu() {}

void MenuController::refreshPracticeLevelLabel() {}

void MenuController::refreshPracticeProgressLabel() {}

void MenuController::refreshEquipMagicList() {}

void MenuController::refreshStatusWindow() {}

void MenuController::refreshGoodsMoney() {}
