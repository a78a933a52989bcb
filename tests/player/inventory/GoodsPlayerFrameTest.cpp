// The inventory with the real player: the frame counts the goods cooldowns
// down, and a refresh moves or clamps the vitals by the effective maxima.
#include "core/PlayerFixture.h"

#include "player/inventory/GoodsManager.h"

namespace PlayerCoreTest {
namespace {

using GoodsPlayerFrameTest = PlayerFixture;

TEST_F(GoodsPlayerFrameTest, ThePlayersFrameTicksTheGoodsCooldowns)
{
    GoodsManager& goods = *world.manager->goodsManager();
    goods.slots()[82].cooldown = 100;
    goods.slots()[3].cooldown = 20;
    enterAction(NPCActionKind::Stand);
    frame(30);
    EXPECT_EQ(goods.slots()[82].cooldown, 70u);
    EXPECT_EQ(goods.slots()[3].cooldown, 0u);
    frame(40);
    frame(40);
    EXPECT_EQ(goods.slots()[82].cooldown, 0u);
}

TEST_F(GoodsPlayerFrameTest, RefreshFollowsTheEffectiveMaxima)
{
    GoodsManager& goods = *world.manager->goodsManager();
    setMaxima(100, 100, 100);
    player->Life = 80;
    player->Thew = 100;
    player->Mana = 10;
    player->LifeMax = 150;
    player->ThewMax = 60;
    goods.refreshPlayerAttributes(true);
    EXPECT_EQ(player->Life, 130);
    EXPECT_EQ(player->Thew, 60);
    EXPECT_EQ(player->Mana, 10);

    player->LifeMax = 90;
    player->ManaMax = 5;
    goods.refreshPlayerAttributes(false);
    EXPECT_EQ(player->Life, 90);
    EXPECT_EQ(player->Mana, 5);
}

}  // namespace
}  // namespace PlayerCoreTest
