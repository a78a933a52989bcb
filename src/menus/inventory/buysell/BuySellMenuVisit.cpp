// The shop visits: choosing the list, the modal loop, and the windows
// around it (the goods window joins the shop for the trade and goes back
// to the UI root afterwards).
#include "menus/inventory/buysell/BuySellMenu.h"

#include "menus/control/MenuController.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/character/MemoMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "player/goodslist/GoodsList.h"
#include "ui/components/containers/Panel.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"

namespace {

// Asked anew at each use, because the windows and their controller are not assumed to stay the
// same across a visit.
MenuController* shopMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

void hideWindow(Element* window)
{
    if (window)
        window->visible = 0;
}

}  // namespace

// Both entry points call this before reading a list or touching the table. The log names the
// refused entry and the list of the visit still open.
bool BuySellMenu::refuseNestedVisit(const char* entry) const
{
    if (!visitOpen_)
        return false;
    // A second visit would reset the table and lose the first one's stock.
    logMessage("BuySellMenu::%s refused: a shop visit is already open (%s)\n", entry, listName.c_str());
    return true;
}

// The list is read completely before the window changes, so a failed load leaves the window as it
// was. The owner's own list comes first, and the named file is used only if there is no owner or
// that list cannot be read.
void BuySellMenu::buy(const std::string& shopName, const std::shared_ptr<NPC>& shopOwner, bool allowSelling)
{
    if (refuseNestedVisit("buy"))
        return;
    GoodsList list;
    bool fromOwner = false;
    if (shopOwner && readOwnerList(*shopOwner, list)) {
        fromOwner = true;
    } else if (shopName.empty() || !readListFile(shopName, list)) {
        logMessage("BuySellMenu::buy skipped: inventory load failed: %s\n", shopName.c_str());
        return;
    }
    prepareCells(kBuyVisit);
    runVisit([&] {
        // The reset must come first, as the lines after it set the state that the visit and
        // saveStock rely on.
        resetShopState();
        sellAllowed = allowSelling;
        listName = shopName;
        owner = shopOwner;
        listFromOwner = fromOwner;
        // An owner's list is always treated as limited, so what is sold here is written back to
        // the character.
        fillShopSlots(list, fromOwner);
    });
}

// Without a name the visit opens with no list filled in, only to take what the player sells. With
// one, the list decides between a sell visit and a buy visit.
void BuySellMenu::sell(const std::string& shopName)
{
    if (refuseNestedVisit("sell"))
        return;
    GoodsList list;
    const bool named = !shopName.empty();
    if (named) {
        if (!readListFile(shopName, list)) {
            logMessage("BuySellMenu::sell skipped: inventory load failed: %s\n", shopName.c_str());
            return;
        }
        // The switch happens before runVisit marks a visit as open, so buy does not refuse it as
        // nested.
        if (list.count >= 1 && !list.numberValid) {
            // A shop with goods of its own that never run out.
            buy(shopName, nullptr, true);
            return;
        }
    }
    prepareCells(kSellVisit);
    runVisit([&] {
        resetShopState();
        listName = shopName;
        if (named)
            fillShopSlots(list, true);
    });
}

// Sets the mode, which runVisit reads at once, so it has to come before it. Each cell gets a drag
// kind that tells a drop which sort of visit it came from.
void BuySellMenu::prepareCells(std::int32_t kind)
{
    mode = kind;
    if (scrollbar)
        scrollbar->setPosition(scrollbar->min);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->dragSourceKind = kind == kBuyVisit ? GoodsMenu::kBuyVisitShopKind : GoodsMenu::kSellVisitShopKind;
        items[i]->dragSourceIndex = static_cast<std::int32_t>(i);
    }
}

// Carries one visit from start to end: the goods window moves in, the table is filled, the modal
// loop runs, the stock is saved and the windows go back. The open mark is cleared last, so nothing
// started from the closing steps can begin a second visit.
void BuySellMenu::runVisit(const std::function<void()>& fill)
{
    // Scripts run inside the loop and may rebuild the windows: the visit
    // keeps this window alive and asks for the others again afterwards.
    const std::shared_ptr<Element> keep = shared_from_this();
    // Remembered before the loop so that the closing log lines match the opening one.
    const bool logged = mode == kBuyVisit;
    visitOpen_ = true;
    if (MenuController* menus = shopMenus(); menus && menus->goodsMenu)
        addChild(menus->goodsMenu);
    fill();
    refreshShopGrid();
    // This hides the goods window as well, so showGoodsForTrading has to follow it.
    closeInventoryWindows();
    showGoodsForTrading();
    visible = 1;
    activateControllerFocus();
    if (logged)
        logMessage("BuySellMenu::buy start\n");
    run();
    if (logged)
        logMessage("BuySellMenu::buy over\n");

    panes.deactivateIfActive();
    MenuController* menus = shopMenus();
    if (menus)
        menus->hideToolTip();
    // Saved after the loop has ended, so the trades of the whole visit are in the table. A failure
    // is only reported; the visit still closes normally.
    if (!saveStock())
        if (LiveWorld* game = LiveWorld::current())
            game->showMessage(kStockSaveFailed);
    visible = 0;
    // Windows made anew during the visit are already where they belong.
    if (menus && menus->buySellMenu.get() == this) {
        closeInventoryWindows();
        if (menus->toolTip) {
            menus->toolTip->visible = 0;
            if (menus->uiRoot)
                menus->uiRoot->addChild(menus->toolTip);
        }
        if (menus->goodsMenu && menus->uiRoot)
            menus->uiRoot->addChild(menus->goodsMenu);
    }
    visitOpen_ = false;
    if (logged)
        logMessage("BuySellMenu::buy free\n");
}

// Any pending transfer is cancelled before its source window disappears. The toolbar buttons are
// reset as well, so none shows a window as open that is now hidden.
void BuySellMenu::closeInventoryWindows()
{
    MenuController* menus = shopMenus();
    if (!menus)
        return;
    menus->cancelTransferAndHideToolTip();
    hideWindow(menus->practiceMenu.get());
    hideWindow(menus->equipMenu.get());
    hideWindow(menus->stateMenu.get());
    hideWindow(menus->magicMenu.get());
    hideWindow(menus->memoMenu.get());
    hideWindow(menus->goodsMenu.get());
    menus->setToolbarButtonStates(false, false, false);
    menus->setRightToolbarButtonStates(false, false, false);
}

// The rows and the money are refreshed before the window becomes visible, so it does not appear
// with old contents.
void BuySellMenu::showGoodsForTrading()
{
    MenuController* menus = shopMenus();
    if (!menus)
        return;
    menus->cancelTransferAndHideToolTip();
    if (const std::shared_ptr<GoodsMenu> goods = menus->goodsMenu) {
        goods->refresh();
        goods->refreshMoney();
        goods->visible = 1;
    }
    menus->setRightToolbarButtonStates(true, false, false);
}
