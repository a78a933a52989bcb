// Buying and selling goods for the player's money.
#include "GoodsManager.h"

#include "InventoryWorld.h"

#include "player/core/Player.h"
#include "player/goods/Goods.h"

#include <limits>

bool GoodsManager::buyGoods(const std::string& iniFile, std::int32_t count)
{
    if (count <= 0)
        return false;
    Goods source;
    source.loadFromIni(iniFile);
    if (!source.valid) {
        InventoryWorld::showNotice("物品数据无效！");
        return false;
    }
    Player* player = InventoryWorld::player();
    // Without a player the money counts as 0, so only goods with a price of 0 or less get past the
    // check below.
    const std::int64_t money = player ? player->Money : 0;
    // Multiplied in 64 bits: 30000 each for 100000 pieces is 3000000000, which would overflow 32
    // bits and could slip past the money check.
    const std::int64_t price = std::int64_t{source.buyPrice(InventoryWorld::shopBuyPercent())} * count;
    if (price > std::numeric_limits<std::int32_t>::max() || price > money) {
        InventoryWorld::showNotice("金钱不足！");
        return false;
    }
    // addGoods places all pieces or none, so a refusal costs nothing.
    if (!addGoods(iniFile, count)) {
        InventoryWorld::showNotice("物品栏位置已满！");
        return false;
    }
    if (player)
        player->setMoney(static_cast<std::int32_t>(money - price));
    return true;
}

void GoodsManager::sellOneByFile(const std::string& iniFile)
{
    // Without a player nobody could be paid; the piece stays.
    Player* player = InventoryWorld::player();
    if (!player)
        return;
    for (std::int32_t i = 0; i < slotCount(); ++i) {
        GoodsSlot& slot = slots_[static_cast<std::size_t>(i)];
        // A slot whose definition is not loaded has no price, so the search moves on to the next
        // slot of the file.
        if (!slot.hasFile(iniFile) || !slot.goods)
            continue;
        const std::int32_t price = slot.goods->sellPrice(InventoryWorld::shopRecyclePercent());
        // A worthless piece is kept, and later slots of the same file are not tried.
        if (price < 1)
            return;
        // The price is worked out before this point because the slot may be emptied here.
        if (--slot.count < 1)
            slot.clear();
        player->addMoney(price);
        refreshPlayerAttributes(true);
        refreshMenuForSlot(i);
        return;
    }
}
