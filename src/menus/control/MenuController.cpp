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

// The goods windows join with the menu subsystem: nothing to refresh and no
// shop shown until then.
void MenuController::refreshGoodsMenu() {}

void MenuController::refreshBottomGoodsSlots() {}

void MenuController::refreshEquipMenu() {}

std::int32_t MenuController::buyPercent()
{
    return 100;
}

std::int32_t MenuController::recyclePercent()
{
    return 100;
}

void MenuController::refreshMagicMenu() {}

void MenuController::refreshBottomMagicSlots() {}

void MenuController::refreshPracticeMenu() {}

void MenuController::refreshPracticeLevelLabel() {}

void MenuController::refreshPracticeProgressLabel() {}

void MenuController::refreshEquipMagicList() {}

void MenuController::refreshStatusWindow() {}

void MenuController::refreshGoodsMoney() {}
