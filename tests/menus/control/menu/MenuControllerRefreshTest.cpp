// The refreshes the world's changes ask for: the inventory and the player
// announce what changed through the live world, and the menu controller
// refreshes the window that shows it, with nothing else calling the window.
#include "inventory/goods/GoodsWorld.h"

#include "player/core/Player.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

namespace MenuControllerRefreshTest {
namespace {

using GoodsMenuTest::GoodsWorld;
using GoodsMenuTest::kHerb;

class WorldChangeRefresh : public GoodsMenuTest::GoodsWindowTest {};

TEST_F(WorldChangeRefresh, AGoodsChangeRefreshesTheGoodsWindow)
{
    GoodsWorld w;
    w.open();
    ASSERT_EQ(w.cell(0)->text, "");
    ASSERT_FALSE(w.cell(0)->image);
    ASSERT_TRUE(w.goods().moneyLabel);
    ASSERT_EQ(w.goods().moneyLabel->text, "0");

    ASSERT_TRUE(w.inventory().addGoods(kHerb, 3));
    EXPECT_EQ(w.cell(0)->text, "3");
    EXPECT_TRUE(w.cell(0)->image);

    w.inventory().removeOneByFile(kHerb);
    EXPECT_EQ(w.cell(0)->text, "2");
    w.inventory().removeAllByFile(kHerb);
    EXPECT_EQ(w.cell(0)->text, "");
    EXPECT_FALSE(w.cell(0)->image);

    // The money the goods window shows is the player's.
    w.world.game().player()->addMoney(250);
    EXPECT_EQ(w.goods().moneyLabel->text, "250");
}

}  // namespace
}  // namespace MenuControllerRefreshTest
