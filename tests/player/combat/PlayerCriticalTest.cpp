// The player's critical blows: the gate, the chance and damage bonuses,
// the live bonus effect and the roll at its edges.
#include "CombatFixture.h"

#include <limits>

namespace PlayerCombatTest {
namespace {

class PlayerCriticalTest : public CombatFixture {
protected:
    // A bonus effect whose every level adds `chance` and `damage`.
    std::shared_ptr<Effect> bonusEffect(std::int32_t chance, std::int32_t damage)
    {
        auto magic = combatMagic("rage.ini");
        for (MagicLevelData& level : magic->levels) {
            level.CritChanceAddValue = chance;
            level.CritDamageAddPercent = damage;
        }
        auto effect = blowFrom(player, 0, 2);
        // Replaces the arrow that blowFrom put in. The dispatch context still comes from the
        // arrow, so the bonuses are found only through this member.
        effect->magic = *magic;
        return effect;
    }
};

TEST_F(PlayerCriticalTest, ChanceAndDamageFollowTheGateLevelAndBonuses)
{
    // The chance is a tenth of the level plus its bonus, and the damage is the level plus its
    // bonus. Level 10 with a bonus of 1.5 gives 2.5, and level 10 with 40 gives 50. Level 100 with
    // 99 would make 109 and is cut to 100. Without rage, point rules or a bonus, both are 0
    // whatever the level.
    struct Row {
        const char* name;
        bool rage;
        bool rules;
        float chanceBonus;
        std::int32_t damageBonus;
        std::int32_t level;
        float chance;
        std::int32_t damage;
    };
    const Row rows[] = {
        {"rage on, level 35", true, false, 0.0f, 0, 35, 3.5f, 35},
        {"everything off", false, false, 0.0f, 0, 35, 0.0f, 0},
        {"point rules on", false, true, 0.0f, 0, 20, 2.0f, 20},
        {"a chance bonus opens the gate", false, false, 1.5f, 0, 10, 2.5f, 10},
        {"a damage bonus opens the gate", false, false, 0.0f, 40, 10, 1.0f, 50},
        {"a negative level counts as 0", true, false, 0.0f, 0, -50, 0.0f, 0},
        {"the chance stops at 100", true, false, 99.0f, 0, 100, 100.0f, 100},
        {"a negative damage bonus stops at 0", true, false, 0.0f, -500, 10, 1.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All the inputs are written for every row, so nothing carries over from the row before.
        global().rageSystem = row.rage;
        global().attributePointRules.enabled = row.rules;
        player->attributePoints.critChanceBonus = row.chanceBonus;
        player->attributePoints.critDamageBonus = row.damageBonus;
        player->Level = row.level;
        EXPECT_FLOAT_EQ(player->criticalChancePercent(), row.chance);
        EXPECT_EQ(player->criticalDamagePercent(), row.damage);
    }
}

TEST_F(PlayerCriticalTest, TheBonusEffectCountsOnlyWhileItStillActs)
{
    global().rageSystem = true;
    player->Level = 10;
    // Level 10 alone gives a chance of 1 and damage of 10; the effect adds 5 and 30, making 6 and
    // 40.
    const std::shared_ptr<Effect> effect = bonusEffect(5, 30);
    player->criticalBonusEffect = effect;
    EXPECT_FLOAT_EQ(player->criticalChancePercent(), 6.0f);
    EXPECT_EQ(player->criticalDamagePercent(), 40);

    effect->Doing = 3;
    EXPECT_FLOAT_EQ(player->criticalChancePercent(), 1.0f) << "past Doing 2";
    // Back to a value that still counts, so that only Vanishing can be what ends the bonus.
    effect->Doing = 2;
    effect->Vanishing = true;
    EXPECT_EQ(player->criticalDamagePercent(), 10) << "finishing";
}

TEST_F(PlayerCriticalTest, TheRollDecidesAtTheEdges)
{
    global().rageSystem = true;
    // At level 0 the bonuses stand alone: chance 100 and damage 50, so 100 becomes 150.
    player->Level = 0;
    player->attributePoints.critChanceBonus = 100.0f;
    player->attributePoints.critDamageBonus = 50;
    bool critical = false;
    EXPECT_EQ(player->applyCritical(100, 100, critical), 150);
    EXPECT_TRUE(critical) << "roll 100 at chance 100";
    EXPECT_EQ(player->applyCritical(100, 101, critical), 100);
    EXPECT_FALSE(critical) << "a roll above 100 never crits";
    // No damage means no critical blow, even with a roll well under the chance.
    EXPECT_EQ(player->applyCritical(0, 50, critical), 0);
    EXPECT_FALSE(critical);
    // 101 with half added is 151.5, which goes up to 152; cutting it off would give 151.
    EXPECT_EQ(player->applyCritical(101, 0, critical), 152) << "rounded";

    // The whole-number roll is compared with the fractional chance: 3 is above 2.5 and misses, 2
    // is below and hits.
    player->attributePoints.critChanceBonus = 2.5f;
    EXPECT_EQ(player->applyCritical(100, 3, critical), 100);
    EXPECT_FALSE(critical) << "the roll above the chance";
    EXPECT_EQ(player->applyCritical(100, 2, critical), 150);
    EXPECT_TRUE(critical);
}

TEST_F(PlayerCriticalTest, AChanceOfZeroNeverCritsAndHugeDamageStaysInRange)
{
    global().rageSystem = false;
    // Starts as true, so the call itself has to write false.
    bool critical = true;
    EXPECT_EQ(player->applyCritical(100, 0, critical), 100);
    EXPECT_FALSE(critical) << "roll 0 at chance 0";

    global().rageSystem = true;
    player->attributePoints.critChanceBonus = 100.0f;
    player->attributePoints.critDamageBonus = 100;
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // A bonus of 100 at least doubles the damage, which no longer fits 32 bits, so the result
    // stops at the maximum.
    EXPECT_EQ(player->applyCritical(kMax - 10, 50, critical), kMax);
    // Only just too large: 1073741923 doubled is 2147483846, which is 199 over the maximum.
    EXPECT_EQ(player->applyCritical(kMax / 2 + 100, 50, critical), kMax);
    EXPECT_TRUE(critical);
}

}  // namespace
}  // namespace PlayerCombatTest
