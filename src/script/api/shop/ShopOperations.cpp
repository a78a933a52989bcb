// The shop visits the scripts open: on a named list, or on the stock or the
// list of the character whose script runs. The buy-sell menu reads the
// list, runs the visit and logs a list it cannot read.
#include "script/api/shop/ShopOperations.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"

#include <memory>
#include <string>

namespace ShopOperationParts {

// The shop window; the visit holds its own reference.
std::shared_ptr<BuySellMenu> shopWindow(LiveWorld& game)
{
    const std::shared_ptr<MenuController>& menus = game.menuController();
    return menus ? menus->buySellMenu : nullptr;
}

}  // namespace ShopOperationParts

void ShopOperations::openShop(LiveWorld& world, const std::string& list, bool sellingAllowed)
{
    using namespace ShopOperationParts;
    // Held here: the character may leave the world during the visit.
    const std::shared_ptr<NPC> character = world.currentScriptNpc();
    std::string name = list;
    if (name.empty() && character)
        name = character->BuyIniFile;
    const bool carriesStock = character && !character->BuyIniString.empty();
    if (name.empty() && !carriesStock)
        return;
    if (const std::shared_ptr<BuySellMenu> shop = shopWindow(world))
        shop->buy(name, character, sellingAllowed);
}

void ShopOperations::sellGoods(LiveWorld& world, const std::string& list)
{
    using namespace ShopOperationParts;
    const std::shared_ptr<NPC>& character = world.currentScriptNpc();
    if (character
        && (!character->BuyIniString.empty() || (list.empty() && !character->BuyIniFile.empty()))) {
        openShop(world, list, true);
        return;
    }
    if (const std::shared_ptr<BuySellMenu> shop = shopWindow(world))
        shop->sell(list);
}
