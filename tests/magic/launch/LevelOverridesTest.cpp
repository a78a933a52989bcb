// A level's twenty overrides replace the definition-wide values of the copy
// they are applied to, all of them and only when the levels carry any.
#include "magic/definition/Magic.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each number gets its own distance from the seed and each string its own prefix, so a value
// copied into the wrong field shows up. The distances end at 15, well below the step of 100
// between the levels' seeds, which keeps two levels from sharing a number.
void fillOverrides(MagicLevelData& level, int seed)
{
    level.KeepMilliseconds = seed + 1;
    level.NpcFile = "npc" + std::to_string(seed);
    level.NpcIni = "ini" + std::to_string(seed);
    level.MaxCount = seed + 2;
    level.MaxLevel = seed + 3;
    level.DisableMoveMilliseconds = seed + 4;
    level.DisableSkillMilliseconds = seed + 5;
    level.BlindMilliseconds = seed + 6;
    level.WeakMilliseconds = seed + 7;
    level.WeakAttackPercent = seed + 8;
    level.WeakDefendPercent = seed + 9;
    level.MorphMilliseconds = seed + 10;
    level.ChangeToFriendMilliseconds = seed + 11;
    level.AttackAddPercent = seed + 12;
    level.DefendAddPercent = seed + 13;
    level.EvadeAddPercent = seed + 14;
    level.SpeedAddPercent = seed + 15;
    level.ReplaceMagic = "replace" + std::to_string(seed);
    level.SpecialKind9ReplaceFlyIni = "fly" + std::to_string(seed);
    level.SpecialKind9ReplaceFlyIni2 = "fly2-" + std::to_string(seed);
}

// Mirrors `fillOverrides` but reads the definition-wide fields; an override added to one function
// has to be added to the other with the same distance or prefix.
void expectOverrides(const Magic& magic, int seed)
{
    EXPECT_EQ(magic.KeepMilliseconds, seed + 1);
    EXPECT_EQ(magic.NpcFile, "npc" + std::to_string(seed));
    EXPECT_EQ(magic.NpcIni, "ini" + std::to_string(seed));
    EXPECT_EQ(magic.MaxCount, seed + 2);
    EXPECT_EQ(magic.MaxLevel, seed + 3);
    EXPECT_EQ(magic.DisableMoveMilliseconds, seed + 4);
    EXPECT_EQ(magic.DisableSkillMilliseconds, seed + 5);
    EXPECT_EQ(magic.BlindMilliseconds, seed + 6);
    EXPECT_EQ(magic.WeakMilliseconds, seed + 7);
    EXPECT_EQ(magic.WeakAttackPercent, seed + 8);
    EXPECT_EQ(magic.WeakDefendPercent, seed + 9);
    EXPECT_EQ(magic.MorphMilliseconds, seed + 10);
    EXPECT_EQ(magic.ChangeToFriendMilliseconds, seed + 11);
    EXPECT_EQ(magic.AttackAddPercent, seed + 12);
    EXPECT_EQ(magic.DefendAddPercent, seed + 13);
    EXPECT_EQ(magic.EvadeAddPercent, seed + 14);
    EXPECT_EQ(magic.SpeedAddPercent, seed + 15);
    EXPECT_EQ(magic.ReplaceMagic, "replace" + std::to_string(seed));
    EXPECT_EQ(magic.SpecialKind9ReplaceFlyIni, "fly" + std::to_string(seed));
    EXPECT_EQ(magic.SpecialKind9ReplaceFlyIni2, "fly2-" + std::to_string(seed));
}

// Level n is filled with seed 100 * n, so the seed found in the copy tells which level it came
// from: 400 for level 4.
TEST(LevelOverrides, AllTwentyValuesOfTheClampedLevelAreCopied)
{
    Magic magic;
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        fillOverrides(magic.levels[static_cast<std::size_t>(level)], 100 * level);
        magic.levels[static_cast<std::size_t>(level)].hasLevelOverrides = true;
    }
    Magic copy = magic;
    Magic::applyLevelOverrides(copy, 4);
    expectOverrides(copy, 400);
    // 15 is clamped to 10 and gives seed 1000, and 0 below is clamped to 1 and gives 100. All
    // calls work on the same copy, so each one must also replace everything the previous one
    // wrote.
    Magic::applyLevelOverrides(copy, 15);
    expectOverrides(copy, 1000);
    Magic::applyLevelOverrides(copy, 0);
    expectOverrides(copy, 100);
    EXPECT_EQ(magic.KeepMilliseconds, 0) << "the source stays";
}

// The values of level 2 are filled in but `hasLevelOverrides` is left unset, and that flag, not
// the presence of values, decides whether anything is copied.
TEST(LevelOverridesWithout, NothingChangesWithoutOverrides)
{
    Magic magic;
    fillOverrides(magic.levels[2], 200);
    Magic::applyLevelOverrides(magic, 2);
    EXPECT_EQ(magic.KeepMilliseconds, 0);
    EXPECT_EQ(magic.NpcIni, "");
}

}  // namespace
