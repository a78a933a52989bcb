// Effective attributes (base, equipment bonus, weakening and buff magics)
// and the plain pool changes.
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets both weakening percents by hand and leaves the rest of the magic at its defaults, so a row
// can give attack and defence different values and show which one an accessor reads.
std::shared_ptr<Magic> weakening(std::int32_t attackPercent, std::int32_t defendPercent)
{
    auto magic = std::make_shared<Magic>();
    magic->WeakAttackPercent = attackPercent;
    magic->WeakDefendPercent = defendPercent;
    return magic;
}

// Three separate percents let a row put a wrong-looking value, such as 90, into those its accessor
// must not use.
std::shared_ptr<Magic> buff(std::int32_t attackPercent, std::int32_t defendPercent, std::int32_t evadePercent)
{
    auto magic = std::make_shared<Magic>();
    magic->AttackAddPercent = attackPercent;
    magic->DefendAddPercent = defendPercent;
    magic->EvadeAddPercent = evadePercent;
    return magic;
}

// One table row: `setUp` changes a fresh character, `accessor` reads the one attribute under test,
// and `name` labels a failure.
struct AccessorCase {
    std::string name;
    std::function<void(NPC&)> setUp;
    std::function<std::int32_t(NPC&)> accessor;
    std::int32_t expected;
};

// The bonus joins the base before any percent: 100 + 20 = 120, less 30% is 84, whereas weakening
// the base alone would give 90. The two percents are applied one after the other, not summed: 84
// plus 50% is 126, while a net +20% would give 144.
TEST(NPCAttributeAccessorTest, BaseBonusWeakAndBuffInTheirOrder)
{
    const auto attack = [](NPC& npc) { return npc.attack(); };
    const auto defend = [](NPC& npc) { return npc.defend(); };
    const auto evade = [](NPC& npc) { return npc.evade(); };
    const std::vector<AccessorCase> cases = {
        {"attack weakened", [](NPC& n) { n.Attack = 100; n.equipmentBonus.Attack = 20; n.weakMagic = weakening(30, 0); },
         attack, 84},
        {"attack weakened then buffed",
         [](NPC& n) {
             n.Attack = 100;
             n.equipmentBonus.Attack = 20;
             n.weakMagic = weakening(30, 0);
             n.buffMagic = buff(50, 0, 0);
         },
         attack, 126},
        {"attack buffed alone", [](NPC& n) { n.Attack = 100; n.equipmentBonus.Attack = 20; n.buffMagic = buff(50, 0, 0); },
         attack, 180},
        {"defend truncates toward zero", [](NPC& n) { n.Defend = -7; n.buffMagic = buff(0, 50, 0); }, defend, -10},
        {"defend uses the defend percents",
         [](NPC& n) {
             // 200 less 25% is 150, plus 10% is 165. The 90s sit in the attack and evade percents,
             // so reading the wrong one changes the result.
             n.Defend = 200;
             n.weakMagic = weakening(90, 25);
             n.buffMagic = buff(90, 10, 90);
         },
         defend, 165},
        {"evade buffed, weakening ignored",
         [](NPC& n) {
             // 40 + 10 = 50, plus 20% is 60. A weakening of 100 would bring this to 0 if evade
             // took it into account.
             n.Evade = 40;
             n.equipmentBonus.Evade = 10;
             n.weakMagic = weakening(100, 100);
             n.buffMagic = buff(0, 0, 20);
         },
         evade, 60},
        {"attack2 ignores both magics",
         [](NPC& n) {
             n.Attack2 = 10;
             n.equipmentBonus.Attack2 = 5;
             n.weakMagic = weakening(50, 50);
             n.buffMagic = buff(50, 50, 50);
         },
         [](NPC& n) { return n.attack2(); }, 15},
        {"attack at INT_MAX plus bonus saturates",
         [](NPC& n) { n.Attack = INT_MAX; n.equipmentBonus.Attack = 20; }, attack, INT_MAX},
        {"saturated attack buffed stays at INT_MAX",
         [](NPC& n) { n.Attack = INT_MAX; n.buffMagic = buff(50, 0, 0); }, attack, INT_MAX},
        {"defend at INT_MIN minus bonus saturates",
         [](NPC& n) { n.Defend = INT_MIN; n.equipmentBonus.Defend = -20; }, defend, INT_MIN},
        {"life maximum saturates", [](NPC& n) { n.LifeMax = INT_MAX; n.equipmentBonus.LifeMax = 1; },
         [](NPC& n) { return n.lifeMax(); }, INT_MAX},
        {"evade at INT_MIN minus bonus saturates", [](NPC& n) { n.Evade = INT_MIN; n.equipmentBonus.Evade = -1; },
         evade, INT_MIN},
    };
    for (const AccessorCase& row : cases) {
        // A new character for each row keeps the magics and bonuses of one row out of the next.
        auto npc = std::make_shared<NPC>();
        row.setUp(*npc);
        EXPECT_EQ(row.accessor(*npc), row.expected) << row.name;
    }
}

