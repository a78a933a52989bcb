/*
 * Checks how a game profile answers questions about its game rules. A rule may be given outright
 * as a value with a flag, and otherwise the accessor derives it from the game type. One table
 * holds the derived answers, and a shared helper compares a profile with one of its rows, both for
 * bare profiles and for the built-in default. The remaining tests work on the stored record: its
 * fallback values, the parsing of ids and dependencies, feature lookup and the choice of level-up
 * effects.
 */
#include "resources/profile/GameProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// What every rule accessor answers while no rule is given.
struct RuleDefaults {
    const char* label;
    bool hasGameType;
    int32_t gameType;
    int32_t defeatedNpcExperienceMode;
    int32_t levelUpThresholdExclusive;
    int32_t supportMagicExperienceMode;
    int32_t partnerFollowRadius;
    int32_t damageProfile;
    int32_t magicEffectCalculationMode;
    int32_t npcActionProfile;
    int32_t npcRuntimeProfile;
    int32_t specialActionMode;
    int32_t addLifeMode;
    bool equipmentSexRestriction;
    bool standaloneKnownGame;
};

// The type number alone drives most columns, but the damage profile and the standalone answer also
// need hasGameType. The last row shows the split: type 2 without the flag still gets follow radius
// 2 and action profile 2, yet its damage profile drops from 3 to 0 and it is not standalone. Types
// 5 and -1 stand for numbers outside the known range; they still get experience mode 1.
const RuleDefaults kRuleDefaults[] = {
    // label              has  type exp thr sup fol dmg eff act run spc add  sex    standalone
    {"no type given",     false, 0, 0,  0,  0,  1,  0,  0,  0,  0,  0,  0,  false, false},
    {"type 0",            true,  0, 0,  0,  0,  1,  1,  0,  0,  0,  0,  0,  false, true},
    {"type 1",            true,  1, 1,  1,  0,  2,  2,  0,  1,  1,  1,  1,  false, true},
    {"type 2",            true,  2, 1,  1,  1,  2,  3,  1,  2,  1,  1,  1,  true,  true},
    {"type 5",            true,  5, 1,  0,  0,  1,  0,  0,  0,  0,  0,  0,  false, false},
    {"type -1",           true, -1, 1,  0,  0,  1,  0,  0,  0,  0,  0,  0,  false, false},
    {"type 2 undeclared", false, 2, 1,  1,  1,  2,  0,  0,  2,  1,  1,  1,  true,  false},
};

void expectRuleDefaults(const GameProfile& p, const RuleDefaults& want)
{
    // The rows share the same expectation lines, so the label is what tells in a failure which row
    // was being checked.
    SCOPED_TRACE(want.label);
    EXPECT_EQ(p.defeatedNpcExperienceMode(), want.defeatedNpcExperienceMode);
    EXPECT_EQ(p.isLevelUpThresholdExclusive(), want.levelUpThresholdExclusive);
    EXPECT_EQ(p.supportMagicExperienceMode(), want.supportMagicExperienceMode);
    EXPECT_EQ(p.partnerFollowRadius(), want.partnerFollowRadius);
    // The run radius and the minimum magic damage do not vary with the game type, so they are
    // literals here and not table columns.
    EXPECT_EQ(p.partnerFollowRunRadius(), 5);
    EXPECT_EQ(p.minimumMagicDamage(), 10);
    EXPECT_EQ(p.damageProfile(), want.damageProfile);
    EXPECT_EQ(p.magicEffectCalculationMode(), want.magicEffectCalculationMode);
    EXPECT_EQ(p.npcActionProfile(), want.npcActionProfile);
    EXPECT_EQ(p.npcRuntimeProfile(), want.npcRuntimeProfile);
    EXPECT_EQ(p.specialActionMode(), want.specialActionMode);
    EXPECT_EQ(p.addLifeMode(), want.addLifeMode);
    EXPECT_EQ(p.equipmentSexRestriction(), want.equipmentSexRestriction);
    EXPECT_EQ(p.isStandaloneKnownGame(), want.standaloneKnownGame);
    // No row sets a feature or a dependency, so sharing falls back to the standalone answer and
    // needs no column of its own.
    EXPECT_EQ(p.sharePartnerDrugEffects(), want.standaloneKnownGame);
}

