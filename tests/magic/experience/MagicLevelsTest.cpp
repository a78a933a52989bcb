/*
 * Checks how magic slots gain experience and levels through MagicManager: by direct adds, by
 * script calls that name a file, through practice, and from hits and casts. Each test puts slots
 * at an index with Builder, calls the manager and reads Level and Exp back through the slot
 * reference. Where notices or refreshes matter, startRecordingWorld comes first and the manager is
 * the player's own, because the fixture's menus and player do the counting; the arithmetic tests
 * use a bare MagicManager without a world.
 */
#include "MagicManagerFixture.h"

#include "world/global/Global.h"

#include <cmath>

namespace MagicTest {
namespace {

using MagicLevelsTest = MagicManagerFixture;

const std::string kLevelUp = "Bolt的等级提升了！";

TEST_F(MagicLevelsTest, LevellingStopsAtAZeroThreshold)
{
    MagicManager magics;
    MagicSlot& slot = Builder(magics).active(3, definition("bolt.ini", "Bolt", {100, 0, 300}));
    // Level 1 needs 100, so the slot rises to 2. The threshold there is 0, which ends levelling
    // instead of counting as already met.
    magics.addSlotExperience(slot, 10000, 10);
    EXPECT_EQ(slot.Level, 2);
    EXPECT_EQ(slot.Exp, 10000);
    EXPECT_FALSE(magics.levelUpSlot(slot, 10));
}

TEST_F(MagicLevelsTest, OneAddCanGainSeveralLevelsWithOneNotice)
{
    startRecordingWorld();
    MagicManager& magics = playerMagics();
    MagicSlot& slot = Builder(magics).active(3, definition("bolt.ini", "Bolt", {100, 200, 300}));
    // Drops what setup recorded, so the counts below belong to the add alone.
    menus->forget();
    // 350 passes 100, 200 and 300 in turn, so one call goes from level 1 to 4. Thresholds are
    // totals and not prices: if each level consumed its need, 350 would end at level 3 with 50
    // left.
    magics.addSlotExperience(slot, 350, 10);
    EXPECT_EQ(slot.Level, 4);
    EXPECT_EQ(slot.Exp, 350);  // a level-up takes nothing back
    EXPECT_EQ(menus->messages, std::vector<std::string>{kLevelUp});
    // Three levels were gained, yet the menus and the attributes are refreshed once per add, not
    // once per level.
    EXPECT_EQ(menus->count("practiceLevel"), 1);
    EXPECT_EQ(menus->count("practiceProgress"), 1);
    EXPECT_EQ(player->attributeRefreshes, 1);

    // No gain, no notice; a lower maximum level caps the gain.
    magics.addSlotExperience(slot, 1, 10);
    EXPECT_EQ(menus->messages.size(), 1u);
    MagicSlot& capped = Builder(magics).active(4, definition("cap.ini", "Cap", {1, 1, 1, 1}));
    // With 100 experience the four thresholds of 1 would allow level 5; the last argument, 3,
    // holds the slot at 3.
    magics.addSlotExperience(capped, 100, 3);
    EXPECT_EQ(capped.Level, 3);
}

TEST_F(MagicLevelsTest, ALevelLimitBlocksExperienceButNotSetMagicLevel)
{
    startRecordingWorld();
    MagicManager& magics = playerMagics();
    const auto limited = definition("limited.ini", "Limited", {10, 10, 10, 10, 10, 10, 10, 10, 10});
    limited->levelLimit = 5;
    // Level 5 equals the limit and 40 is past the threshold of 10, so a level is due and only the
    // limit holds it back. Index 41 makes this the practice magic, which lets the practice calls
    // reach it.
    MagicSlot& slot = Builder(magics).active(41, limited, 5, 40);
    magics.addSlotExperience(slot, 100, 10);
    magics.addPracticeExperience(100);
    magics.addMagicExperience("limited.ini", 100);
    magics.addActiveExperienceByFile("limited.ini", 100);
    EXPECT_FALSE(magics.completePracticeLevel());
    // At the limit the gain itself is dropped, not just the level-up, whichever route it came by.
    EXPECT_EQ(slot.Exp, 40);
    EXPECT_EQ(slot.Level, 5);
    // Exp is rewritten along with the level: 40 becomes 10, the threshold that leads from 7 to 8.
    magics.setMagicLevel("limited.ini", 8);
    EXPECT_EQ(slot.Level, 8);
    EXPECT_EQ(slot.Exp, 10);

    // Below the limit a slot levels only up to it.
    slot.Level = 3;
    slot.Exp = 0;
    magics.addSlotExperience(slot, 1000, 10);
    EXPECT_EQ(slot.Level, 5);
}

TEST_F(MagicLevelsTest, ExperienceSaturates)
{
    MagicManager magics;
    MagicSlot& top = Builder(magics).active(1, definition("top.ini", "Top", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 10);
    // The slot is already at the maximum level, so only the sum matters: the second add would
    // overflow int32 and is held at INT32_MAX.
    magics.addSlotExperience(top, INT32_MAX, 10);
    magics.addSlotExperience(top, INT32_MAX, 10);
    EXPECT_EQ(top.Exp, INT32_MAX);
    EXPECT_EQ(top.Level, 10);

    MagicSlot& ten = Builder(magics).active(2, "ten.ini", 1, 10);
    magics.addMagicExperience("ten.ini", INT32_MAX);
    EXPECT_EQ(ten.Exp, INT32_MAX);
}

TEST_F(MagicLevelsTest, NegativeScriptExperienceStopsAtZero)
{
    MagicManager magics;
    MagicSlot& slot = Builder(magics).active(2, "bolt.ini", 3, 50);
    magics.addMagicExperience("bolt.ini", -20);
    EXPECT_EQ(slot.Exp, 30);
    // The file name is matched without regard to case, so this reaches the same slot; 30 - 100 is
    // held at 0.
    magics.addMagicExperience("BOLT.INI", -100);
    EXPECT_EQ(slot.Exp, 0);
    magics.addMagicExperience("bolt.ini", INT32_MIN);
    EXPECT_EQ(slot.Exp, 0);
    EXPECT_EQ(slot.Level, 3);
}

TEST_F(MagicLevelsTest, ScriptExperienceRefreshesOnlyThePlayer)
{
    startRecordingWorld();
    MagicManager& magics = playerMagics();
    MagicSlot& slot = Builder(magics).active(2, definition("bolt.ini", "Bolt", {100}));
    menus->forget();
    // 150 passes the threshold of 100 and raises the level, but unlike addSlotExperience this
    // route makes no menu call and posts no notice.
    magics.addMagicExperience("bolt.ini", 150);
    EXPECT_EQ(slot.Level, 2);
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_TRUE(menus->calls.empty());
    EXPECT_TRUE(menus->messages.empty());
    magics.addMagicExperience("absent.ini", 150);
}

TEST_F(MagicLevelsTest, SetMagicLevelTable)
{
    struct Case {
        std::int32_t asked;
        std::int32_t level;
        std::int32_t exp;
    };
    // The request is held to 1 through 10, and Exp becomes the threshold that leads into the level
    // reached: level 5 takes the fourth value, 400, level 10 the ninth, 900, and level 1 takes 0.
    const Case cases[] = {{0, 1, 0}, {-5, 1, 0}, {1, 1, 0}, {5, 5, 400}, {10, 10, 900}, {11, 10, 900}};
    for (const Case& c : cases) {
        MagicManager magics;
        MagicSlot& slot = Builder(magics).active(
            2, definition("bolt.ini", "Bolt", {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}), 3, 5000);
        magics.setMagicLevel("Bolt.ini", c.asked);
        EXPECT_EQ(slot.Level, c.level) << c.asked;
        EXPECT_EQ(slot.Exp, c.exp) << c.asked;
    }
}

TEST_F(MagicLevelsTest, SetMagicLevelRefreshesWithoutNotice)
{
    startRecordingWorld();
    Builder(playerMagics()).active(2, definition("bolt.ini", "Bolt", {100, 200}));
    menus->forget();
    playerMagics().setMagicLevel("bolt.ini", 3);
    EXPECT_EQ(menus->count("magic"), 1);
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_TRUE(menus->messages.empty());
}

TEST_F(MagicLevelsTest, PracticeExperience)
{
    startRecordingWorld();
    MagicManager& magics = playerMagics();
    magics.addPracticeExperience(50);  // no practice magic: nothing
    MagicSlot& slot = Builder(magics).active(41, definition("bolt.ini", "Bolt", {100, 200}));
    menus->forget();
    magics.addPracticeExperience(50);
    EXPECT_EQ(slot.Exp, 50);
    EXPECT_EQ(menus->count("practiceProgress"), 1);
    EXPECT_TRUE(menus->messages.empty());
    // 50 + 60 = 110 passes 100. A gain that brings a level reports progress twice, one without a
    // level reports it once, hence 1 + 2 = 3.
    magics.addPracticeExperience(60);
    EXPECT_EQ(slot.Level, 2);
    EXPECT_EQ(menus->count("practiceProgress"), 3);
    EXPECT_EQ(menus->count("practiceLevel"), 1);
    EXPECT_EQ(menus->messages, std::vector<std::string>{kLevelUp});
}

TEST_F(MagicLevelsTest, CompletePracticeLevel)
{
    MagicManager magics;
    EXPECT_FALSE(magics.completePracticeLevel());  // no practice magic
    MagicSlot& slot = Builder(magics).active(41, definition("bolt.ini", "Bolt", {100, 200, 0}), 1, 30);
    // Adds the missing 70 to the 30, so that Exp meets the need of 100, and then raises the level.
    EXPECT_TRUE(magics.completePracticeLevel());
    EXPECT_EQ(slot.Level, 2);
    EXPECT_EQ(slot.Exp, 100);
    // Already past the need: nothing is added, the level still rises.
    slot.Exp = 500;
    EXPECT_TRUE(magics.completePracticeLevel());
    EXPECT_EQ(slot.Level, 3);
    EXPECT_EQ(slot.Exp, 500);

    // One reason to refuse per row. The starting level and exp are also the expected ones, since a
    // refusal must leave the slot as it was.
    struct Refusal {
        const char* label;
        std::int32_t level;
        std::int32_t exp;
        std::int32_t limit;
    };
    // In the last row the missing amount is 100 - INT32_MIN, which does not fit in int32.
    const Refusal refusals[] = {
        {"the next level needs nothing", 3, 0, 0},
        {"level 10", 10, 0, 0},
        {"level 0", 0, 0, 0},
        {"at the level limit", 2, 0, 2},
        {"missing more than int32", 1, INT32_MIN, 0},
    };
    for (const Refusal& r : refusals) {
        MagicManager other;
        MagicSlot& s = Builder(other).active(41, definition("b.ini", "B", {100, 200, 0}), r.level, r.exp);
        s.magic->levelLimit = r.limit;
        EXPECT_FALSE(other.completePracticeLevel()) << r.label;
        EXPECT_EQ(s.Level, r.level) << r.label;
        EXPECT_EQ(s.Exp, r.exp) << r.label;
    }
}

TEST_F(MagicLevelsTest, HitExperienceFor)
{
    MagicManager magics;
    magics.hitMagicExp = 3;
    EXPECT_EQ(magics.hitExperienceFor(0), 0);
    EXPECT_EQ(magics.hitExperienceFor(-4), 0);
    EXPECT_EQ(magics.hitExperienceFor(7), 21);
    magics.hitMagicExp = INT32_MAX;
    // The product is held at INT32_MAX instead of wrapping.
    EXPECT_EQ(magics.hitExperienceFor(INT32_MAX), INT32_MAX);
    magics.hitMagicExp = 0;
    EXPECT_EQ(magics.hitExperienceFor(7), 0);
}

TEST_F(MagicLevelsTest, UseExperienceOnlyForSupportCastsInCastMode)
{
    startRecordingWorld();
    MagicManager& magics = playerMagics();
    const auto shield = definition("shield.ini", "Shield", {1000});
    MagicSlot& slot = Builder(magics).active(3, shield);
    magics.hitMagicExp = 4;
    // MoveKind 13 with SpecialKind 3 makes a support level; the default values of attack do not.
    MagicLevelData support;
    support.MoveKind = 13;
    support.SpecialKind = 3;
    MagicLevelData attack;

    struct Case {
        const char* label;
        std::int32_t mode;
        const MagicLevelData* level;
        std::int32_t casterLevel;
        std::int32_t gained;
    };
    // The first row gives hitMagicExp times the caster level, 4 * 5 = 20. Each other row breaks
    // one condition and must give nothing.
    const Case cases[] = {
        {"cast mode", 2, &support, 5, 20},        {"effect-end mode", 1, &support, 5, 0},
        {"mode off", 0, &support, 5, 0},          {"not a support level", 2, &attack, 5, 0},
        {"caster level 0", 2, &support, 0, 0},
    };
    for (const Case& c : cases) {
        world->manager->global()->supportMagicExperienceMode = c.mode;
        slot.Exp = 0;
        magics.gainUseExperience(shield, *c.level, c.casterLevel);
        EXPECT_EQ(slot.Exp, c.gained) << c.label;
    }
    world->manager->global()->supportMagicExperienceMode = 2;
    slot.Exp = 0;
    magics.gainUseExperience(definition("shield.ini"), support, 5);  // same file, another definition
    magics.hitMagicExp = 0;
    magics.gainUseExperience(shield, support, 5);
    EXPECT_EQ(slot.Exp, 0);
    magics.hitMagicExp = INT32_MAX;
    magics.gainUseExperience(shield, support, 3);
    EXPECT_EQ(slot.Exp, INT32_MAX);
}

TEST_F(MagicLevelsTest, SplitExperienceGoesToPracticeAndTheCurrentMagic)
{
    MagicManager magics;
    Builder build(magics);
    MagicSlot& practice = build.active(41, "practice.ini");
    MagicSlot& current = build.active(36, "current.ini");
    magics.selectBottomMagic(36);
    // The products are about 22.22 and 3.33, of which 22 and 3 are added.
    magics.splitExperience(100.0, static_cast<double>(0.2222f), static_cast<double>(0.0333f));
    EXPECT_EQ(practice.Exp, 22);
    EXPECT_EQ(current.Exp, 3);

    // Each value is tried as the amount and as both factors. Converting a NaN or an infinity to an
    // integer is undefined in C++, so such input must add nothing.
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, -5.0, 0.0};
    for (const double amount : bad) {
        magics.splitExperience(amount, 0.5, 0.5);
        magics.splitExperience(100.0, amount, amount);
    }
    EXPECT_EQ(practice.Exp, 22);
    EXPECT_EQ(current.Exp, 3);
    // Both inputs are finite, so they count, although 1e300 * 1e10 overflows double to infinity;
    // the gain is then held at INT32_MAX.
    magics.splitExperience(1e300, 1e10, 1.0);
    EXPECT_EQ(practice.Exp, INT32_MAX);
    EXPECT_EQ(current.Exp, INT32_MAX);
}

TEST_F(MagicLevelsTest, MessagesNameThePlayer)
{
    startRecordingWorld();
    world->manager->global()->playerName = "Lin";
    // The #name mark is replaced by playerName before the text reaches the menus.
    world->manager->showMessage("#name learned it");
    EXPECT_EQ(menus->messages, std::vector<std::string>{"Lin learned it"});
}

}  // namespace
}  // namespace MagicTest
