#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' shop visits: buying from a list or a character's stock,
// and selling.
namespace ShopOperations {

// ---- Shops ----

// BuyGoods and BuyGoodsOnly: a shop visit on the list (empty: the
// current script character's BuyIniFile), or on the stock that
// character carries; holds the script until the player leaves. Nothing
// without a list or a stock.
void openShop(LiveWorld& world, const std::string& list, bool sellingAllowed);

// SellGoods: the shop of the current script character when it carries
// a stock, or a list of its own and none is given; otherwise the
// selling window at the list's prices (empty: without a list).
void sellGoods(LiveWorld& world, const std::string& list);

}  // namespace ShopOperations