TEST(GameProfileRules, EachGameTypeDerivesEveryRuleItDoesNotGive)
{
    for (const RuleDefaults& want : kRuleDefaults) {
        // A fresh profile for each row keeps the rule flags unset and lets nothing carry over from
        // the row before.
        GameProfile p;
        p.hasGameType = want.hasGameType;
        p.gameType = want.gameType;
        expectRuleDefaults(p, want);
    }
}

// The true flag decides, not the value: a given 0 is a real answer and must not be taken for a
// missing one. Minimum magic damage, for instance, answers 0 here and not its fallback of 10.
TEST(GameProfileRules, GivenRulesWinOverTheGameType)
{
    GameProfile p;
    p.hasGameType = true;
    p.gameType = GameType::Lorun;
    p.defeatedNpcExperienceModeRule = {3, true};
    p.levelUpThresholdExclusive = {0, true};
    p.supportMagicExperienceModeRule = {2, true};
    p.partnerFollowRadiusRule = {0, true};
    p.partnerFollowRunRadiusRule = {9, true};
    p.minimumMagicDamageRule = {0, true};
    p.damageProfileRule = {0, true};
    p.npcActionProfileRule = {0, true};
    p.npcRuntimeProfileRule = {0, true};
    p.specialActionModeRule = {0, true};
    p.addLifeModeRule = {0, true};

    EXPECT_EQ(p.defeatedNpcExperienceMode(), 3);
    EXPECT_EQ(p.isLevelUpThresholdExclusive(), 0);
    EXPECT_EQ(p.supportMagicExperienceMode(), 2);
    EXPECT_EQ(p.partnerFollowRadius(), 0);
    EXPECT_EQ(p.partnerFollowRunRadius(), 9);
    EXPECT_EQ(p.minimumMagicDamage(), 0);
    EXPECT_EQ(p.damageProfile(), 0);
    // The effect calculation follows the damage profile actually in force.
    EXPECT_EQ(p.magicEffectCalculationMode(), 0);
    EXPECT_EQ(p.npcActionProfile(), 0);
    EXPECT_EQ(p.npcRuntimeProfile(), 0);
    EXPECT_EQ(p.specialActionMode(), 0);
    EXPECT_EQ(p.addLifeMode(), 0);

    // A given effect calculation cuts the link to the damage profile. Profile 3 goes with mode 1
    // in the table, but the given 0 still stands.
    p.magicEffectCalculationModeRule = {0, true};
    p.damageProfileRule = {3, true};
    EXPECT_EQ(p.magicEffectCalculationMode(), 0);
}

// The effect calculation is derived from the damage profile and not from the game type, so a given
// damage profile is enough to change it while the type stays the same.
TEST(GameProfileRules, AGivenLorunDamageProfileAddsMagicToTheAttack)
{
    GameProfile p;
    p.hasGameType = true;
    p.gameType = GameType::Vesk2;
    p.damageProfileRule = {DamageProfile::Lorun, true};
    EXPECT_EQ(p.magicEffectCalculationMode(), MagicEffectCalculationMode::AddToAttack);
}

