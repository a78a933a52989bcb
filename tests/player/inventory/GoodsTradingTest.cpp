/*
 * Checks that trades through GoodsManager change the player's money, the slots and the message box
 * together, or leave the money alone when refused. SetUp writes the goods files and starts a world
 * whose recording menus supply the shop percentages. Each test then sets Money by hand, trades by
 * file name and reads the results back.
 */
#include "InventoryFixture.h"

#include <climits>

namespace InventoryTest {
namespace {

class GoodsTradingTest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        writeStandardGoods();
        writeGoods("crown.ini", {{"Name", "Crown"}, {"Kind", "1"}, {"Cost", "2000000000"}});
        startWorld();
    }
};

TEST_F(GoodsTradingTest, BuyingChargesThePriceAtTheShopPercentage)
{
    GoodsManager& goods = inventory();
    player->Money = 30;
    ASSERT_TRUE(goods.buyGoods("potion.ini", 3));
    EXPECT_EQ(player->Money, 0);
    EXPECT_EQ(goods.countByFile("potion.ini"), 3);

    // At 50 percent a potion of cost 10 is charged 5, so three take exactly the 15 held.
    menus->shopBuyPercent = 50;
    player->Money = 15;
    ASSERT_TRUE(goods.buyGoods("potion.ini", 3));
    EXPECT_EQ(player->Money, 0);
    EXPECT_EQ(goods.countByFile("potion.ini"), 6);
}

TEST_F(GoodsTradingTest, RefusedPurchasesChargeNothing)
{
    GoodsManager& goods = inventory();
    struct Case {
        const char* file;
        std::int32_t count;
        std::int32_t money;
        const char* notice;
    };
    // 2000000000 x 2 passes 32 bits; 11 is one short of the price.
    const Case cases[] = {
        {"crown.ini", 2, INT_MAX, "金钱不足！"},
        {"potion.ini", 3, 29, "金钱不足！"},
        {"missing.ini", 1, 100, "物品数据无效！"},
    };
    for (const Case& c : cases) {
        menus->forget();
        player->Money = c.money;
        EXPECT_FALSE(goods.buyGoods(c.file, c.count)) << c.file;
        EXPECT_EQ(player->Money, c.money) << c.file;
        EXPECT_EQ(messages(), std::vector<std::string>{c.notice}) << c.file;
    }
    // A count of 0 is refused as well, and 84 free slots show that no refused purchase left goods
    // behind.
    EXPECT_FALSE(goods.buyGoods("potion.ini", 0));
    EXPECT_EQ(goods.freeSlotCount(), 84);

    // No room: the add's own notice, then the shop's; no charge.
    fillBag("herb.ini");
    // fillBag stops at storeIndexEnd, so these slots are filled separately to leave no room for
    // the potion.
    for (const std::int32_t index : {81, 82, 83})
        put(index, "herb.ini", 1);
    menus->forget();
    player->Money = 100;
    EXPECT_FALSE(goods.buyGoods("potion.ini", 1));
    EXPECT_EQ(player->Money, 100);
    EXPECT_EQ(messages(), (std::vector<std::string>{"物品栏已满！！", "物品栏位置已满！"}));
}

TEST_F(GoodsTradingTest, SellingPaysTheRecyclePriceAndSaturates)
{
    GoodsManager& goods = inventory();
    put(82, "potion.ini", 2);
    player->Money = 7;
    // The name matches whatever its letter case. A potion of cost 10 pays 5 here, so 7 becomes 12.
    goods.sellOneByFile("POTION.ini");
    EXPECT_EQ(countAt(82), 1);
    EXPECT_EQ(player->Money, 12);
    EXPECT_EQ(menus->count("bottom"), 1);

    // Adding 5 would overflow, so the sum stops at INT_MAX.
    player->Money = INT_MAX - 1;
    goods.sellOneByFile("potion.ini");
    EXPECT_TRUE(goods.slots()[82].isEmpty());
    EXPECT_EQ(player->Money, INT_MAX);

    // A price below 1 sells nothing.
    put(3, "herb.ini", 1);
    menus->shopRecyclePercent = 10;
    player->Money = 0;
    goods.sellOneByFile("herb.ini");
    EXPECT_EQ(countAt(3), 1);
    EXPECT_EQ(player->Money, 0);
}

}  // namespace
}  // namespace InventoryTest
