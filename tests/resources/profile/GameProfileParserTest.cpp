/*
 * Feeds small manifests to GameProfile::parse and checks what each key leaves in the record. Many
 * tests start from a record that already holds values, because a missing key may keep the old
 * value, reset it, or clear a "given" flag, depending on the key. Tables of member pointers let
 * one loop run the same rule over many fields. The later tests cover frame ratios, including
 * parseFrameRatio called directly, and end with one manifest that fills many sections together.
 */
#include "platform/ini/IniDocument.h"
#include "resources/profile/GameProfile.h"
#include "resources/profile/GameProfileParser.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The record is taken by value, so a caller's prepared record stays unchanged and can serve
// several calls. The text must not be empty, since parse refuses a length of zero and the check
// here would fail.
GameProfile parsed(const std::string& text, GameProfile profile = {})
{
    EXPECT_TRUE(profile.parse(text.data(), static_cast<int32_t>(text.size())));
    return profile;
}

std::string section(const std::string& name, const std::string& lines)
{
    return "[" + name + "]\n" + lines + "\n";
}

// Every field at the value a manifest without that key leaves in a new record.
void expectAbsentValues(const GameProfile& p)
{
    // Fields compared with this record have defaults whose values are not fixed by this helper.
    // The others are spelled out.
    const GameProfile fresh;
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.version, "");
    EXPECT_FALSE(p.hasGameType);
    EXPECT_EQ(p.gameType, 0);
    EXPECT_FALSE(p.useWav);
    for (const OptionalInteger* rule :
         {&p.defeatedNpcExperienceModeRule, &p.levelUpThresholdExclusive, &p.supportMagicExperienceModeRule,
          &p.partnerFollowRadiusRule, &p.partnerFollowRunRadiusRule, &p.damageProfileRule, &p.magicTimingMode,
          &p.minimumMagicDamageRule, &p.magicEffectCalculationModeRule, &p.moveScreenProfile,
          &p.npcActionProfileRule, &p.npcRuntimeProfileRule, &p.specialActionModeRule, &p.addLifeModeRule})
        EXPECT_FALSE(rule->given);
    // A rule that is not given still carries a usable number, so the value alone does not tell
    // whether the manifest set it.
    EXPECT_EQ(p.partnerFollowRadiusRule.value, 1);
    EXPECT_EQ(p.partnerFollowRunRadiusRule.value, 5);
    EXPECT_EQ(p.minimumMagicDamageRule.value, 10);
    EXPECT_EQ(p.magicTimingMode.value, 0);
    EXPECT_EQ(p.moveScreenProfile.value, 1);
    EXPECT_EQ(p.openingGrowthPlayerIndex, -1);
    EXPECT_EQ(p.openingGrowthLevel, 0);
    EXPECT_EQ(p.runSpeedPixelsPerSecond, 0);
    EXPECT_EQ(p.attackReleaseFrameRatio, fresh.attackReleaseFrameRatio);
    EXPECT_EQ(p.specialAttackReleaseFrameRatio, fresh.specialAttackReleaseFrameRatio);
    EXPECT_EQ(p.magicReleaseFrameRatio, fresh.magicReleaseFrameRatio);
    EXPECT_FALSE(p.attackReleaseFrameRatioGiven || p.specialAttackReleaseFrameRatioGiven ||
                 p.magicReleaseFrameRatioGiven);
    EXPECT_TRUE(p.invalidFrameRatioKeys.empty());
    EXPECT_EQ(p.levelUpMessage, fresh.levelUpMessage);
    EXPECT_FALSE(p.levelUpMessageGiven);
    EXPECT_FALSE(p.levelUpEffectsReplace);
    EXPECT_TRUE(p.levelUpRandomEffects.empty());
    EXPECT_FALSE(p.resourceOnly);
    // Unlike the other booleans checked here, this one starts as true.
    EXPECT_TRUE(p.uiPreferLocal);
    EXPECT_TRUE(p.features.empty());
    EXPECT_EQ(p.minimumCompatibleResourceVersion, "1.0.0");
    EXPECT_TRUE(p.startupVideos.empty());
    EXPECT_EQ(p.titleMenu, "");
    EXPECT_EQ(p.newGameScript, "");
}

TEST(GameProfileParse, AManifestWithOnlyAnIdLeavesEveryRuleToTheGameType)
{
    const GameProfile p = parsed("[Game]\nId=mypack\n");
    EXPECT_EQ(p.id, "mypack");
    EXPECT_TRUE(p.hasId());
    expectAbsentValues(p);
}

TEST(GameProfileParse, ANulByteAnywhereMakesEveryKeyAbsent)
{
    // The arrays' own terminators are left out; each holds one NUL of its own.
    static const char lastByte[] = "[Game]\nId=x\nType=2\nName=n\n\0";
    // The key before the NUL is dropped too: Id=x is complete by then, yet hasId() is false
    // afterwards.
    static const char middle[] = "[Game]\nId=x\0\nType=2\n";
    // The explicit lengths are needed because building a string from a bare pointer would stop at
    // the first NUL. The call still succeeds, which parsed() checks; the keys are simply absent.
    for (const std::string& text : {std::string(lastByte, sizeof lastByte - 1), std::string(middle, sizeof middle - 1)}) {
        GameProfile p = parsed(text);
        EXPECT_FALSE(p.hasId());
        expectAbsentValues(p);
    }
}

