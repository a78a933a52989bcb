// Setting levels, gaining experience and levelling up: the growth of a
// level-up, the thresholds, the rewards of the last level reached and the
// points the pack's rules grant.
#include "LevelsFixture.h"

#include <climits>

namespace PlayerLevelsTest {
namespace {

// Loads small level tables and moves the player through them with setLevel, addExp and
// levelUpOnce. setLevel copies a record's values outright, while a level-up adds the growth
// between two records, so bonuses from elsewhere survive it. The table must be loaded before
// setLevel, which otherwise changes the level alone. LevelPlayer counts level-up effects without
// playing them, so a test can tell one effect from several.
class PlayerExperienceTest : public LevelsFixture {
protected:
    void SetUp() override
    {
        LevelsFixture::SetUp();
        startWorld();
    }

    // Levels 1..3: thresholds 10, 30 and 0 (the top); each level brings a
    // magic and an item, so the test sees which ones were handed out.
    void loadThreeLevels()
    {
        for (const char* name : {"m2.ini", "m3.ini"}) {
            MagicTest::MagicIniText magic;
            magic.init("Name", name);
            writeMagic(name, magic);
        }
        writeGoods("g2.ini", {{"Name", "G2"}, {"Kind", "0"}});
        writeGoods("g3.ini", {{"Name", "G3"}, {"Kind", "0"}});
        writeLevelTable("t.ini", {{10, 100, 5}, {30, 150, 8, "m2.ini", "g2.ini"}, {0, 220, 12, "m3.ini", "g3.ini"}});
        player->loadLevelTable("t.ini");
        // Comes after the load, since without records setLevel would leave LifeMax, Attack and
        // LevelUpExp as they were.
        player->setLevel(1);
        player->Exp = 0;
    }
};

TEST_F(PlayerExperienceTest, SetLevelCopiesTheRecordAndRefills)
{
    loadThreeLevels();
    // A nearly dead player shows the refill: Life goes from 1 to the new maximum of 150.
    player->Life = 1;
    player->setLevel(2);
    EXPECT_EQ(player->Level, 2);
    EXPECT_EQ(player->LifeMax, 150);
    EXPECT_EQ(player->Attack, 8);
    EXPECT_EQ(player->LevelUpExp, 30);
    EXPECT_EQ(player->effective.LifeMax, 150);
    EXPECT_EQ(player->Life, 150);
    EXPECT_EQ(player->OpeningGrowthLevel, 0);

    // Levels outside the table are pulled to its ends: -3 becomes 1 and 99 becomes 3.
    player->setLevel(-3);
    EXPECT_EQ(player->Level, 1);
    EXPECT_EQ(player->LifeMax, 100);
    player->setLevel(99);
    EXPECT_EQ(player->Level, 3);
}

TEST_F(PlayerExperienceTest, SetLevelWithoutATableOnlySetsTheLevel)
{
    player->LifeMax = 70;
    player->Attack = 4;
    // Without a table there is a lower bound of 1 but no upper end to clamp to, so 7 is kept.
    for (const auto& [asked, expected] : std::vector<std::pair<std::int32_t, std::int32_t>>{{-4, 1}, {0, 1}, {7, 7}}) {
        player->setLevel(asked);
        EXPECT_EQ(player->Level, expected) << asked;
    }
    EXPECT_EQ(player->LifeMax, 70);
    EXPECT_EQ(player->Attack, 4);
}

TEST_F(PlayerExperienceTest, AGainPastEveryThresholdStopsAtTheTopWithOneEffectAndTheLastRewards)
{
    loadThreeLevels();
    // 1000 passes 10 and then 30 in one call and stops at level 3, whose threshold 0 marks the
    // top. The experience is a running total that is not reduced by the thresholds passed.
    player->addExp(1000);
    EXPECT_EQ(player->Level, 3);
    EXPECT_EQ(player->Exp, 1000);
    EXPECT_EQ(player->LevelUpExp, 0);
    EXPECT_EQ(player->levelUpEffects, 1);
    EXPECT_NE(magics().findSlotByFile("m3.ini"), nullptr);
    EXPECT_EQ(magics().findSlotByFile("m2.ini"), nullptr);
    EXPECT_EQ(inventory().countByFile("g3.ini"), 1);
    EXPECT_EQ(inventory().countByFile("g2.ini"), 0);

    // At the top with no threshold the experience is not even counted.
    player->addExp(5);
    EXPECT_EQ(player->Exp, 1000);
    EXPECT_EQ(player->levelUpEffects, 1);
}

TEST_F(PlayerExperienceTest, ExperienceEqualToTheThresholdLevelsUpOnlyWhenInclusive)
{
    loadThreeLevels();
    // With 1 the experience must exceed the threshold, so 10 against 10 stays at level 1 and 11
    // moves on; with 0, reaching 10 is enough.
    global().levelUpThresholdExclusive = 1;
    player->addExp(10);
    EXPECT_EQ(player->Level, 1);
    player->addExp(1);
    EXPECT_EQ(player->Level, 2);

    player->setLevel(1);
    // setLevel does not take back the 11 points gained above, so they are cleared by hand before
    // the second half.
    player->Exp = 0;
    global().levelUpThresholdExclusive = 0;
    player->addExp(10);
    EXPECT_EQ(player->Level, 2);
}

// Attack falls from 50 to 40 in the next record; a fall is not applied, so 50 + 7 = 57 stays.
// LifeMax grows by 150 - 100 = 50 on top of 100 + 20, which makes 170.
TEST_F(PlayerExperienceTest, ALevelUpAddsOnlyWhatTheNextRecordGrows)
{
    writeLevelTable("t.ini", {{10, 100, 50}, {30, 150, 40}});
    player->loadLevelTable("t.ini");
    player->setLevel(1);
    player->Attack += 7;  // a bonus from elsewhere
    player->LifeMax += 20;
    player->addExp(10);
    EXPECT_EQ(player->Level, 2);
    EXPECT_EQ(player->Attack, 57);
    EXPECT_EQ(player->LifeMax, 170);
    EXPECT_EQ(player->LevelUpExp, 30);
    EXPECT_EQ(player->Life, player->effective.LifeMax);
}

TEST_F(PlayerExperienceTest, ALevelUpGrantsAttributeAndSkillPointsUnderTheRules)
{
    loadThreeLevels();
    global().attributePointRules.enabled = true;
    global().attributePointRules.totalRatio = 3;
    global().skillPointLevelUpEnabled = true;
    global().skillPointsPerLevel = 4;
    global().skillPointsMax = 6;
    // A negative pool counts as 0 before the grant: the result is 0 + 3 = 3, not -2 + 3 = 1. Skill
    // points go from 5 + 4 = 9 down to their maximum of 6.
    player->attributePoints.totalPoint = -2;
    player->SkillPoint = 5;
    player->addExp(10);
    EXPECT_EQ(player->attributePoints.totalPoint, 3);
    EXPECT_EQ(player->SkillPoint, 6);

    global().attributePointRules.enabled = false;
    global().skillPointLevelUpEnabled = false;
    // Brings the total to 10 + 30 = 40, past the threshold of 30. The level still rises with both
    // rules off, but no points of either kind are granted.
    player->addExp(30);
    EXPECT_EQ(player->Level, 3);
    EXPECT_EQ(player->attributePoints.totalPoint, 3);
    EXPECT_EQ(player->SkillPoint, 6);
}

TEST_F(PlayerExperienceTest, ATotalPointNearTheTopSaturates)
{
    loadThreeLevels();
    global().attributePointRules.enabled = true;
    global().attributePointRules.totalRatio = 5;
    player->attributePoints.totalPoint = INT_MAX - 1;
    // INT_MAX - 1 + 5 would wrap to a negative pool, so the grant stops at INT_MAX.
    player->addExp(10);
    EXPECT_EQ(player->attributePoints.totalPoint, INT_MAX);
}

TEST_F(PlayerExperienceTest, LevelUpOnceAddsTheMissingExperience)
{
    loadThreeLevels();
    global().levelUpThresholdExclusive = 1;
    player->Exp = 3;
    // Raises the total to the least value that levels up: from 3 to 11 when 10 must be exceeded,
    // and below from 11 to 30 when reaching 30 is enough.
    EXPECT_TRUE(player->levelUpOnce());
    EXPECT_EQ(player->Level, 2);
    EXPECT_EQ(player->Exp, 11);

    global().levelUpThresholdExclusive = 0;
    EXPECT_TRUE(player->levelUpOnce());
    EXPECT_EQ(player->Level, 3);
    EXPECT_EQ(player->Exp, 30);
    EXPECT_FALSE(player->levelUpOnce());  // the top
}

TEST_F(PlayerExperienceTest, LevelUpOnceRefusesWhatWouldOverflow)
{
    writeLevelTable("t.ini", {{INT_MAX, 100, 5}, {0, 200, 6}});
    player->loadLevelTable("t.ini");
    player->setLevel(1);
    // An exclusive threshold of INT_MAX would need INT_MAX + 1 experience, which does not fit, so
    // the call returns false and leaves level and experience alone.
    global().levelUpThresholdExclusive = 1;
    player->Exp = 0;
    EXPECT_FALSE(player->levelUpOnce());
    EXPECT_EQ(player->Level, 1);
    EXPECT_EQ(player->Exp, 0);
}

TEST_F(PlayerExperienceTest, ExperienceSaturatesBothWays)
{
    loadThreeLevels();
    player->Exp = -5;
    // -5 + INT_MIN stops at INT_MIN; wrapping would give a huge positive total and level the
    // player up.
    player->addExp(INT_MIN);
    EXPECT_EQ(player->Exp, INT_MIN);
    EXPECT_EQ(player->Level, 1);
}

}  // namespace
}  // namespace PlayerLevelsTest