TEST(GameProfileRecord, ANewRecordHoldsTheStoredFallbacks)
{
    const GameProfile p;
    EXPECT_FALSE(p.hasId());
    EXPECT_FALSE(p.hasGameType);
    EXPECT_EQ(p.gameType, 0);
    EXPECT_EQ(p.openingGrowthPlayerIndex, -1);
    EXPECT_EQ(p.openingGrowthLevel, 0);
    // The false flag marks a stored number as a fallback only. The radius holds 1 here, yet types
    // 1 and 2 answer 2, so code should ask the accessor and not read this value directly.
    EXPECT_EQ(p.partnerFollowRadiusRule, (OptionalInteger{1, false}));
    EXPECT_EQ(p.partnerFollowRunRadiusRule, (OptionalInteger{5, false}));
    EXPECT_EQ(p.minimumMagicDamageRule, (OptionalInteger{10, false}));
    EXPECT_EQ(p.moveScreenProfile, (OptionalInteger{1, false}));
    EXPECT_EQ(p.attackReleaseFrameRatio, (FrameRatio{2, 3}));
    EXPECT_EQ(p.specialAttackReleaseFrameRatio, (FrameRatio{1, 3}));
    EXPECT_EQ(p.magicReleaseFrameRatio, (FrameRatio{4, 5}));
    EXPECT_EQ(p.levelUpMessage, "{name}的等级得到提升！");
    EXPECT_TRUE(p.uiPreferLocal);
    EXPECT_EQ(p.minimumCompatibleResourceVersion, "1.0.0");
    EXPECT_TRUE(p.startupVideos.empty());
}

TEST(GameProfileRecord, TheBuiltInDefaultNamesTheFirstGameAndItsStartingFiles)
{
    const GameProfile p = GameProfile::builtInDefault("/packs/base/");
    EXPECT_EQ(p.rootPath, "/packs/base/");
    EXPECT_EQ(p.id, "VESK2");
    EXPECT_EQ(p.name, "VESK");
    EXPECT_TRUE(p.hasId());
    EXPECT_TRUE(p.hasGameType);
    EXPECT_EQ(p.gameType, GameType::Vesk2);
    EXPECT_EQ(p.startupVideos, (Strings{"logo.avi", "title.avi"}));
    EXPECT_EQ(p.titleMenu, "ini\\ui\\title\\title.menu.ini");
    EXPECT_EQ(p.titleMusic, "title.mp3");
    EXPECT_EQ(p.titleTeamVideo, "team.avi");
    EXPECT_EQ(p.newGameScript, "newgame.txt");

    // Everything else is a new record's.
    GameProfile expected;
    expected.rootPath = p.rootPath;
    expected.id = p.id;
    expected.name = p.name;
    expected.hasGameType = true;
    expected.startupVideos = p.startupVideos;
    expected.titleMenu = p.titleMenu;
    expected.titleMusic = p.titleMusic;
    expected.titleTeamVideo = p.titleTeamVideo;
    expected.newGameScript = p.newGameScript;
    EXPECT_EQ(p.titleNewYearMenu, expected.titleNewYearMenu);
    EXPECT_EQ(p.levelUpMessage, expected.levelUpMessage);
    EXPECT_EQ(p.minimumCompatibleResourceVersion, expected.minimumCompatibleResourceVersion);
    EXPECT_EQ(p.attackReleaseFrameRatio, expected.attackReleaseFrameRatio);
    EXPECT_EQ(p.minimumMagicDamageRule, expected.minimumMagicDamageRule);

    // Index 1 is the "type 0" row, so moving rows in the table would break this check.
    expectRuleDefaults(p, kRuleDefaults[1]);
}

TEST(GameProfileRecord, HasIdIgnoresSurroundingBlanks)
{
    const struct {
        const char* id;
        bool has;
    } cases[] = {{"", false}, {" \t\r\n ", false}, {" a ", true}, {"VESK2", true}};
    for (const auto& c : cases) {
        GameProfile p;
        p.id = c.id;
        EXPECT_EQ(p.hasId(), c.has) << '"' << c.id << '"';
    }
}

// Pieces are split at commas, trimmed, and dropped when empty. The first spelling and the first
// position win: "B,a,b,A,c" gives B, a, c, because b and A repeat earlier ids in another case.
TEST(GameProfileRecord, DependencyIdsAreTrimmedAndRepeatsDroppedIgnoringCase)
{
    const struct {
        const char* text;
        Strings ids;
    } cases[] = {
        {"", {}},
        {" Base , base,, Other ,\t", {"Base", "Other"}},
        {"one", {"one"}},
        {",,", {}},
        {"B,a,b,A,c", {"B", "a", "c"}},
    };
    for (const auto& c : cases) {
        GameProfile p;
        p.dependencyId = c.text;
        EXPECT_EQ(p.dependencyIds(), c.ids) << '"' << c.text << '"';
    }
}