TEST(GameProfileParse, RefusesNoTextAndLeavesTheRecordUntouched)
{
    GameProfile p;
    p.id = "kept";
    const char text[] = "[Game]\nId=new\n";
    // The null pointer comes with a positive length, so the refusal is due to the pointer and not
    // to the size.
    EXPECT_FALSE(p.parse(nullptr, 10));
    EXPECT_FALSE(p.parse(text, 0));
    EXPECT_FALSE(p.parse(text, -1));
    EXPECT_EQ(p.id, "kept");
}

TEST(GameProfileParse, ReadsOnlyTheGivenLength)
{
    const char text[] = "[Game]\nId=abcdef\n";
    GameProfile p;
    // The header with its line break takes 7 bytes and "Id=abc" takes 6, so the cut falls inside
    // the value and the line has no ending.
    ASSERT_TRUE(p.parse(text, 13));
    EXPECT_EQ(p.id, "abc");
}

TEST(GameProfileParse, NamesAreReadInAnyCaseAndTheLastRepeatWins)
{
    // Repeated sections are merged rather than replaced: Name from the first block survives while
    // its Id is overwritten by the second. Feature names are lower-cased, so Rage and rage are one
    // key and the later "no" wins.
    const GameProfile p = parsed(
        "[GAME]\nid=first\nNAME=Pack\n"
        "[experience]\nsupportmagicexperiencemode=  OnCast  \n"
        "[Game]\nID=second\n"
        "[features]\nRage=yes\nrage=no\n");
    EXPECT_EQ(p.id, "second");
    EXPECT_EQ(p.name, "Pack");
    EXPECT_EQ(p.supportMagicExperienceModeRule, (OptionalInteger{2, true}));
    EXPECT_EQ(p.features, (std::map<std::string, bool>{{"rage", false}}));
}

TEST(GameProfileParse, BadLinesAndUnknownKeysAreSkipped)
{
    // The line without a separator does not end its section, so the Id after it is still read.
    // Name under another section does not reach the record.
    const GameProfile p = parsed(
        "[Game]\nthis line has no separator\nId=pack\nColour=blue\n[Elsewhere]\nName=not mine\n");
    EXPECT_EQ(p.id, "pack");
    EXPECT_EQ(p.name, "");
}

