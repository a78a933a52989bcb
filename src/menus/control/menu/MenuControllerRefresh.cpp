// The refreshes the inventory, the magics and the player ask for after a
// change; each goes to its window when that exists.
#include "menus/control/MenuController.h"

#include "menus/hud/bars/BottomMenu.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"

namespace {

constexpr std::int32_t kFullPrice = 100;

}  // namespace

void MenuController::refreshGoodsMenu()
{
    if (goodsMenu)
        goodsMenu->refresh();
}

void MenuController::refreshBottomGoodsSlots()
{
    if (bottomMenu)
        bottomMenu->refreshGoodsSlots();
}

void MenuController::refreshEquipMenu()
{
    if (equipMenu)
        equipMenu->refresh();
}

std::int32_t MenuController::buyPercent()
{
    return isShown(buySellMenu.get()) ? buySellMenu->buyPercent : kFullPrice;
}

std::int32_t MenuController::recyclePercent()
{
    return isShown(buySellMenu.get()) ? buySellMenu->recyclePercent : kFullPrice;
}

void MenuController::refreshMagicMenu()
{
    if (magicMenu)
        magicMenu->refresh();
}

void MenuController::refreshBottomMagicSlots()
{
    if (bottomMenu)
        bottomMenu->refreshMagicSlots();
}

void MenuController::refreshPracticeMenu()
{
    if (practiceMenu)
        practiceMenu->refresh();
}

void MenuController::refreshPracticeLevelLabel()
{
    if (practiceMenu)
        practiceMenu->refreshLevelLabel();
}

void MenuController::refreshPracticeProgressLabel()
{
    if (practiceMenu)
        practiceMenu->refreshProgressLabel();
}

void MenuController::refreshEquipMagicList()
{
    if (equipMenu)
        equipMenu->refreshMagicList();
}

void MenuController::refreshStatusWindow()
{
    if (stateMenu)
        stateMenu->refresh();
}

void MenuController::refreshGoodsMoney()
{
    if (goodsMenu)
        goodsMenu->refreshMoney();
}
