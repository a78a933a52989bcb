// The refreshes the inventory, the magics and the player ask for after a
// change (announced through the live world); each goes to its window when
// that exists.
#include "menus/control/MenuController.h"

#include "menus/hud/bars/BottomMenu.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "world/LiveWorld.h"
#include "world/WorldChange.h"

// Turns a change in the world into a refresh of the window that shows the changed data, and
// answers which percentages trading goes by. applyWorldChange picks one refresh method by the kind
// of change, and that method passes the call on to its window, or does nothing while the window
// does not exist. Visibility is not asked there, so a hidden window is brought up to date as well.
// The two percent getters stand apart: for them the trading window counts only while it is shown.
void MenuController::applyWorldChange(WorldChange change)
{
    switch (change) {
    case WorldChange::BagGoods:
        refreshGoodsMenu();
        break;
    case WorldChange::BottomGoods:
        refreshBottomGoodsSlots();
        break;
    case WorldChange::WornGoods:
        refreshEquipMenu();
        break;
    case WorldChange::Money:
        refreshGoodsMoney();
        break;
    case WorldChange::PlayerStatus:
        refreshStatusWindow();
        break;
    case WorldChange::StoredMagic:
        refreshMagicMenu();
        break;
    case WorldChange::BottomMagic:
        refreshBottomMagicSlots();
        break;
    case WorldChange::PracticeMagic:
        refreshPracticeMenu();
        break;
    case WorldChange::PracticeLevel:
        refreshPracticeLevelLabel();
        break;
    case WorldChange::PracticeExperience:
        refreshPracticeProgressLabel();
        break;
    // The known magics go to the equipment window's magic list; the magic window is refreshed by
    // StoredMagic.
    case WorldChange::KnownMagic:
        refreshEquipMagicList();
        break;
    }
}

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

// While the trading window is not shown the answer is kFullPricePercent, so a percentage left from
// an earlier trade has no effect.
std::int32_t MenuController::buyPercent()
{
    return isShown(buySellMenu.get()) ? buySellMenu->buyPercent : LiveWorld::kFullPricePercent;
}

std::int32_t MenuController::recyclePercent()
{
    return isShown(buySellMenu.get()) ? buySellMenu->recyclePercent : LiveWorld::kFullPricePercent;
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

// Updates the money alone; a change of the goods arrives separately as BagGoods and goes to
// refreshGoodsMenu.
void MenuController::refreshGoodsMoney()
{
    if (goodsMenu)
        goodsMenu->refreshMoney();
}
