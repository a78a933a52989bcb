/*
 * Checks how a player's magic slots earn experience from effects: when an effect ends, when it
 * hits and when it defeats someone. Each test fills slots through Builder, makes an effect from a
 * definition with effectOf and passes it to the player's MagicManager, then reads Exp from the
 * slot references it kept. Which slot is paid depends on the definition's experienceOwner, on the
 * file name or on the magic chosen with selectBottomMagic. The last test turns to the cache and
 * shows that an effect outlives the definition it was made from.
 */
#include "MagicManagerFixture.h"

#include "effects/Effect.h"
#include "world/global/Global.h"

#include <cmath>

namespace MagicTest {
namespace {

class EffectExperienceTest : public MagicManagerFixture {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called by hand before the
        // world is started.
        MagicManagerFixture::SetUp();
        startRecordingWorld();
    }

    // An effect launched from `magic` at `level`, as a launcher makes it.
    static std::shared_ptr<Effect> effectOf(const std::shared_ptr<Magic>& magic, std::int32_t level = 1)
    {
        auto effect = std::make_shared<Effect>();
        effect->Level = level;
        // The effect takes its own copy of the definition, so a test can change effect->magic
        // without touching the shared one.
        effect->setMagic(magic, nullptr);
        return effect;
    }

    // A definition whose every level is a support level (a self heal).
    static std::shared_ptr<Magic> supportDefinition(std::string_view file, std::initializer_list<std::int32_t> exp)
    {
        auto magic = definition(file, "Heal", exp);
        // The loop variable must be a reference; with a copy the definition would keep its old
        // levels.
        for (MagicLevelData& level : magic->levels) {
            level.MoveKind = 13;
            level.SpecialKind = 1;
        }
        return magic;
    }

