// Setting a level and applying a level entry to a character.
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Sets only the pool values; the other fields keep the defaults of LevelEntry, and a test fills in
// those it needs.
LevelEntry entry(std::int32_t life, std::int32_t lifeMax, std::int32_t thewMax, std::int32_t manaMax)
{
    LevelEntry e;
    e.life = life;
    e.lifeMax = lifeMax;
    e.thewMax = thewMax;
    e.manaMax = manaMax;
    return e;
}

// The entry at index 0 is level 1. Everything but the table keeps the defaults of a new NPC, among
// them a LifeMax of 1000, which several expected values below rely on.
std::shared_ptr<NPC> withTable(LevelTable table)
{
    auto npc = std::make_shared<NPC>();
    npc->levelTable = std::move(table);
    return npc;
}

// Entry n carries Attack n and LifeMax n x 100, so the checks show which entry was applied and not
// just which level was stored.
TEST(SetLevelTest, LevelIsClampedToTheTable)
{
    LevelTable table;
    for (std::int32_t n = 1; n <= 10; ++n) {
        LevelEntry e = entry(0, n * 100, 0, 0);
        e.attack = n;
        table.push_back(e);
    }
    auto npc = withTable(table);
    // Anything below 1 becomes 1 and anything above 10 becomes 10. One character runs through all
    // rows, so its level also has to come down, as from 10 in the last rows to none higher.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {0, 1}, {-5, 1}, {INT32_MIN, 1}, {1, 1}, {7, 7}, {10, 10}, {99, 10}, {INT32_MAX, 10}};
    for (const auto& [asked, level] : cases) {
        npc->setLevel(asked);
        EXPECT_EQ(npc->Level, level) << asked;
        EXPECT_EQ(npc->Attack, level) << asked;
        EXPECT_EQ(npc->LifeMax, level * 100) << asked;
    }
}

// With no table there is no range to clamp to and no entry to copy, so the stats stay and the
// pools are filled to their current maxima. Life ends at 1050: the default 1000 plus the equipment
// bonus of 50.
TEST(SetLevelTest, WithoutATableStoresTheLevelAndFillsThePools)
{
    auto npc = std::make_shared<NPC>();
    npc->Life = 3;
    npc->Thew = 4;
    npc->Mana = 5;
    npc->equipmentBonus.LifeMax = 50;
    npc->Attack = 42;
    npc->setLevel(7);
    EXPECT_EQ(npc->Level, 7);
    EXPECT_EQ(npc->Life, 1050) << "the effective maximum";
    EXPECT_EQ(npc->Thew, 100);
    EXPECT_EQ(npc->Mana, 100);
    EXPECT_EQ(npc->Attack, 42);
    npc->setLevel(-3);
    EXPECT_EQ(npc->Level, -3) << "stored unchanged";
}

// setLevel takes LifeMax before Life, so 200 wins over 300. A maximum of 0 leaves its pool alone,
// which keeps Thew at 20 of 150, while the stats have no such rule and are overwritten even by 0
// or a negative value.
TEST(SetLevelTest, EntryValuesReplaceTheCharacters)
{
    LevelEntry e = entry(300, 200, 0, 80);
    e.levelUpExp = 500;
    e.exp = 9;
    e.attack2 = 2;
    e.defend = -1;
    e.evade = 6;
    auto npc = withTable({e});
    npc->Life = 10;
    npc->ThewMax = 150;
    npc->Thew = 20;
    npc->Mana = 1;
    npc->Attack = 77;
    npc->Exp = 3;
    npc->setLevel(1);
    EXPECT_EQ(npc->LifeMax, 200) << "LifeMax before Life";
    EXPECT_EQ(npc->Life, 200) << "refilled although hurt";
    EXPECT_EQ(npc->ThewMax, 150) << "ThewMax 0 leaves it";
    EXPECT_EQ(npc->Thew, 20);
    EXPECT_EQ(npc->ManaMax, 80);
    EXPECT_EQ(npc->Mana, 80);
    EXPECT_EQ(npc->Attack, 0) << "a zero Attack overwrites";
    EXPECT_EQ(npc->Attack2, 2);
    EXPECT_EQ(npc->Defend, -1);
    EXPECT_EQ(npc->Evade, 6);
    EXPECT_EQ(npc->LevelUpExp, 500);
    EXPECT_EQ(npc->Exp, 3) << "experience is not the entry's";
    EXPECT_FLOAT_EQ(npc->lifeRatio, 1.0f);
}

