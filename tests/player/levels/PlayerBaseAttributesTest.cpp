// The script additions to the base values and the spending of attribute
// points, each refusal leaving every field as it was.
#include "LevelsFixture.h"

#include <array>
#include <climits>
#include <functional>
#include <tuple>

namespace PlayerLevelsTest {
namespace {

// Drives the player's add methods and allocateAttributePoints from a fixed set of base values,
// then reads back the base, the effective block and the point counters. SetUp builds a world with
// those values; a test that allocates must call enableRules as well, since SetUp sets neither the
// rules nor the points. The refusal test compares snapshots from before and after the call, so
// even a partial write shows. Amounts are passed in a fixed order: life, thew, mana, attack,
// evade, defend, critical chance, critical damage.
class PlayerBaseAttributesTest : public LevelsFixture {
protected:
    void SetUp() override
    {
        LevelsFixture::SetUp();
        // The player pointer is null until startWorld has run, so the values below can only be set
        // after it.
        startWorld();
        player->LifeMax = 100;
        player->ThewMax = 50;
        player->ManaMax = 40;
        player->Attack = 10;
        player->Defend = 10;
        player->Evade = 3;
        player->Life = 100;
    }

    // Needs a started world, because it writes into that world's global rules and its live player.
    // With a pool of 10 points, a request adding up to 11 is refused.
    void enableRules()
    {
        AttributePointRules& rules = global().attributePointRules;
        rules.enabled = true;
        rules.lifeRatio = 10;
        rules.thewRatio = 2;
        rules.manaRatio = 3;
        rules.attackRatio = 1.9;  // worth 1 a point
        rules.evadeRatio = 1;
        rules.defendRatio = 1;
        rules.critChanceRatio = 2.5;
        rules.critDamageRatio = 4;
        player->attributePoints.totalPoint = 10;
    }