    // Sets the rules directly, as if a file had been loaded. The hit factor varies by test, while
    // the two shares stay at 0.2222 for the practice slot and 0.0333 for the current magic.
    void useRules(std::int32_t hit)
    {
        playerMagics().experienceRulesLoaded = true;
        playerMagics().hitMagicExp = hit;
        playerMagics().xiuLianMagicExp = 0.2222f;
        playerMagics().useMagicExp = 0.0333f;
    }
};

TEST_F(EffectExperienceTest, EffectEndFollowsThePlayersLevel)
{
    world->manager->global()->supportMagicExperienceMode = 1;
    const auto heal = supportDefinition("heal.ini", {10, 10, 10, 10, 10});
    MagicSlot& slot = Builder(playerMagics()).active(6, heal, 3);
    // One effect serves both calls, so the refusal at player level 11 must leave it able to pay
    // out at level 12.
    const auto effect = effectOf(heal, 3);

    player->Level = 11;  // 11 / 4 = 2, below the slot's level
    playerMagics().gainEffectExperience(*effect);
    EXPECT_EQ(slot.Exp, 0);

    // 12 / 4 = 3 reaches the slot's level, so the same effect now counts.
    player->Level = 12;
    playerMagics().gainEffectExperience(*effect);
    EXPECT_EQ(slot.Exp, 63);
    EXPECT_EQ(slot.Level, 4);  // at most one level, though 63 would pay for more
    EXPECT_EQ(menus->messages, std::vector<std::string>{"Heal的等级提升了！"});
}

TEST_F(EffectExperienceTest, EffectEndRefusals)
{
    const auto heal = supportDefinition("heal.ini", {1000});
    MagicSlot& slot = Builder(playerMagics()).active(6, heal, 1);
    // 40 / 4 = 10 is enough for any slot level used here, so the player's level is never the
    // reason for a refusal, not even for the slot at level 10 below.
    player->Level = 40;
    struct Case {
        const char* label;
        std::int32_t mode;
        std::int32_t launcher;
        std::int32_t moveKind;
    };
    // Each row spoils one condition and keeps the others at mode 1, launcher 2 and move kind 13,
    // so a gain points to the check that let it through.
    const Case cases[] = {
        {"cast mode", 2, 2, 13},
        {"mode off", 0, 2, 13},
        {"an enemy's effect", 1, 1, 13},
        {"not a support level", 1, 2, 1},
    };
    for (const Case& c : cases) {
        world->manager->global()->supportMagicExperienceMode = c.mode;
        const auto effect = effectOf(heal, 1);
        effect->Launcher = c.launcher;
        // Changes the effect's copy at its level 1. The shared heal definition keeps kind 13 for
        // the next row.
        effect->magic.levels[1].MoveKind = c.moveKind;
        playerMagics().gainEffectExperience(*effect);
        EXPECT_EQ(slot.Exp, 0) << c.label;
    }
    // A slot at level 10 gains nothing either.
    world->manager->global()->supportMagicExperienceMode = 1;
    slot.Level = 10;
    playerMagics().gainEffectExperience(*effectOf(heal, 1));
    EXPECT_EQ(slot.Exp, 0);
}

TEST_F(EffectExperienceTest, HitExperienceByOwnerThenFileThenCurrentMagic)
{
    useRules(2);
    MagicManager& magics = playerMagics();
    Builder build(magics);
    // Two definitions of the same file in two slots: the name alone cannot tell them apart, the
    // owner can.
    const auto firstBolt = definition("bolt.ini");
    const auto secondBolt = definition("bolt.ini");
    MagicSlot& first = build.active(1, firstBolt);
    MagicSlot& second = build.active(2, secondBolt);
    MagicSlot& current = build.active(36, "current.ini");
    magics.selectBottomMagic(36);

    // By owner: exactly the slot the effect came from.
    magics.gainHitExperience(effectOf(secondBolt).get(), 5);
    // The hit factor 2 times the 5 passed in gives 10.
    EXPECT_EQ(second.Exp, 10);
    EXPECT_EQ(first.Exp, 0);

    // No owner (a cached definition): the first slot of the top-level file.
    auto child = definition("bolt-spark.ini");
    child->experienceOwner = {};
    // The different case shows that the file is matched without regard to it. Slots 1 and 2 both
    // hold bolt.ini, and the lower one is paid.
    child->rootFileName = "BOLT.ini";
    magics.gainHitExperience(effectOf(child).get(), 5);
    EXPECT_EQ(first.Exp, 10);

    // A magic outside the list: the current magic's slot.
    auto stray = definition("stray.ini");
    stray->experienceOwner = {};
    magics.gainHitExperience(effectOf(stray).get(), 3);
    EXPECT_EQ(current.Exp, 6);

    // A known owner whose slot is gone earns nothing, even by file.
    const auto effect = effectOf(secondBolt);
    second.clear();
    magics.gainHitExperience(effect.get(), 5);
    EXPECT_EQ(first.Exp, 10);
    EXPECT_EQ(current.Exp, 6);

    // Neither a missing effect nor a matching owner without loaded rules may change anything.
    magics.gainHitExperience(nullptr, 5);
    magics.experienceRulesLoaded = false;
    magics.gainHitExperience(effectOf(firstBolt).get(), 5);
    EXPECT_EQ(first.Exp, 10);
}

// With rules, 100 splits into 22.22 for the practice slot and 3.33 for the current magic, stored
// as 22 and 3. The slot that launched the effect gets nothing from a defeat; the hit factor is set
// to 0 to keep it out of the sums.
TEST_F(EffectExperienceTest, DefeatExperienceWithRulesSplits)
{
    useRules(0);
    MagicManager& magics = playerMagics();
    Builder build(magics);
    MagicSlot& practice = build.active(41, "practice.ini");
    MagicSlot& current = build.active(36, "current.ini");
    const auto bolt = definition("bolt.ini");
    MagicSlot& launched = build.active(3, bolt);
    magics.selectBottomMagic(36);
    magics.gainExperience(effectOf(bolt).get(), 100.0);
    EXPECT_EQ(practice.Exp, 22);
    EXPECT_EQ(current.Exp, 3);
    EXPECT_EQ(launched.Exp, 0);
}

// Without rules nothing is split: the practice slot and the launching slot each get the whole
// amount, and the current magic gets none. 100.9 is cut to 100, not rounded up.
TEST_F(EffectExperienceTest, DefeatExperienceWithoutRulesGoesWhole)
{
    MagicManager& magics = playerMagics();
    Builder build(magics);
    MagicSlot& practice = build.active(41, "practice.ini");
    MagicSlot& current = build.active(36, "current.ini");
    const auto bolt = definition("bolt.ini");
    MagicSlot& launched = build.active(3, bolt);
    magics.selectBottomMagic(36);
    magics.gainExperience(effectOf(bolt).get(), 100.9);
    EXPECT_EQ(practice.Exp, 100);
    EXPECT_EQ(launched.Exp, 100);
    EXPECT_EQ(current.Exp, 0);

    // Amounts that are not finite or are negative must leave the slots unchanged; converting NaN
    // or infinity to an integer would be undefined behaviour in C++.
    for (const double amount : {std::nan(""), HUGE_VAL, -HUGE_VAL, -3.0})
        magics.gainExperience(effectOf(bolt).get(), amount);
    EXPECT_EQ(practice.Exp, 100);
    EXPECT_EQ(launched.Exp, 100);
    // 100 + 1e12 is far beyond 32 bits, so the total stops at INT32_MAX.
    magics.gainExperience(effectOf(bolt).get(), 1e12);
    EXPECT_EQ(launched.Exp, INT32_MAX);
    magics.gainExperience(nullptr, 10.0);  // the practice slot still gains
    EXPECT_EQ(practice.Exp, INT32_MAX);
}

TEST_F(EffectExperienceTest, PurgeLeavesEffectsOfAPurgedDefinitionWhole)
{
    writeMagic("spark.ini", MagicIniText().init("Name", "Spark"));
    writeMagic("bolt.ini", MagicIniText().init("Name", "Bolt").init("FlyMagic", "spark.ini"));
    MagicManager& magics = playerMagics();
    std::shared_ptr<Effect> effect;
    {
        // The inner scope drops the test's own pointer to bolt.ini, leaving the effect with just
        // its copy, so the purge may remove that entry.
        const auto bolt = magics.getCachedMagic("bolt.ini");
        // Set before the effect is made, because the copy takes over the pointers present at that
        // moment.
        bolt->sprites.flying = std::make_shared<IMPImage>();
        effect = effectOf(bolt);
    }
    // Held across the purge, so the spark.ini entry counts as used and stays in the cache.
    const auto held = magics.getCachedMagic("spark.ini");
    magics.purgeUnusedMagicCache();
    EXPECT_EQ(magics.magicCache.count("bolt.ini"), 0u);
    EXPECT_EQ(magics.magicCache.count("spark.ini"), 1u);
    // The effect's copy keeps what it shared with the dropped definition.
    ASSERT_NE(effect->magic.flyMagic, nullptr);
    EXPECT_EQ(effect->magic.flyMagic->Name, "Spark");
    EXPECT_NE(effect->magic.sprites.flying, nullptr);
}

}  // namespace
}  // namespace MagicTest