TEST(GameProfileParse, BytesThatAreNotUtf8PassUnchanged)
{
    // The byte C4 starts a two-byte UTF-8 sequence that E3 cannot continue, so this text is not
    // valid UTF-8. Nothing is converted or replaced, and backslashes in values are not treated as
    // escapes.
    const GameProfile p = parsed("[Game]\nName=\xC4\xE3\xBA\xC3\n[Title]\nMenu=ini\\ui\\\xB1\xEA.ini\n");
    EXPECT_EQ(p.name, "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(p.titleMenu, "ini\\ui\\\xB1\xEA.ini");
}

// Text keys: what an absent key leaves. "kept" keeps the record's value.
struct TextKey {
    const char* section;
    const char* key;
    // A pointer to member lets one loop both fill and read back whichever field the row names.
    std::string GameProfile::*field;
    const char* absent;  // nullptr: kept
};

// Author is left out because its rule differs: an absent key keeps the value but trims it. When
// adding a row, the last column must say whether a missing key keeps the old text or resets it,
// and to what.
const TextKey kTextKeys[] = {
    {"Game", "Id", &GameProfile::id, nullptr},
    {"Game", "Name", &GameProfile::name, nullptr},
    {"Game", "InstallDirectory", &GameProfile::installDirectory, ""},
    {"Game", "Version", &GameProfile::version, ""},
    {"OpeningGrowth", "LevelFile", &GameProfile::openingGrowthLevelFile, ""},
    {"Script", "PlayerName", &GameProfile::playerName, ""},
    {"LevelUp", "Message", &GameProfile::levelUpMessage, "{name}的等级得到提升！"},
    {"LevelUp", "MaleEffect", &GameProfile::levelUpMaleEffect, ""},
    {"LevelUp", "FemaleEffect", &GameProfile::levelUpFemaleEffect, ""},
    {"Resource", "DependencyId", &GameProfile::dependencyId, nullptr},
    {"UI", "BaseId", &GameProfile::uiBaseId, nullptr},
    {"UI", "Profile", &GameProfile::uiProfile, nullptr},
    {"Save", "Namespace", &GameProfile::saveNamespace, nullptr},
    {"Save", "MinimumCompatibleResourceVersion", &GameProfile::minimumCompatibleResourceVersion, "1.0.0"},
    {"Release", "Date", &GameProfile::releaseDate, ""},
    {"Release", "MinimumEngineVersion", &GameProfile::minimumEngineVersion, ""},
    {"Release", "Cover", &GameProfile::cover, ""},
    {"Release", "DescriptionFile", &GameProfile::descriptionFile, ""},
    {"Release", "InstalledArtifactCrc32", &GameProfile::installedArtifactCrc32, ""},
    {"Release", "InstalledIncrementalArtifactCrc32", &GameProfile::installedIncrementalArtifactCrc32, ""},
    {"Release", "InstalledIncrementalChainCrc32s", &GameProfile::installedIncrementalChainCrc32s, ""},
    {"Title", "Menu", &GameProfile::titleMenu, nullptr},
    {"Title", "NewYearMenu", &GameProfile::titleNewYearMenu, nullptr},
    {"Title", "Music", &GameProfile::titleMusic, nullptr},
    {"Title", "TeamVideo", &GameProfile::titleTeamVideo, nullptr},
    {"Team", "InfoFile", &GameProfile::teamInfoFile, nullptr},
    {"NewGame", "Script", &GameProfile::newGameScript, nullptr},
};

TEST(GameProfileValueRules, TextKeysReadTheValueAndKeepOrResetWhenAbsent)
{
    for (const TextKey& k : kTextKeys) {
        SCOPED_TRACE(std::string(k.section) + "." + k.key);
        GameProfile before;
        // A non-empty old value separates the outcomes: "old" means kept, while "" or the default
        // text means reset.
        before.*k.field = "old";

        // Only the outer blanks go; the space inside "a b" is part of the value.
        EXPECT_EQ(parsed(section(k.section, std::string(k.key) + "=  a b\t"), before).*k.field, "a b");
        // A key that is present but empty counts as a value. It clears the field even where a
        // missing key would keep it or restore a default.
        EXPECT_EQ(parsed(section(k.section, std::string(k.key) + "="), before).*k.field, "");
        // The unrelated key keeps the section present, so only the key itself is missing.
        EXPECT_EQ(parsed(section(k.section, "Other=x"), before).*k.field, k.absent ? k.absent : "old");
    }
}

TEST(GameProfileValueRules, AnAbsentAuthorIsKeptButTrimmed)
{
    GameProfile before;
    // The trimming also applies to a value that did not come from this manifest, so a carried
    // author can change without an Author key.
    before.author = " someone\t";
    EXPECT_EQ(parsed("[Game]\nId=x\n", before).author, "someone");
    EXPECT_EQ(parsed("[Game]\nAuthor= me \n", before).author, "me");
}

TEST(GameProfileValueRules, ALevelUpMessageIsGivenWhenPresentEvenEmpty)
{
    // The flag records that the key is present, not that it has text. An intentionally empty
    // message can thus be told from a missing one.
    EXPECT_TRUE(parsed("[LevelUp]\nMessage=\n").levelUpMessageGiven);
    EXPECT_TRUE(parsed("[LevelUp]\nMessage={name} grows\n").levelUpMessageGiven);
    EXPECT_FALSE(parsed("[LevelUp]\nMaleEffect=x\n").levelUpMessageGiven);
}

// One key whose value is a word, with the number the record stores for each accepted word.
struct ModeKey {
    const char* section;
    const char* key;
    OptionalInteger GameProfile::*field;
    std::vector<std::pair<const char*, int32_t>> names;
};

// The numbers are per key, not shared between keys: "lorun" is 3 for DamageProfile but 2 for
// NpcActionProfile.
const ModeKey kModeKeys[] = {
    {"Experience", "DefeatedNpcExperienceMode", &GameProfile::defeatedNpcExperienceModeRule,
     {{"StoredExperience", 0}, {"LevelProductWithBonus", 1}, {"DuskmereLevelDifference", 2},
      {"BrandelLevelDifference", 3}}},
    {"Experience", "LevelUpThresholdMode", &GameProfile::levelUpThresholdExclusive,
     {{"greaterthanorequal", 0}, {"greaterthan", 1}}},
    {"Experience", "SupportMagicExperienceMode", &GameProfile::supportMagicExperienceModeRule,
     {{"disabled", 0}, {"oneffectend", 1}, {"oncast", 2}}},
    {"Combat", "MagicTimingMode", &GameProfile::magicTimingMode,
     {{"FixedMilliseconds", 0}, {"LogicFrames", 1}, {"NativeAnimationFrames", 2}, {"MillisecondAnimationFrames", 3}}},
    {"Combat", "DamageProfile", &GameProfile::damageProfileRule,
     {{"shared", 0}, {"vesk2", 1}, {"tolm", 2}, {"lorun", 3}}},
    {"Combat", "MagicEffectCalculationMode", &GameProfile::magicEffectCalculationModeRule,
     {{"replaceattack", 0}, {"addtoattack", 1}}},
    {"Script", "MoveScreenProfile", &GameProfile::moveScreenProfile, {{"native", 0}, {"normalized", 1}}},
    {"Script", "NpcActionProfile", &GameProfile::npcActionProfileRule, {{"legacy", 0}, {"tolm", 1}, {"lorun", 2}}},
    {"Script", "NpcRuntimeProfile", &GameProfile::npcRuntimeProfileRule, {{"legacy", 0}, {"extended", 1}}},
    {"Script", "SpecialActionMode", &GameProfile::specialActionModeRule, {{"replace", 0}, {"overlay", 1}}},
    {"Script", "AddLifeMode", &GameProfile::addLifeModeRule, {{"playerrules", 0}, {"directclamp", 1}}},
};

// Converts ASCII letters only and does not depend on the locale.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

TEST(GameProfileValueRules, ModeNamesAreMatchedIgnoringCaseAndAnythingElseIsNotGiven)
{
    for (const ModeKey& k : kModeKeys) {
        SCOPED_TRACE(std::string(k.section) + "." + k.key);
        // Each call starts from a new record, so no result can come from the value read before it.
        const auto read = [&](const std::string& value) {
            return parsed(section(k.section, std::string(k.key) + "=" + value)).*k.field;
        };
        for (const auto& [name, value] : k.names) {
            EXPECT_EQ(read(name), (OptionalInteger{value, true})) << name;
            EXPECT_EQ(read(upper(name) + " \t"), (OptionalInteger{value, true})) << name;
        }
        // The stored numbers are not accepted as text, so "2" is refused even for keys that have a
        // mode 2. "oncast2" shows that the whole word must match, not just its beginning.
        for (const char* other : {"", "bogus", "2", "oncast2"})
            EXPECT_FALSE(read(other).given) << '"' << other << '"';
        // Only the flag is checked, since the fallback value differs between keys.
        EXPECT_FALSE((parsed(section(k.section, "Other=x")).*k.field).given);
    }
}

TEST(GameProfileValueRules, UnrecognisedTimingAndMoveScreenModesFallBackToTheirReaderDefaults)
{
    // The fallback numbers are also the numbers of real modes: 0 is FixedMilliseconds and 1 is
    // normalized. Only the cleared flag shows that the manifest did not choose them.
    const GameProfile p = parsed("[Combat]\nMagicTimingMode=fast\n[Script]\nMoveScreenProfile=odd\n");
    EXPECT_EQ(p.magicTimingMode, (OptionalInteger{0, false}));
    EXPECT_EQ(p.moveScreenProfile, (OptionalInteger{1, false}));
}

TEST(GameProfileValueRules, OneKnownPackGetsTheSecondGamesDamageUnlessItNamesOne)
{
    // The id is matched in any case but as a whole, so one extra digit in the last row ends the
    // special rule. An unknown or empty DamageProfile counts as no choice and still yields 2,
    // while a recognised name such as "shared" wins with 0.
    const struct {
        const char* manifest;
        OptionalInteger want;
    } cases[] = {
        {"[Game]\nId=Orlenby_1_022\n", {2, true}},
        {"[Game]\nId=orlenby_1_022\n[Combat]\nDamageProfile=unknown\n", {2, true}},
        {"[Game]\nId=orlenby_1_022\n[Combat]\nDamageProfile=\n", {2, true}},
        {"[Game]\nId=ORLENBY_1_022\n[Combat]\nDamageProfile=shared\n", {0, true}},
        {"[Game]\nId=orlenby_1_0220\n", {0, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.manifest).damageProfileRule, c.want) << c.manifest;
}

// One value text with the number and the flag expected from it.
struct IntegerCase {
    const char* value;  // nullptr: key absent
    int32_t wantValue;
    bool wantGiven;
};

TEST(GameProfileValueRules, GameTypeKeepsTheLow32BitsAndCountsAnyWrittenValueAsDeclared)
{
    // Text without digits and a number too large for 64 bits keep the old 7 but still count as
    // declared; only a missing key does not. 4294967298 is 2^32 + 2, so its low 32 bits give 2.
    const IntegerCase cases[] = {
        {nullptr, 7, false}, {"1", 1, true},           {"1abc", 1, true}, {" 2", 2, true},
        {"0x2", 2, true},    {"-1", -1, true},         {"abc", 7, true},  {"", 7, true},
        {"4294967298", 2, true}, {"99999999999999999999", 7, true},
    };
    for (const IntegerCase& c : cases) {
        GameProfile before;
        // The 7 is not written in any case, so finding it afterwards proves that the field was
        // kept.
        before.gameType = 7;
        const GameProfile p = parsed(c.value ? std::string("[Game]\nType=") + c.value : "[Game]\nId=x", before);
        EXPECT_EQ(p.gameType, c.wantValue) << (c.value ? c.value : "(absent)");
        EXPECT_EQ(p.hasGameType, c.wantGiven) << (c.value ? c.value : "(absent)");
    }
}

TEST(GameProfileValueRules, OpeningGrowthNumbersOutsideTheirRangeMeanNone)
{
    // The same text goes to both keys, whose "none" values differ: -1 for the player index,
    // because 0 is a valid index, and 0 for the level. A leading zero means octal, so "010" gives
    // 8, and text after the digits is ignored.
    const struct {
        const char* value;
        int32_t playerIndex;
        int32_t level;
    } cases[] = {
        {nullptr, -1, 0},      {"0", 0, 0},           {"1", 1, 1},          {"2147483647", 2147483647, 2147483647},
        {"2147483648", -1, 0}, {"-1", -1, 0},         {"x", -1, 0},         {"010", 8, 8},
        {"3 players", 3, 3},
    };
    for (const auto& c : cases) {
        // With no value the section is still present but empty.
        const std::string lines = c.value ? std::string("PlayerIndex=") + c.value + "\nLevel=" + c.value : "";
        const GameProfile p = parsed(section("OpeningGrowth", lines));
        EXPECT_EQ(p.openingGrowthPlayerIndex, c.playerIndex) << (c.value ? c.value : "(absent)");
        EXPECT_EQ(p.openingGrowthLevel, c.level) << (c.value ? c.value : "(absent)");
    }
}

TEST(GameProfileValueRules, NonNegativeRulesKeepTheStoredValueForTextWithoutDigits)
{
    // Two kinds of bad input end differently. A number outside 0 to 2147483647 counts as not
    // given, while text without digits, even an empty value, counts as given with the stored
    // number. For PartnerFollowRadius, "-1" leaves {1, false} and "wide" leaves {1, true}.
    const struct {
        const char* section;
        const char* key;
        OptionalInteger GameProfile::*field;
        // The default a new record holds for this rule, which is what a rejected value leaves
        // behind.
        int32_t stored;
    } keys[] = {
        {"Gameplay", "PartnerFollowRadius", &GameProfile::partnerFollowRadiusRule, 1},
        {"Gameplay", "PartnerFollowRunRadius", &GameProfile::partnerFollowRunRadiusRule, 5},
        {"Combat", "MinimumMagicDamage", &GameProfile::minimumMagicDamageRule, 10},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // Built inside the loop because the expected results depend on the stored default of the
        // key.
        const IntegerCase cases[] = {
            {nullptr, k.stored, false}, {"0", 0, true},   {"3", 3, true},        {"2147483647", 2147483647, true},
            {"-1", k.stored, false},    {"2147483648", k.stored, false},         {"wide", k.stored, true},
            {"", k.stored, true},       {"0x10", 16, true},                      {"4 tiles", 4, true},
        };
        for (const IntegerCase& c : cases) {
            const std::string line = c.value ? std::string(k.key) + "=" + c.value : "Other=1";
            EXPECT_EQ(parsed(section(k.section, line)).*k.field, (OptionalInteger{c.wantValue, c.wantGiven}))
                << (c.value ? c.value : "(absent)");
        }
    }
}

TEST(GameProfileValueRules, RunSpeedIsAWholeNonNegativeDecimalOrZero)
{
    // This key is stricter than the integer keys: the whole text must be one decimal number, so
    // "12 px" and "0x10" give 0 instead of 12 and 16. A fraction or exponent is accepted if the
    // result is whole, as 1.2e2 is 120. Values that are negative, not finite or above 2147483647
    // give 0, the same as an unset speed.
    const struct {
        const char* value;
        int32_t want;
    } cases[] = {
        {"120", 120},       {"120.0", 120},       {"1.2e2", 120},     {"+120", 120},      {"0", 0},
        {"2147483647", 2147483647},               {"120.5", 0},       {"-5", 0},          {"2147483648", 0},
        {"12 px", 0},       {"", 0},              {"inf", 0},         {"nan", 0},         {"1e999", 0},
        {"+-5", 0},         {"0x10", 0},          {"120,0", 0},
    };
    for (const auto& c : cases) {
        const GameProfile p = parsed(std::string("[Gameplay]\nRunSpeedPixelsPerSecond=") + c.value + "\n");
        EXPECT_EQ(p.runSpeedPixelsPerSecond, c.want) << '"' << c.value << '"';
    }
}

// Switches LC_NUMERIC to a locale whose decimal separator is a comma for as
// long as it lives: an installed one, else one compiled into a temporary
// folder. `active` is false when neither is possible on this machine.
class CommaDecimalLocale {
public:
    // Calling setlocale with a null name only asks for the current setting. The result is copied
    // because later setlocale calls may overwrite the returned text.
    CommaDecimalLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // Selecting a locale is not enough; its separator is checked as well.
            if (std::setlocale(LC_NUMERIC, name) != nullptr && isCommaDecimal())
                return;
        }
        // localedef compiles the German locale definition into the temporary folder. The folder
        // name must match the name passed to setlocale below, and the quotes keep a path with
        // spaces in one piece.
        const std::string build = "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0)
            return;
        const char* oldPath = std::getenv("LOCPATH");
        // The text is copied before setenv, which may invalidate the pointer that getenv returned.
        if (oldPath != nullptr)
            previousLocPath_ = oldPath;
        // The C library looks for compiled locales in the LOCPATH folder, so it must be set before
        // the locale is selected.
        setenv("LOCPATH", dir_.path().c_str(), 1);
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~CommaDecimalLocale()
    {
        // Members are destroyed after this body, so the temporary folder object still exists while
        // the old locale is put back.
        std::setlocale(LC_NUMERIC, previous_.c_str());
        if (previousLocPath_)
            setenv("LOCPATH", previousLocPath_->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    bool active() const { return isCommaDecimal(); }

private:
    // Reads the separator in force at the moment of the call, so the answer reflects the real
    // process state and not whether the setup steps succeeded.
    static bool isCommaDecimal() { return std::string(std::localeconv()->decimal_point) == ","; }

    std::string previous_;
    std::optional<std::string> previousLocPath_;
    TestSupport::TempDir dir_;
};

TEST(GameProfileValueRules, RunSpeedIgnoresTheProcessLocale)
{
    // The object must stay alive through the checks below, because its destructor switches the
    // locale back.
    const CommaDecimalLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma can be set up here";
    // A reader that follows the locale would stop at the dot, since the separator is now a comma.
    EXPECT_EQ(parsed("[Gameplay]\nRunSpeedPixelsPerSecond=1.2e2\n").runSpeedPixelsPerSecond, 120);
    EXPECT_EQ(parsed("[Gameplay]\nRunSpeedPixelsPerSecond=120.0\n").runSpeedPixelsPerSecond, 120);
    // Here the comma is the locale's own separator, so a reader that follows the locale would
    // wrongly accept this as 120.
    EXPECT_EQ(parsed("[Gameplay]\nRunSpeedPixelsPerSecond=120,0\n").runSpeedPixelsPerSecond, 0);
}

struct BooleanKey {
    const char* section;
    const char* key;
    bool GameProfile::*field;
    // True if a missing or unknown word leaves the record's value alone, false if it sets the
    // field to false.
    bool keptWhenUnrecognised;
};

TEST(GameProfileValueRules, BooleansAcceptTheUsualWordsAndOtherwiseKeepOrFallBack)
{
    const BooleanKey keys[] = {
        {"Game", "UseWav", &GameProfile::useWav, true},
        {"Resource", "ResourceOnly", &GameProfile::resourceOnly, false},
        {"Resource", "TextEncodingConverted", &GameProfile::textEncodingConverted, false},
        {"UI", "PreferLocal", &GameProfile::uiPreferLocal, true},
    };
    for (const BooleanKey& k : keys) {
        SCOPED_TRACE(k.key);
        // Both starting values are needed. With false held, keeping and falling back look the
        // same; with true held, UseWav stays true while ResourceOnly becomes false.
        for (const bool held : {false, true}) {
            GameProfile before;
            before.*k.field = held;
            const auto read = [&](const char* value) {
                const std::string line = value ? std::string(k.key) + "=" + value : "Other=1";
                return parsed(section(k.section, line), before).*k.field;
            };
            for (const char* yes : {"true", "YES", "On", "1"})
                EXPECT_TRUE(read(yes)) << yes;
            for (const char* no : {"false", "No", "OFF", "0"})
                EXPECT_FALSE(read(no)) << no;
            const bool fallBack = k.keptWhenUnrecognised && held;
            // The cast gives the list a single element type, since a bare nullptr has a type of
            // its own. The null stands for a missing key.
            for (const char* other : {"maybe", "", "2", static_cast<const char*>(nullptr)})
                EXPECT_EQ(read(other), fallBack) << (other ? other : "(absent)") << " held " << held;
        }
    }
}

TEST(GameProfileValueRules, RandomEffectsAreTrimmedWithoutEmptiesKeepingRepeats)
{
    // Only commas separate the names, so "a b,c" gives "a b" and "c". Order and repeats are kept,
    // and blank pieces leave no entry.
    const struct {
        const char* value;
        Strings want;
    } cases[] = {
        {"a, b ,, a", {"a", "b", "a"}}, {"", {}}, {" , ,", {}}, {"one", {"one"}}, {"a b,c", {"a b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(std::string("[LevelUp]\nRandomEffects=") + c.value).levelUpRandomEffects, c.want)
            << c.value;
}

TEST(GameProfileValueRules, StartupVideosAreTrimmedAndEmptyPiecesDropped)
{
    // The text before a colon stays part of its piece; parsing does not interpret it.
    const struct {
        const char* value;
        Strings want;
    } cases[] = {
        {"  logo.avi ,\ttitle.avi  ,", {"logo.avi", "title.avi"}},
        {"", {}},
        {"newyear:fest.avi,logo.avi,logo.avi", {"newyear:fest.avi", "logo.avi", "logo.avi"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(std::string("[Startup]\nVideos=") + c.value).startupVideos, c.want) << c.value;

    // A missing key empties the list instead of keeping it, unlike Title.Menu and the other text
    // keys that keep their value.
    GameProfile before;
    before.startupVideos = {"old.avi"};
    EXPECT_TRUE(parsed("[Game]\nId=x\n", before).startupVideos.empty());
}

TEST(GameProfileValueRules, EffectModeReplacesOnlyForTheWordReplace)
{
    // The whole word is compared after trimming, so "replaced" does not count. Every other word,
    // and a missing key, leaves the flag false.
    const struct {
        const char* lines;
        bool replace;
    } cases[] = {{"", false}, {"EffectMode= Replace ", true}, {"EffectMode=REPLACE", true},
                 {"EffectMode=Append", false}, {"EffectMode=replaced", false}};
    for (const auto& c : cases)
        EXPECT_EQ(parsed(section("LevelUp", c.lines)).levelUpEffectsReplace, c.replace) << c.lines;
}

TEST(GameProfileValueRules, ParsingForgetsEffectsResolvedEarlier)
{
    // The record looks as if effects from an earlier manifest had been resolved. Keeping those
    // lists would let old effects hide the ones just read.
    GameProfile before;
    before.levelUpEffectsResolved = true;
    before.resolvedMaleLevelUpEffects = {"m"};
    before.resolvedFemaleLevelUpEffects = {"f"};
    before.levelUpRandomEffects = {"r"};
    const GameProfile p = parsed("[LevelUp]\nMaleEffect= his \n", before);
    EXPECT_FALSE(p.levelUpEffectsResolved);
    EXPECT_TRUE(p.resolvedMaleLevelUpEffects.empty());
    EXPECT_TRUE(p.resolvedFemaleLevelUpEffects.empty());
    // RandomEffects is missing from the new text, so the old list is cleared too.
    EXPECT_TRUE(p.levelUpRandomEffects.empty());
    // The result comes from the MaleEffect just read, with its blanks trimmed, and not from the
    // old "m".
    EXPECT_EQ(p.levelUpEffects(1), Strings{"his"});
}

TEST(GameProfileValueRules, FeaturesStoreEveryKeyLowerCasedAndOnlyTrueWordsAsTrue)
{
    // An earlier feature must be gone afterwards, because the map is rebuilt on each parse and not
    // merged.
    GameProfile before;
    before.features["stale"] = true;
    const GameProfile p = parsed("[Features]\nRageSystem=yes\nIgnoreRunDisabled=no\nUseThew=maybe\nOne=1\nOn=ON\n",
                                 before);
    // "maybe" is stored as false rather than skipped, so a feature that is written with an unknown
    // word still has an entry.
    const std::map<std::string, bool> want = {
        {"ignorerundisabled", false}, {"on", true}, {"one", true}, {"ragesystem", true}, {"usethew", false}};
    EXPECT_EQ(p.features, want);
    // The lookup ignores case as well. The default passed is false, so true can only come from the
    // stored entry.
    EXPECT_TRUE(p.feature("RageSystem", false));
}

TEST(GameProfileFrameRatio, UsableRatiosAreGivenWithThePackAsSource)
{
    // A usable ratio has two positive whole numbers, the first no larger than the second: "2/2" is
    // the upper limit. Blanks around the slash are allowed, and leading zeros do not mean octal
    // here, so "007/9" is 7/9.
    const struct {
        const char* value;
        FrameRatio want;
    } cases[] = {
        {"1/2", {1, 2}}, {"2/2", {2, 2}}, {"2 / 3", {2, 3}}, {"007/9", {7, 9}},
        {"2147483647/2147483647", {2147483647, 2147483647}},
    };
    for (const auto& c : cases) {
        const GameProfile p = parsed(std::string("[Game]\nId=Pack\n[Combat]\nMagicReleaseFrameRatio=") + c.value);
        EXPECT_EQ(p.magicReleaseFrameRatio, c.want) << c.value;
        EXPECT_TRUE(p.magicReleaseFrameRatioGiven) << c.value;
        // The source is the id read from the same manifest.
        EXPECT_EQ(p.magicReleaseFrameRatioSource, "Pack") << c.value;
        EXPECT_TRUE(p.invalidFrameRatioKeys.empty()) << c.value;
    }
}

TEST(GameProfileFrameRatio, UnusableRatiosKeepTheDefaultAndAreNamed)
{
    // These break one rule each or more: above one, a zero or signed part, a missing part, too
    // many parts, not a whole number, or past 2147483647. An empty value is also an error, unlike
    // a missing key, which is not listed.
    for (const char* value : {"3/2", "0/3", "-1/3", "+1/3", "1/", "/2", "1/2/3", "1", "", "a/b", "1/2147483648",
                              "1/0", "1.5/3"}) {
        const GameProfile p = parsed(std::string("[Game]\nId=Pack\n[Combat]\nAttackReleaseFrameRatio=") + value);
        // 2/3 is the attack default, so a refused ratio leaves a usable number behind with its
        // flag and source unset.
        EXPECT_EQ(p.attackReleaseFrameRatio, (FrameRatio{2, 3})) << value;
        EXPECT_FALSE(p.attackReleaseFrameRatioGiven) << value;
        EXPECT_EQ(p.attackReleaseFrameRatioSource, "") << value;
        EXPECT_EQ(p.invalidFrameRatioKeys, Strings{"AttackReleaseFrameRatio"}) << value;
    }
}

TEST(GameProfileFrameRatio, InvalidKeysAreListedInKeyOrderAndOthersStillRead)
{
    GameProfile before;
    // Names left from an earlier parse must not appear in the new list.
    before.invalidFrameRatioKeys = {"stale"};
    const GameProfile p = parsed(
        "[Combat]\nMagicReleaseFrameRatio=9/3\nSpecialAttackReleaseFrameRatio=1/4\nAttackReleaseFrameRatio=x\n",
        before);
    // The magic line comes first in the text but second here, so the order does not follow the
    // manifest. The valid ratio between the two bad ones is still stored.
    EXPECT_EQ(p.invalidFrameRatioKeys, (Strings{"AttackReleaseFrameRatio", "MagicReleaseFrameRatio"}));
    EXPECT_EQ(p.specialAttackReleaseFrameRatio, (FrameRatio{1, 4}));
    EXPECT_TRUE(p.specialAttackReleaseFrameRatioGiven);
    // 9/3 is above one, so the magic default of 4/5 stays.
    EXPECT_EQ(p.magicReleaseFrameRatio, (FrameRatio{4, 5}));
}

TEST(GameProfileFrameRatio, ReadsFromAnyDocument)
{
    // The names are lower case in the document and mixed case in the call, so this also covers
    // matching in any case.
    const IniDocument doc(std::string_view("[combat]\nattackreleaseframeratio=1/3\n"));
    GameProfile p;
    p.id = "Src";
    FrameRatio ratio{};
    bool given = false;
    std::string source = "old";
    // The function gets the default from its caller and takes only the source name from the
    // profile. The ratio, flag and source go to the three output arguments, not into the record.
    parseFrameRatio(doc, p, "AttackReleaseFrameRatio", {2, 3}, ratio, given, source);
    EXPECT_EQ(ratio, (FrameRatio{1, 3}));
    EXPECT_TRUE(given);
    EXPECT_EQ(source, "Src");

    // The outputs still hold the first result. A missing key must overwrite all three: the ratio
    // with the 4/5 passed in, the flag with false and the source with an empty text.
    parseFrameRatio(doc, p, "MagicReleaseFrameRatio", {4, 5}, ratio, given, source);
    EXPECT_EQ(ratio, (FrameRatio{4, 5}));
    EXPECT_FALSE(given);
    EXPECT_EQ(source, "");
}

TEST(GameProfileParse, AFullManifestFillsTheRecord)
{
    // Uses Windows line endings and a leading comment line, so the checks below also show that no
    // carriage return stays in a value: "Sequel" is compared exactly.
    const GameProfile p = parsed(
        "; a pack built on the second game\r\n"
        "[Game]\r\nId=Sequel\r\nName=The Sequel\r\nType=1\r\nUseWav=yes\r\n"
        "[Experience]\r\nDefeatedNpcExperienceMode=BrandelLevelDifference\r\nLevelUpThresholdMode=GreaterThan\r\n"
        "[OpeningGrowth]\r\nPlayerIndex=0\r\nLevel=5\r\nLevelFile=ini\\level-easy.ini\r\n"
        "[Gameplay]\r\nPartnerFollowRadius=3\r\nRunSpeedPixelsPerSecond=240\r\n"
        "[Combat]\r\nDamageProfile=lorun\r\nMinimumMagicDamage=5\r\nAttackReleaseFrameRatio=1/2\r\n"
        "[Script]\r\nPlayerName=Hero\r\nNpcActionProfile=lorun\r\n"
        "[LevelUp]\r\nMessage={name} grows!\r\nRandomEffects=glow, spark\r\n"
        "[Resource]\r\nDependencyId=Base, Extra\r\nResourceOnly=no\r\n"
        "[UI]\r\nBaseId=Base\r\nProfile=classic\r\nPreferLocal=false\r\n"
        "[Features]\r\nRageSystem=on\r\n"
        "[Save]\r\nNamespace=sequel\r\nMinimumCompatibleResourceVersion=1.1.0\r\n"
        "[Release]\r\nDate=2024-02-10\r\nMinimumEngineVersion=1.2.0\r\n"
        "[Startup]\r\nVideos=logo.avi, intro.avi\r\n"
        "[Title]\r\nMenu=ini\\ui\\title.ini\r\nMusic=title.mp3\r\n"
        "[Team]\r\nInfoFile=team.ini\r\n"
        "[NewGame]\r\nScript=begin.txt\r\n");
    EXPECT_EQ(p.name, "The Sequel");
    EXPECT_TRUE(p.hasGameType);
    EXPECT_EQ(p.gameType, 1);
    EXPECT_TRUE(p.useWav);
    // The accessors return the number of the named mode, here 3 for BrandelLevelDifference, as
    // listed in kModeKeys.
    EXPECT_EQ(p.defeatedNpcExperienceMode(), 3);
    EXPECT_EQ(p.isLevelUpThresholdExclusive(), 1);
    EXPECT_EQ(p.openingGrowthPlayerIndex, 0);
    EXPECT_EQ(p.openingGrowthLevel, 5);
    EXPECT_EQ(p.openingGrowthLevelFile, "ini\\level-easy.ini");
    EXPECT_EQ(p.partnerFollowRadius(), 3);
    EXPECT_EQ(p.runSpeedPixelsPerSecond, 240);
    EXPECT_EQ(p.damageProfile(), 3);
    // The manifest has no MagicEffectCalculationMode, so this 1 is the accessor's own fallback and
    // not a value that was read.
    EXPECT_EQ(p.magicEffectCalculationMode(), 1);
    EXPECT_EQ(p.minimumMagicDamage(), 5);
    EXPECT_EQ(p.attackReleaseFrameRatioSource, "Sequel");
    EXPECT_EQ(p.playerName, "Hero");
    // The same word "lorun" gave 3 for the damage profile above; each key has its own numbering.
    EXPECT_EQ(p.npcActionProfile(), 2);
    EXPECT_EQ(p.npcRuntimeProfile(), 1);  // not given: the game type's
    EXPECT_EQ(p.levelUpMessage, "{name} grows!");
    // No MaleEffect or FemaleEffect is given, so the random effects alone make up the result.
    EXPECT_EQ(p.levelUpEffects(2), (Strings{"glow", "spark"}));
    // The record keeps DependencyId as one text, and the accessor splits it at the commas and
    // trims the pieces.
    EXPECT_EQ(p.dependencyIds(), (Strings{"Base", "Extra"}));
    EXPECT_FALSE(p.isStandaloneKnownGame());
    EXPECT_EQ(p.uiBaseId, "Base");
    EXPECT_EQ(p.uiProfile, "classic");
    EXPECT_FALSE(p.uiPreferLocal);
    EXPECT_TRUE(p.feature("RageSystem", false));
    EXPECT_EQ(p.saveNamespace, "sequel");
    EXPECT_EQ(p.minimumCompatibleResourceVersion, "1.1.0");
    EXPECT_EQ(p.releaseDate, "2024-02-10");
    EXPECT_EQ(p.minimumEngineVersion, "1.2.0");
    EXPECT_EQ(p.startupVideos, (Strings{"logo.avi", "intro.avi"}));
    EXPECT_EQ(p.titleMenu, "ini\\ui\\title.ini");
    EXPECT_EQ(p.titleMusic, "title.mp3");
    EXPECT_EQ(p.teamInfoFile, "team.ini");
    EXPECT_EQ(p.newGameScript, "begin.txt");
}

}  // namespace