// Level 1 gives no LifeMax, so its Life of 300 serves as the maximum. Level 2 gives neither, so
// the pool stays at 30 of 300 and only the ratio is worked out again.
TEST(SetLevelTest, LifeFallsBackAndNoLifeLeavesThePool)
{
    auto npc = withTable({entry(300, 0, 0, 0), entry(0, 0, 0, 0)});
    npc->Life = 10;
    npc->setLevel(1);
    EXPECT_EQ(npc->LifeMax, 300);
    EXPECT_EQ(npc->Life, 300);

    npc->Life = 30;
    npc->setLevel(2);
    EXPECT_EQ(npc->LifeMax, 300);
    EXPECT_EQ(npc->Life, 30);
    EXPECT_FLOAT_EQ(npc->lifeRatio, 0.1f);
}

// applyLevelEntry differs from setLevel in three ways: Life is preferred to LifeMax, only a pool
// that was full is refilled, and Level is left as it was.
TEST(ApplyLevelEntryTest, LifeFirstAndOnlyFullPoolsRefilled)
{
    auto npc = withTable({entry(300, 200, 0, 0)});
    npc->Life = 1000;  // full at the default maximum of 1000
    npc->applyLevelEntry(1);
    EXPECT_EQ(npc->LifeMax, 300) << "Life before LifeMax here";
    EXPECT_EQ(npc->Life, 300) << "a full pool stays full";
    EXPECT_EQ(npc->Level, 1);

    // Life is 900 of the default 1000, so it is not raised with the new maximum, and the ratio
    // becomes 900 / 2000 = 0.45.
    npc = withTable({entry(0, 2000, 150, 50)});
    npc->Level = 4;
    npc->Life = 900;  // hurt
    npc->Thew = 100;  // full
    npc->Mana = 70;   // hurt, above the new maximum
    npc->applyLevelEntry(1);
    EXPECT_EQ(npc->LifeMax, 2000);
    EXPECT_EQ(npc->Life, 900) << "a hurt pool is kept";
    EXPECT_EQ(npc->Thew, 150);
    EXPECT_EQ(npc->Mana, 50) << "lowered to the new maximum";
    EXPECT_EQ(npc->Level, 4) << "the level is not changed";
    EXPECT_FLOAT_EQ(npc->lifeRatio, 0.45f);
}

// Full means full with the equipment bonus: 1100 is 1000 + 100 before the entry, and the refill
// goes to 500 + 100 = 600.
TEST(ApplyLevelEntryTest, FullAgainstTheEffectiveMaximum)
{
    auto npc = withTable({entry(0, 500, 0, 0)});
    npc->equipmentBonus.LifeMax = 100;
    npc->Life = 1100;
    npc->applyLevelEntry(1);
    EXPECT_EQ(npc->Life, 600);
}

// Unlike setLevel, applyLevelEntry does not clamp the number; one outside the table is ignored.
// The table has one entry, so 2 is the first number past its end.
TEST(ApplyLevelEntryTest, EntriesOutsideTheTableChangeNothing)
{
    LevelEntry e = entry(300, 0, 0, 0);
    e.attack = 5;
    auto npc = withTable({e});
    npc->Attack = 9;
    for (const std::int32_t n : {0, -1, 2, INT32_MAX}) {
        npc->applyLevelEntry(n);
        EXPECT_EQ(npc->Attack, 9) << n;
        EXPECT_EQ(npc->LifeMax, 1000) << n;
    }
    // With an empty table even level 1 is outside.
    npc->levelTable.clear();
    npc->applyLevelEntry(1);
    EXPECT_EQ(npc->Attack, 9);
}

// The ratio is Life over LifeMax held between 0 and 1, so 300 of 200 gives 1 and -5 of 200 gives
// 0. A maximum below 1 gives 0 whatever Life is.
TEST(LifeRatioTest, ClampedAndZeroBelowAMaximumOfOne)
{
    struct Case {
        std::int32_t life;
        std::int32_t lifeMax;
        float ratio;
    };
    const std::vector<Case> cases = {
        {50, 200, 0.25f}, {300, 200, 1.0f}, {-5, 200, 0.0f}, {5, 0, 0.0f}, {5, -3, 0.0f}, {1, 1, 1.0f}};
    for (const Case& row : cases) {
        // An entry that gives no pool leaves Life and LifeMax as set.
        auto npc = withTable({entry(0, 0, 0, 0)});
        npc->LifeMax = row.lifeMax;
        npc->Life = row.life;
        npc->applyLevelEntry(1);
        EXPECT_FLOAT_EQ(npc->lifeRatio, row.ratio) << row.life << "/" << row.lifeMax;
        // Sets Life again, so that setLevel starts from the row's value even if the call before
        // changed it. Both ways of applying an entry must refresh the ratio.
        npc->Life = row.life;
        npc->setLevel(1);
        EXPECT_FLOAT_EQ(npc->lifeRatio, row.ratio) << row.life << "/" << row.lifeMax;
    }
}

}  // namespace