    // Every field an allocation may change.
    auto snapshot() const
    {
        const AttributePoints& p = player->attributePoints;
        // A field that an allocation can write but that is missing from this tuple could change on
        // a refusal without the test noticing.
        return std::make_tuple(player->LifeMax, player->ThewMax, player->ManaMax, player->Attack, player->Evade,
                               player->Defend, p.totalPoint, p.lifePoint, p.thewPoint, p.manaPoint, p.attackPoint,
                               p.evadePoint, p.defendPoint, p.critChancePoint, p.critDamagePoint, p.critChanceBonus,
                               p.critDamageBonus);
    }
};

TEST_F(PlayerBaseAttributesTest, MaximaStayAtLeastOneAndDefendAndEvadeAtLeastZero)
{
    player->addLifeMax(-5000);
    EXPECT_EQ(player->LifeMax, 1);
    EXPECT_EQ(player->effective.LifeMax, 1);
    EXPECT_EQ(player->Life, 1);  // clamped to the new maximum
    // 50 + INT_MIN stops at the lower bound 1, and 40 + INT_MAX below stops at INT_MAX instead of
    // wrapping to a negative maximum.
    player->addThewMax(INT_MIN);
    EXPECT_EQ(player->ThewMax, 1);
    player->addManaMax(INT_MAX);
    EXPECT_EQ(player->ManaMax, INT_MAX);

    // The second argument picks the field: 1 is Defend, where 10 - 50 stops at 0, and 3 is
    // Defend3.
    player->addDefend(-50, 1);
    EXPECT_EQ(player->Defend, 0);
    player->addDefend(4, 3);
    EXPECT_EQ(player->Defend3, 4);
    EXPECT_EQ(player->effective.Defend3, 4);
    player->addEvade(-5);
    EXPECT_EQ(player->Evade, 0);
}

TEST_F(PlayerBaseAttributesTest, AttackAddsByKindUnboundedButSaturated)
{
    const int refreshes = menus->statusRefreshes;
    // Kinds 4 and 0 name no attack field, so nothing is added and the status window is not
    // refreshed either.
    player->addAttack(5, 4);
    player->addAttack(5, 0);
    EXPECT_EQ(player->Attack, 10);
    EXPECT_EQ(menus->statusRefreshes, refreshes);

    // Attack has no lower bound, unlike Defend and Evade: 10 - 30 stays at -20.
    player->addAttack(-30, 1);
    EXPECT_EQ(player->Attack, -20);
    player->addAttack(INT_MAX, 2);
    player->addAttack(INT_MAX, 2);
    EXPECT_EQ(player->Attack2, INT_MAX);
    EXPECT_EQ(player->effective.Attack2, INT_MAX);
    EXPECT_GT(menus->statusRefreshes, refreshes);
}

TEST_F(PlayerBaseAttributesTest, EachAllocationRefusalChangesNothing)
{
    struct Case {
        const char* expected;
        std::array<std::int32_t, 8> amounts;
        std::function<void()> arrange;
    };
    // The checks have an order that decides the message when several apply. The request of 5 + 6 =
    // 11 points exceeds the 10 available; LifeMax at INT_MAX - 5 has no room for one point worth
    // 10, nor a critical damage bonus of INT_MAX - 1 for one worth 4.
    const std::vector<Case> cases = {
        {"属性分配未启用", {1, 0, 0, 0, 0, 0, 0, 0}, [this] { global().attributePointRules.enabled = false; }},
        {"剧情进行中，暂不能分配", {1, 0, 0, 0, 0, 0, 0, 0}, [this] { player->blocked = true; }},
        {"分配点数无效", {0, 0, 1, -1, 0, 0, 0, 0}, [] {}},
        // The first amount's invested points overflow before the second is seen to be negative.
        {"已投入点数达到上限", {1, -1, 0, 0, 0, 0, 0, 0}, [this] { player->attributePoints.lifePoint = INT_MAX; }},
        {"分配点数无效", {0, -1, 0, 0, 0, 0, 0, 0}, [this] { player->attributePoints.lifePoint = INT_MAX; }},
        {"请先选择要分配的属性", {0, 0, 0, 0, 0, 0, 0, 0}, [] {}},
        {"属性点不足", {5, 0, 0, 0, 0, 0, 0, 6}, [] {}},
        {"属性数值达到上限", {0, 0, 0, 0, 0, 1, 0, 0}, [this] { player->Defend = INT_MAX; }},
        {"属性数值达到上限", {1, 0, 0, 0, 0, 0, 0, 0}, [this] { player->LifeMax = INT_MAX - 5; }},
        {"暴击伤害达到上限", {0, 0, 0, 0, 0, 0, 0, 1},
         [this] { player->attributePoints.critDamageBonus = INT_MAX - 1; }},
    };
    for (const Case& c : cases) {
        // A fresh world for each case.
        TearDown();
        SetUp();
        enableRules();
        c.arrange();
        // Taken after arrange, so the values a case sets up count as the starting state and not as
        // a change.
        const auto before = snapshot();
        std::string message;
        EXPECT_FALSE(player->allocateAttributePoints(c.amounts, message)) << c.expected;
        EXPECT_EQ(message, c.expected);
        EXPECT_EQ(snapshot(), before) << c.expected;
    }
}

TEST_F(PlayerBaseAttributesTest, AnAllocationRaisesByTheWholeRatiosAndSpendsThePoints)
{
    enableRules();
    std::string message = "stale";
    // The amounts sum to 1 + 1 + 1 + 2 + 1 + 1 + 3 = 10, exactly the pool, so totalPoint ends at
    // 0. Attack gains 2 * 1 = 2, not the 3 that truncating 2 * 1.9 = 3.8 would give.
    ASSERT_TRUE(player->allocateAttributePoints({1, 1, 1, 2, 1, 1, 3, 0}, message));
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(player->LifeMax, 110);
    EXPECT_EQ(player->ThewMax, 52);
    EXPECT_EQ(player->ManaMax, 43);
    EXPECT_EQ(player->Attack, 12);
    EXPECT_EQ(player->Evade, 4);
    EXPECT_EQ(player->Defend, 11);
    EXPECT_EQ(player->effective.LifeMax, 110);
    const AttributePoints& points = player->attributePoints;
    EXPECT_EQ(points.totalPoint, 0);
    EXPECT_EQ(points.attackPoint, 2);
    EXPECT_EQ(points.critChancePoint, 3);
    // The critical chance ratio keeps its fraction, unlike the attack ratio: 3 * 2.5 = 7.5.
    EXPECT_FLOAT_EQ(points.critChanceBonus, 7.5f);
}

TEST_F(PlayerBaseAttributesTest, CriticalChanceStopsAtOneHundred)
{
    enableRules();
    player->attributePoints.critChanceBonus = 95.0f;
    std::string message;
    // 95 + 3 * 2.5 = 102.5 is cut to 100 and the allocation still succeeds, where an attribute
    // that would pass its limit makes the whole request fail.
    ASSERT_TRUE(player->allocateAttributePoints({0, 0, 0, 0, 0, 0, 3, 1}, message));
    EXPECT_FLOAT_EQ(player->attributePoints.critChanceBonus, 100.0f);
    EXPECT_EQ(player->attributePoints.critDamageBonus, 4);
}

}  // namespace
}  // namespace PlayerLevelsTest
