/*
 * Checks how a Goods turns its fields into a value, and how a percentage turns that value into a
 * buying or selling price. Table rows fill a fresh item through a small function and compare
 * value(); the second test then scales a few known values. Extreme fields and percentages show
 * results stopping at 0 or INT_MAX instead of wrapping.
 */
#include "player/goods/Goods.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// One row: set changes just the fields the case is about, so the others keep their defaults, and
// what names the row when it fails.
struct ValueCase {
    const char* what;
    std::function<void(Goods&)> set;
    std::int32_t value;
};

Goods made(const std::function<void(Goods&)>& set)
{
    Goods goods;
    set(goods);
    return goods;
}

// A positive cost is the value outright; otherwise kind decides which fields count. For kind 0,
// life 10 and thew 5 make 40, and a non-zero effectType doubles that to 80. A negative effectType
// doubles as well.
TEST(GoodsPrice, Value)
{
    const ValueCase cases[] = {
        {"no kind, no cost", [](Goods&) {}, 0},
        {"cost wins", [](Goods& g) { g.kind = 0; g.life = 500; g.cost = 7; }, 7},
        {"consumable", [](Goods& g) { g.kind = 0; g.life = 10; g.thew = 5; }, 40},
        {"consumable with effect", [](Goods& g) { g.kind = 0; g.life = 10; g.thew = 5; g.effectType = 1; }, 80},
        {"consumable, negative cost ignored", [](Goods& g) { g.kind = 0; g.mana = 3; g.cost = -9; }, 6},
        {"consumable below 0", [](Goods& g) { g.kind = 0; g.life = -10; }, 0},
        {"equipment", [](Goods& g) {
             g.kind = 1; g.evade = 1; g.attack = 1; g.attack2 = 1; g.attack3 = 1; g.defend = 1; g.defend2 = 1;
             g.defend3 = 1; g.lifeMax = 1; g.thewMax = 1; g.manaMax = 1;
         }, 40 + 120 + 2 + 3 + 2},
        {"equipment with effect", [](Goods& g) { g.kind = 1; g.thewMax = 10; g.effectType = -1; }, 60},
        {"equipment needing no equipping", [](Goods& g) { g.kind = 1; g.attack = 10; g.noNeedToEquip = 1; }, 0},
        {"equipment, NoNeedToEquip 0 or below", [](Goods& g) { g.kind = 1; g.attack = 1; g.noNeedToEquip = -3; }, 20},
        {"other kind", [](Goods& g) { g.kind = 5; g.life = 10; g.attack = 10; }, 0},
        {"consumable at INT_MAX", [](Goods& g) { g.kind = 0; g.life = INT_MAX; g.thew = INT_MAX; g.mana = INT_MAX; g.effectType = 1; }, INT_MAX},
        {"equipment at INT_MAX", [](Goods& g) { g.kind = 1; g.evade = INT_MAX; g.defend3 = INT_MAX; g.effectType = 2; }, INT_MAX},
        {"equipment at INT_MIN", [](Goods& g) { g.kind = 1; g.evade = INT_MIN; g.manaMax = INT_MIN; }, 0},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(made(c.set).value(), c.value) << c.what;
}

TEST(GoodsPrice, BuyAndSell)
{
    // The consumable of value 40.
    Goods potion;
    potion.kind = 0;
    potion.life = 10;
    potion.thew = 5;
    // Prices are value * percent / 100 with the fraction dropped: 40 * 50 / 100 = 20.
    EXPECT_EQ(potion.buyPrice(50), 20);
    EXPECT_EQ(potion.buyPrice(100), 40);
    EXPECT_EQ(potion.buyPrice(0), 0);
    EXPECT_EQ(potion.buyPrice(-100), 0);
    EXPECT_EQ(potion.sellPrice(100), 20);
    EXPECT_EQ(potion.sellPrice(0), 0);
    EXPECT_FALSE(potion.hasExplicitSellPrice());
    potion.explicitSellPrice = 7;
    EXPECT_TRUE(potion.hasExplicitSellPrice());
    EXPECT_EQ(potion.sellPrice(100), 7);
    // An explicit price replaces the halved value but is still scaled: 7 * 150 / 100 = 10.5, cut
    // to 10.
    EXPECT_EQ(potion.sellPrice(150), 10);

    Goods cheap;
    cheap.cost = 99;
    EXPECT_EQ(cheap.buyPrice(1), 0);
    EXPECT_EQ(cheap.buyPrice(2), 1);
    // Value 99 sells on half: 49.
    EXPECT_EQ(cheap.sellPrice(100), 49);
    EXPECT_EQ(cheap.sellPrice(3), 1);

    Goods dear;
    dear.cost = INT_MAX;
    // The product far exceeds 32 bits, so it must be computed wider and then capped.
    EXPECT_EQ(dear.buyPrice(INT_MAX), INT_MAX);
    EXPECT_EQ(dear.buyPrice(100), INT_MAX);
    EXPECT_EQ(dear.sellPrice(100), INT_MAX / 2);
    EXPECT_EQ(dear.sellPrice(INT_MAX), INT_MAX);
    dear.explicitSellPrice = INT_MAX;
    EXPECT_EQ(dear.sellPrice(INT_MAX), INT_MAX);
    EXPECT_EQ(dear.sellPrice(1), INT_MAX / 100);
}

}  // namespace