TEST(NPCAttributeAccessorTest, WithoutMagicsEachAccessorIsThePlainSum)
{
    auto npc = std::make_shared<NPC>();
    npc->LifeMax = 100;
    npc->ThewMax = 200;
    npc->ManaMax = 300;
    npc->Attack = 10;
    npc->Attack2 = 20;
    npc->Attack3 = 30;
    npc->Defend = 40;
    npc->Defend2 = 50;
    npc->Defend3 = 60;
    npc->Evade = 70;
    // Filled by position, in the order of the struct's members, so reordering EquipmentBonus
    // breaks the sums below. Every total has its own value, which exposes a swapped field; evade
    // takes a negative one: 70 - 11 = 59.
    npc->equipmentBonus = {1, 2, 3, 4, 5, 6, 7, 8, 9, -11};
    EXPECT_EQ(npc->lifeMax(), 101);
    EXPECT_EQ(npc->thewMax(), 202);
    EXPECT_EQ(npc->manaMax(), 303);
    EXPECT_EQ(npc->attack(), 14);
    EXPECT_EQ(npc->attack2(), 25);
    EXPECT_EQ(npc->attack3(), 36);
    EXPECT_EQ(npc->defend(), 47);
    EXPECT_EQ(npc->defend2(), 58);
    EXPECT_EQ(npc->defend3(), 69);
    EXPECT_EQ(npc->evade(), 59);
}

TEST(NPCPoolChangeTest, AddLifeFloorsAtZeroWithoutUpperLimit)
{
    auto npc = std::make_shared<NPC>();
    npc->Life = 20;
    npc->addLife(-30);
    EXPECT_EQ(npc->Life, 0);

    // LifeMax is no ceiling here: 90 + 30 gives 120 although the maximum is 100.
    npc->LifeMax = 100;
    npc->Life = 90;
    npc->addLife(30);
    EXPECT_EQ(npc->Life, 120);

    // The sum would pass INT_MAX by 5, so it has to stop there instead of wrapping to a negative
    // life, which the floor would then turn into 0.
    npc->Life = INT_MAX - 5;
    npc->addLife(10);
    EXPECT_EQ(npc->Life, INT_MAX);
    npc->Life = 5;
    npc->addLife(INT_MIN);
    EXPECT_EQ(npc->Life, 0);
}

TEST(NPCPoolChangeTest, OnlyALossEndsTheOutOfCombatRecovery)
{
    auto npc = std::make_shared<NPC>();
    npc->outOfCombatTime = 5000;
    // Fractions that a double holds exactly, so the carry can be compared with plain equality.
    npc->regenCarry = {0.5, 0.25, 0.75};
    npc->addLife(10);
    npc->addLife(0);
    EXPECT_EQ(npc->outOfCombatTime, 5000u);
    EXPECT_EQ(npc->regenCarry[2], 0.75);

    // The smallest loss is enough: it clears the time and all three carries, which the gain and
    // the zero change above left alone.
    npc->addLife(-1);
    EXPECT_EQ(npc->outOfCombatTime, 0u);
    EXPECT_EQ(npc->regenCarry, (std::array<double, 3>{}));
}

TEST(NPCPoolChangeTest, ThewAndManaHaveNoLimitsButSaturate)
{
    auto npc = std::make_shared<NPC>();
    npc->Thew = 10;
    npc->addThew(-30);
    EXPECT_EQ(npc->Thew, -20);
    npc->Mana = 90;
    npc->addMana(500);
    EXPECT_EQ(npc->Mana, 590);

    // One above the lowest value, so a loss of 5 would wrap to a large positive number without
    // saturation.
    npc->Thew = INT_MIN + 1;
    npc->addThew(-5);
    EXPECT_EQ(npc->Thew, INT_MIN);
    npc->Mana = INT_MAX;
    npc->addMana(INT_MAX);
    EXPECT_EQ(npc->Mana, INT_MAX);
}

}  // namespace