TEST(GameProfileRecord, ADependencyMakesAKnownGameNoLongerStandalone)
{
    GameProfile p;
    p.hasGameType = true;
    p.gameType = GameType::Tolm;
    EXPECT_TRUE(p.isStandaloneKnownGame());
    // The parsed list counts, not the raw text: " , " holds no id, so the game stays standalone.
    p.dependencyId = " , ";
    EXPECT_TRUE(p.isStandaloneKnownGame());
    p.dependencyId = "base";
    EXPECT_FALSE(p.isStandaloneKnownGame());
    EXPECT_FALSE(p.sharePartnerDrugEffects());
    // Sharing has just been lost with the standalone state; a stored feature brings it back, since
    // it is consulted ahead of that default.
    p.features["sharepartnerdrugeffects"] = true;
    EXPECT_TRUE(p.sharePartnerDrugEffects());

    // The dependency is cleared first so that resourceOnly alone accounts for the false answer.
    p.dependencyId.clear();
    p.resourceOnly = true;
    EXPECT_FALSE(p.isStandaloneKnownGame());
}

// The caller may write the name in mixed case, but the map keys must be lower case. The second
// argument is returned only when the key is absent, so a stored false beats a fallback of true.
TEST(GameProfileRecord, FeaturesAreLookedUpByLowerCaseName)
{
    GameProfile p;
    EXPECT_TRUE(p.feature("SharePartnerDrugEffects", true));
    EXPECT_FALSE(p.feature("SharePartnerDrugEffects", false));
    p.features["sharepartnerdrugeffects"] = false;
    EXPECT_FALSE(p.feature("SharePartnerDrugEffects", true));
    // A stored feature wins in both directions: true while the type is still 0, whose own answer
    // is false, and then false after the type has changed.
    p.features["equipmentsexrestriction"] = true;
    EXPECT_TRUE(p.equipmentSexRestriction());
    p.gameType = GameType::Lorun;
    p.features["equipmentsexrestriction"] = false;
    EXPECT_FALSE(p.equipmentSexRestriction());
}

// The argument is the sex, where 2 reads the female side. With neither own effect set, the random
// list comes back whole, so this call makes no random pick.
TEST(GameProfileRecord, LevelUpEffectsPreferResolvedThenOwnThenRandom)
{
    GameProfile p;
    p.levelUpRandomEffects = {"a", "b", "c"};
    EXPECT_EQ(p.levelUpEffects(1), (Strings{"a", "b", "c"}));
    EXPECT_EQ(p.levelUpEffects(2), (Strings{"a", "b", "c"}));

    p.levelUpFemaleEffect = "her";
    p.levelUpMaleEffect = "his";
    EXPECT_EQ(p.levelUpEffects(2), (Strings{"her"}));
    EXPECT_EQ(p.levelUpEffects(1), (Strings{"his"}));
    EXPECT_EQ(p.levelUpEffects(0), (Strings{"his"}));  // any other sex reads the male side

    // Once the flag is set, the resolved lists are final. The male list is still empty, and it is
    // returned empty without falling back to "his" or to the random effects.
    p.levelUpEffectsResolved = true;
    p.resolvedFemaleLevelUpEffects = {"x", "y"};
    EXPECT_EQ(p.levelUpEffects(1), Strings{});
    EXPECT_EQ(p.levelUpEffects(2), (Strings{"x", "y"}));
}

// Modes just outside 0 to 3 give an empty name, which callers can use to tell an unknown mode.
TEST(GameProfileModes, ExperienceModeNamesCoverExactlyTheFourModes)
{
    const struct {
        int32_t mode;
        const char* name;
    } cases[] = {{0, "StoredExperience"},        {1, "LevelProductWithBonus"},
                 {2, "DuskmereLevelDifference"}, {3, "BrandelLevelDifference"},
                 {4, ""},                        {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(defeatedNpcExperienceModeName(c.mode), c.name) << c.mode;
}

}  // namespace
