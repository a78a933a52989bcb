#include "menus/inventory/buysell/BuySellMenu.h"

namespace {

BuySellMenu* currentShopWindow = nullptr;

}  // namespace

std::shared_ptr<BuySellMenu> BuySellMenu::createDefault()
{
    return nullptr;
}

BuySellMenu* BuySellMenu::current()
{
    return currentShopWindow;
}

BuySellMenu::BuySellMenu()
{
    name = "BuySellMenu";
    currentShopWindow = this;
}

BuySellMenu::~BuySellMenu()
{
    if (currentShopWindow == this)
        currentShopWindow = nullptr;
}

void BuySellMenu::sellFromBag(std::int32_t) {}

void BuySellMenu::releaseControllerFocus() {}

void BuySellMenu::refreshShopGrid() {}
