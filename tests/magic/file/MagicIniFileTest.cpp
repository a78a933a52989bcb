/*
 * Checks how the text of a magic ini file becomes a definition with eleven level records. Each
 * test writes a file, loads it and reads the fields of the magic, its levels and its links. Record
 * 0 holds the [Init] values. Above it two rules apply to a level that is silent about a key:
 * values such as Effect continue from the level below, while link values, LevelupExp, JumpRadius
 * and the override keys go back to [Init]. A failed load still gives a definition, with defaults,
 * its file names and loaded set to false.
 */
#include "MagicFixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace MagicTest {
namespace {

using MagicIniFileTest = MagicFixture;

TEST_F(MagicIniFileTest, InitOnlyGivesElevenEqualLevels)
{
    writeMagic("plain.ini", MagicIniText()
                                .init("Name", "Plain")
                                .init("Effect", "40")
                                .init("MoveKind", "2")
                                .init("KeepMilliseconds", "900")
                                .init("FlyMagic", "missing.ini"));
    const auto magic = load("plain.ini");
    // The linked file was not written, but that does not fail the magic that names it.
    ASSERT_TRUE(magic->loaded);
    EXPECT_EQ(magic->Name, "Plain");
    EXPECT_EQ(magic->fileName, "plain.ini");
    EXPECT_EQ(magic->rootFileName, "plain.ini");
    // The records run from 0, for [Init], to 10. Without level sections each one repeats the
    // [Init] values.
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        const MagicLevelData& data = magic->levels[level];
        EXPECT_EQ(data.Effect, 40) << level;
        EXPECT_EQ(data.MoveKind, 2) << level;
        EXPECT_EQ(data.KeepMilliseconds, 900) << level;
        EXPECT_FALSE(data.hasLevelOverrides) << level;
        EXPECT_EQ(magic->links[level].FlyMagic, "missing.ini") << level;
        // This key is not in the file, so the default of 32 must reach the level links as well.
        EXPECT_EQ(magic->links[level].BounceFlySpeed, 32) << level;
    }
}

// levelLimit: 0 without a world or with the feature off; with it on, the
// highest level section present, 1 when there is none.
TEST_F(MagicIniFileTest, LevelLimitFollowsTheFeatureFlagAndTheSections)
{
    writeMagic("flat.ini", MagicIniText().init("Name", "Flat"));
    // Sections 3 and 4 are left out on purpose: the limit is the highest section present, 5, and
    // not the number of sections, 3.
    writeMagic("five.ini",
               MagicIniText().init("Effect", "1").level(1, "Effect", "2").level(2, "Effect", "3").level(5, "Speed", "9"));
    struct Case {
        const char* file;
        int world;  // -1 none, 0 feature off, 1 feature on
        std::int32_t limit;
    };
    for (const Case c : {Case{"flat.ini", -1, 0}, Case{"five.ini", -1, 0}, Case{"five.ini", 0, 0},
                         Case{"flat.ini", 1, 1}, Case{"five.ini", 1, 5}}) {
        // Drops the world that an earlier row started; otherwise a row with -1 would still see
        // one.
        world.reset();
        if (c.world >= 0)
            startWorld(c.world == 1);
        EXPECT_EQ(load(c.file)->levelLimit, c.limit) << c.file << " world " << c.world;
    }
}

TEST_F(MagicIniFileTest, LevelsInheritFromTheLevelBelowAndOverridesFromInit)
{
    writeMagic("levels.ini", MagicIniText()
                                 .init("Effect", "10")
                                 .init("MaxCount", "4")
                                 .init("FlyInterval", "70")
                                 .init("JumpRadius", "2")
                                 .init("LevelupExp", "100")
                                 .level(1, "Effect", "11")
                                 .level(2, "Effect", "12")
                                 .level(2, "JumpRadius", "7")
                                 .level(2, "LevelupExp", "300")
                                 .level(2, "FlyInterval", "90")
                                 .level(5, "Effect", "15"));
    const auto magic = load("levels.ini");
    ASSERT_TRUE(magic->loaded);
    // A silent level repeats the one below: 3 and 4 keep the 12 of level 2, and 6 to 10 keep the
    // 15 of level 5.
    const std::int32_t effect[] = {10, 11, 12, 12, 12, 15, 15, 15, 15, 15, 15};
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        const MagicLevelData& data = magic->levels[level];
        EXPECT_EQ(data.Effect, effect[level]) << level;
        // These two start from level 0 at every level, not from the last one.
        EXPECT_EQ(data.JumpRadius, level == 2 ? 7 : 2) << level;
        EXPECT_EQ(data.LevelupExp, level == 2 ? 300 : 100) << level;
        // Link values take [Init] where a level is silent.
        EXPECT_EQ(magic->links[level].FlyInterval, level == 2 ? 90 : 70) << level;
        EXPECT_EQ(data.MaxCount, 4) << level;
        // MaxCount is an override key, but here it stands in [Init] alone. Only its use in a level
        // section sets the mark, and the other keys used in the sections do not set it.
        EXPECT_FALSE(data.hasLevelOverrides) << level;
    }
}

// One override key in one level section marks all eleven records.
TEST_F(MagicIniFileTest, OneOverrideKeyMarksEveryLevel)
{
    writeMagic("override.ini", MagicIniText().init("MaxCount", "2").level(4, "MaxCount", "3"));
    writeMagic("empty-override.ini", MagicIniText().init("Name", "x").level(7, "NpcIni", ""));
    const auto magic = load("override.ini");
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        EXPECT_TRUE(magic->levels[level].hasLevelOverrides) << level;
        // The mark spreads to every record, the value does not: levels 5 to 10 return to the 2 of
        // [Init] instead of keeping the 3 of level 4.
        EXPECT_EQ(magic->levels[level].MaxCount, level == 4 ? 3 : 2) << level;
    }
    // Presence counts, whatever the value.
    const auto empty = load("empty-override.ini");
    for (const MagicLevelData& data : empty->levels)
        EXPECT_TRUE(data.hasLevelOverrides);
}

TEST_F(MagicIniFileTest, DefaultsOfAnEmptyInitSection)
{
    writeMagic("bare.ini", "[Init]\r\nName=\r\n");
    const auto magic = load("bare.ini");
    // One key without a value is enough for the load to succeed, so the values below are the
    // defaults of a loaded magic and not of a failed one.
    ASSERT_TRUE(magic->loaded);
    EXPECT_EQ(magic->ParasiticInterval, 1000);
    EXPECT_EQ(magic->BounceFlySpeed, 32);
    EXPECT_EQ(magic->JumpMoveSpeed, 32);
    EXPECT_EQ(magic->MeteorMoveDir, 5);
    EXPECT_EQ(magic->RoundMoveCount, 1);
    EXPECT_EQ(magic->RoundMoveDegreeSpeed, 1);
    // The flags tell an absent key from one that was written with a default or empty value.
    EXPECT_FALSE(magic->hasInjuryType);
    EXPECT_FALSE(magic->hasSpriteType);
    // The defaults must also be copied into the records, since levels and links are separate from
    // the fields of the magic itself.
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        EXPECT_EQ(magic->levels[level].MoveKind, 1);
        EXPECT_EQ(magic->links[level].ParasiticInterval, 1000);
        EXPECT_EQ(magic->links[level].JumpMoveSpeed, 32);
    }
}

// Clamps, aliases and the widths numbers are narrowed to: each row writes
// [Init] lines and reads one field.
TEST_F(MagicIniFileTest, ClampsAliasesAndWidths)
{
    // lines is raw ini text and may hold several keys joined by a line break. field widens its
    // result to 64 bits, so 32-bit and 64-bit fields are compared without loss.
    struct Case {
        const char* lines;
        std::function<std::int64_t(const Magic&)> field;
        std::int64_t expected;
    };
    const auto keep = [](const Magic& m) { return m.KeepMilliseconds; };
    const auto compensation = [](const Magic& m) { return m.FlyingImageDirectionCompensation; };
    // Input out of range is not treated alike. RandMagicProbability is held at the nearest bound,
    // 150 to 100, while AdditionalEffect=4 gives 0 and MeteorMoveDir=-2 gives its default 5.
    // MaxCount is cut to 32 bits first, so 4294967297, which is 2^32 + 1, gives 1.
    // KeepMilliseconds is held before it is narrowed: 4294967301 is 2^32 + 5 and would otherwise
    // read as 5.
    const Case cases[] = {
        {"FlyingImageDirectionCompensation=5", compensation, 1},
        {"FlyingImageDirectionCompensation=2", compensation, 2},
        {"FlyingImageDirectionCompensation=-1", compensation, 1},
        // Judged on the 64-bit value: its low 32 bits would say 2.
        {"FlyingImageDirectionCompensation=4294967298", compensation, 1},
        {"KeepMilliseconds=4294967301", keep, 2147483647},
        {"KeepMilliseconds=-5", keep, 0},
        // Narrowed first: the low 32 bits are -1, which becomes 0.
        {"MaxCount=4294967295", [](const Magic& m) { return m.MaxCount; }, 0},
        {"MaxCount=4294967297", [](const Magic& m) { return m.MaxCount; }, 1},
        {"RandMagicProbability=150", [](const Magic& m) { return m.RandMagicProbability; }, 100},
        {"RandMagicProbability=-3", [](const Magic& m) { return m.RandMagicProbability; }, 0},
        {"AdditionalEffect=4", [](const Magic& m) { return m.AdditionalEffect; }, 0},
        {"AdditionalEffect=3", [](const Magic& m) { return m.AdditionalEffect; }, 3},
        {"SideEffectType=3", [](const Magic& m) { return m.SideEffectType; }, 0},
        {"RestoreType=-1", [](const Magic& m) { return m.RestoreType; }, 0},
        {"MeteorMoveDir=-2", [](const Magic& m) { return m.MeteorMoveDir; }, 5},
        {"BounceFlySpeed=0", [](const Magic& m) { return m.BounceFlySpeed; }, 32},
        {"RoundMoveCount=-4", [](const Magic& m) { return m.RoundMoveCount; }, 1},
        {"ParasiticInterval=-1", [](const Magic& m) { return m.ParasiticInterval; }, 0},
        {"ColdMilliSeconds=-9", [](const Magic& m) { return m.ColdMilliSeconds; }, 0},
        // A 64-bit field keeps what a 32-bit one would lose.
        {"FlyInterval=4294967296", [](const Magic& m) { return m.FlyInterval; }, 4294967296},
        // Base 0: hexadecimal and octal; an unparsable value keeps the default.
        {"Belong=0x10", [](const Magic& m) { return m.Belong; }, 16},
        {"Belong=010", [](const Magic& m) { return m.Belong; }, 8},
        {"ParasiticInterval=abc", [](const Magic& m) { return m.ParasiticInterval; }, 1000},
        // The misspelt key wins when both are present.
        {"CircleMoveClockwise=1\r\nCircleMoveColockwise=0", [](const Magic& m) { return m.CircleMoveClockwise; }, 0},
        {"CircleMoveClockwise=1", [](const Magic& m) { return m.CircleMoveClockwise; }, 1},
        {"RoundMoveClockwise=1\r\nRoundMoveColockwise=3", [](const Magic& m) { return m.RoundMoveClockwise; }, 3},
        {"RangeTimeInterval=5\r\nRangeTimeInerval=6", [](const Magic& m) { return m.RangeTimeInterval; }, 6},
        {"RangeTimeInterval=5", [](const Magic& m) { return m.RangeTimeInterval; }, 5},
        {"NoSpecialKindEffectExt=2\r\nNoSpecialKindEffect=1", [](const Magic& m) { return m.NoSpecialKindEffect; }, 1},
        {"NoSpecialKindEffectExt=2", [](const Magic& m) { return m.NoSpecialKindEffect; }, 2},
        // Key names in any case.
        {"mAxLeVeL=9", [](const Magic& m) { return m.MaxLevel; }, 9},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A file name of its own keeps each row apart from the text of the others.
        const std::string name = "clamp" + std::to_string(index++) + ".ini";
        // The row is written as it stands, so its keys keep their order; the misspelt ones come
        // second in the rows that have both.
        writeMagic(name, std::string("[Init]\r\n") + c.lines + "\r\n");
        const auto magic = load(name);
        // A value that cannot be used falls back or is clamped, but it must not fail the load.
        ASSERT_TRUE(magic->loaded) << c.lines;
        EXPECT_EQ(c.field(*magic), c.expected) << c.lines;
    }
}

// A section is read through the keys it names; one that names more than
// it lists is read by asking every key. Either way each key gets its value,
// a key no table knows changes nothing, and the misspelt form still wins.
TEST_F(MagicIniFileTest, EveryNamedKeyCountsHoweverManyTheSectionNames)
{
    using V = MagicValues;
    using D = MagicLevelData;
    // Ties a key to a pointer to the member it fills, so the loops below can write and check any
    // leading part of the table. The alias must stay at index 2, because the check singles out
    // that index.
    const struct {
        const char* key;
        std::int32_t V::*field;
    } wholeKeys[] = {
        {"MaxLevel", &V::MaxLevel},
        {"HitCountFlyAngleSpeed", &V::HitCountFlyAngleSpeed},
        {"NoSpecialKindEffectExt", &V::NoSpecialKindEffect},
        {"BodyRadius", &V::BodyRadius},
        {"DisableUse", &V::DisableUse},
        {"LifeFullToUse", &V::LifeFullToUse},
        {"VibratingScreen", &V::VibratingScreen},
        {"Belong", &V::Belong},
        {"Bounce", &V::Bounce},
        {"BounceHurt", &V::BounceHurt},
        {"BounceFly", &V::BounceFly},
        {"BounceFlySpeed", &V::BounceFlySpeed},
        {"BounceFlyEndHurt", &V::BounceFlyEndHurt},
        {"BounceFlyTouchHurt", &V::BounceFlyTouchHurt},
        {"CarryUser", &V::CarryUser},
        {"CarryUserSpriteIndex", &V::CarryUserSpriteIndex},
        {"HideUserWhenCarry", &V::HideUserWhenCarry},
        {"Ball", &V::Ball},
        {"Sticky", &V::Sticky},
        {"Solid", &V::Solid},
        {"DiscardOppositeMagic", &V::DiscardOppositeMagic},
        {"ExchangeUser", &V::ExchangeUser},
        {"SideEffectPercent", &V::SideEffectPercent},
        {"NoInterruption", &V::NoInterruption},
        {"DieAfterUse", &V::DieAfterUse},
        {"RestorePercent", &V::RestorePercent},
        {"AttackAddPercent", &V::AttackAddPercent},
        {"DefendAddPercent", &V::DefendAddPercent},
        {"EvadeAddPercent", &V::EvadeAddPercent},
        {"SpeedAddPercent", &V::SpeedAddPercent},
        {"Parasitic", &V::Parasitic},
        {"ParasiticMaxEffect", &V::ParasiticMaxEffect},
        {"AttackAll", &V::AttackAll},
        {"TraceEnemy", &V::TraceEnemy},
        {"TraceSpeed", &V::TraceSpeed},
        {"MoveBack", &V::MoveBack},
        {"RangeRadius", &V::RangeRadius},
        {"MaxCount", &V::MaxCount},
    };
    // LevelupExp and JumpRadius stand last, so they are written only in the pass that uses the
    // full table. They are the two keys here that the next level does not inherit.
    const struct {
        const char* key;
        std::int32_t D::*field;
    } levelKeys[] = {
        {"Effect", &D::Effect},       {"EffectExt", &D::EffectExt},   {"Effect2", &D::Effect2},
        {"Effect3", &D::Effect3},     {"EffectMana", &D::EffectMana}, {"LifeMax", &D::LifeMax},
        {"ThewMax", &D::ThewMax},     {"ManaMax", &D::ManaMax},       {"Attack", &D::Attack},
        {"Attack2", &D::Attack2},     {"Attack3", &D::Attack3},       {"Defend", &D::Defend},
        {"Defend2", &D::Defend2},     {"Defend3", &D::Defend3},       {"Evade", &D::Evade},
        {"RangeAddLife", &D::RangeAddLife}, {"RangeAddMana", &D::RangeAddMana}, {"RangeAddThew", &D::RangeAddThew},
        {"RangeDamage", &D::RangeDamage}, {"LeapTimes", &D::LeapTimes}, {"LeapFrame", &D::LeapFrame},
        {"LifeCost", &D::LifeCost},   {"ManaCost", &D::ManaCost},     {"ThewCost", &D::ThewCost},
        {"Count", &D::Count},         {"MoveKind", &D::MoveKind},     {"SpecialKind", &D::SpecialKind},
        {"SpecialKindValue", &D::SpecialKindValue}, {"AlphaBlend", &D::AlphaBlend}, {"Region", &D::Region},
        {"Speed", &D::Speed},         {"FlyingLum", &D::FlyingLum},   {"VanishLum", &D::VanishLum},
        {"WaitFrame", &D::WaitFrame}, {"LifeFrame", &D::LifeFrame},   {"AttackRadius", &D::AttackRadius},
        {"LevelupExp", &D::LevelupExp}, {"JumpRadius", &D::JumpRadius},
    };
    // count is the number of table keys per section. [Init] gets two more below, so 31 means 33
    // keys there and 31 in the level section.
    for (const std::size_t count : {std::size_t{4}, std::size_t{31}, std::size_t{32}, std::size(wholeKeys)}) {
        SCOPED_TRACE(count);
        // Keeps the level loops inside levelKeys if wholeKeys should grow longer.
        const std::size_t levelCount = std::min(count, std::size(levelKeys));
        MagicIniText text;
        for (std::size_t i = 0; i < count; ++i)
            text.init(wholeKeys[i].key, std::to_string(i + 1));
        // The loop wrote 3 under the Ext spelling at index 2, so both spellings are now present
        // and this one must win with 77. The second key belongs to no table and must be ignored.
        text.init("NoSpecialKindEffect", "77").init("NotAMagicKey", "5");
        for (std::size_t i = 0; i < levelCount; ++i)
            text.level(2, levelKeys[i].key, std::to_string(100 + i));
        const std::string name = "named" + std::to_string(count) + ".ini";
        writeMagic(name, text);
        const auto magic = load(name, nullptr, false);
        ASSERT_TRUE(magic->loaded);
        // Each key got its own number, i + 1, so a value that lands in the wrong field is noticed.
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(magic.get()->*(wholeKeys[i].field), i == 2 ? 77 : static_cast<std::int32_t>(i + 1))
                << wholeKeys[i].key;
        for (std::size_t i = 0; i < levelCount; ++i) {
            // Level 3 has no section. Effect, at index 0, is 100 at level 2 and stays 100 at level
            // 3. LevelupExp and JumpRadius, written as 136 and 137, go back to level 0, where
            // neither was set, and read 0.
            const bool fromLevelZero = std::string_view(levelKeys[i].key) == "LevelupExp" ||
                                       std::string_view(levelKeys[i].key) == "JumpRadius";
            EXPECT_EQ(magic->levels[2].*(levelKeys[i].field), static_cast<std::int32_t>(100 + i)) << levelKeys[i].key;
            EXPECT_EQ(magic->levels[3].*(levelKeys[i].field), fromLevelZero ? 0 : static_cast<std::int32_t>(100 + i))
                << levelKeys[i].key;
        }
    }
}

TEST_F(MagicIniFileTest, LevelValuesKeepTheirRules)
{
    writeMagic("rules.ini", MagicIniText()
                                .init("KeepMilliseconds", "100")
                                .init("WeakAttackPercent", "20")
                                .level(1, "KeepMilliseconds", "4294967301")
                                .level(2, "WeakAttackPercent", "250")
                                .level(3, "SpecialKindMilliSeconds", "-8")
                                .level(3, "RandMagicProbability", "300")
                                .level(4, "BounceFlySpeed", "-1")
                                .level(5, "ParasiticInterval", "-7"));
    // Level sections go through the same bounds as [Init], and a bad value in one level must not
    // leak into the next.
    const auto magic = load("rules.ini");
    EXPECT_EQ(magic->levels[1].KeepMilliseconds, 2147483647);
    // KeepMilliseconds is not inherited from the level below: level 2 returns to the 100 of [Init]
    // and not to the clamped value of level 1.
    EXPECT_EQ(magic->levels[2].KeepMilliseconds, 100);
    EXPECT_EQ(magic->levels[2].WeakAttackPercent, 100);
    EXPECT_EQ(magic->levels[3].SpecialKindMilliSeconds, 0);
    EXPECT_EQ(magic->links[3].RandMagicProbability, 100);
    // A negative speed gives the default of 32, while the negative interval in the next check is
    // held at 0.
    EXPECT_EQ(magic->links[4].BounceFlySpeed, 32);
    EXPECT_EQ(magic->links[5].ParasiticInterval, 0);
    // Level 6 is silent and so is [Init], which leaves the default of 1000 instead of the 0 of
    // level 5.
    EXPECT_EQ(magic->links[6].ParasiticInterval, 1000);
}

TEST_F(MagicIniFileTest, PresenceFlags)
{
    // InjuryType is empty and RageCost is 0 on purpose: a flag records that the key is there,
    // whatever its value.
    writeMagic("flags.ini", MagicIniText()
                                .init("InjuryType", "")
                                .init("SpriteType", "3")
                                .init("ScriptFile", "cast.lua")
                                .init("RageCost", "0")
                                .level(3, "CritChanceAddValue", "5")
                                .level(6, "RangeAddRage", "2"));
    const auto magic = load("flags.ini");
    EXPECT_TRUE(magic->hasInjuryType);
    EXPECT_EQ(magic->InjuryType, "");
    EXPECT_TRUE(magic->hasSpriteType);
    EXPECT_EQ(magic->SpriteType, 3);
    EXPECT_FALSE(magic->hasAttribute);
    EXPECT_TRUE(magic->hasScriptFile);
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        const MagicLevelData& data = magic->levels[level];
        EXPECT_TRUE(data.hasRageCost) << level;
        // A flag set in a level section holds from that level upward. CritChanceAddValue in
        // section 3 gives false for 0 to 2 and true for 3 to 10, and its value 5 is inherited the
        // same way.
        EXPECT_EQ(data.hasCritChanceAddValue, level >= 3) << level;
        EXPECT_EQ(data.CritChanceAddValue, level >= 3 ? 5 : 0) << level;
        EXPECT_EQ(data.hasRangeAddRage, level >= 6) << level;
        EXPECT_FALSE(data.hasCritDamageAddPercent) << level;
    }
}

TEST_F(MagicIniFileTest, ExplodeMagicFilePerLevel)
{
    writeMagic("explode.ini", MagicIniText().init("ExplodeMagicFile", "boom.ini").level(2, "ExplodeMagicFile", "big.ini"));
    // Without linked loading only the names matter, so neither boom.ini nor big.ini has to exist.
    const auto magic = load("explode.ini", nullptr, false);
    // The file name of level 2 does not carry on: level 3 is back at the boom.ini of [Init].
    for (int level = 0; level < Magic::kLevelCount; ++level)
        EXPECT_EQ(magic->explodeMagicFileByLevel[level], level == 2 ? "big.ini" : "boom.ini") << level;
}

// Failures leave the defaults, the names and `loaded` false; only a file
// that is there but unusable logs a magic line.
TEST_F(MagicIniFileTest, MissingCorruptAndOversizeFiles)
{
    // A valid Name stands before the bad line. The check for an empty Name below shows that
    // nothing read before the failure is kept.
    writeMagic("broken.ini", "[Init]\r\nName=Broken\r\nthis line has no separator\r\n");
    writeMagic("empty.ini", "");
    // The filler alone is 1 << 20 characters, so with the lines around it the file is over the
    // cap. It sits behind a semicolon as an ini comment, which leaves the size as the only fault.
    writeMagic("huge.ini", "[Init]\r\nName=Huge\r\n;" + std::string(1 << 20, 'x') + "\r\n");
    struct Case {
        const char* name;
        const char* line;  // expected log line, or null for no magic line
    };
    // An empty file is treated like a missing one: not loaded, and no magic line in the log.
    for (const Case c : {Case{"missing.ini", nullptr}, Case{"empty.ini", nullptr},
                         Case{"broken.ini", "Magic: invalid ini file ini\\magic\\broken.ini\n"},
                         Case{"huge.ini", "Magic: invalid ini file ini\\magic\\huge.ini\n"}}) {
        std::string log;
        const auto magic = load(c.name, &log);
        EXPECT_FALSE(magic->loaded) << c.name;
        EXPECT_EQ(magic->fileName, c.name);
        EXPECT_EQ(magic->rootFileName, c.name);
        EXPECT_EQ(magic->Name, "") << c.name;
        // MoveKind has a default other than 0, so this shows that the level records were set up
        // even though the load failed.
        EXPECT_EQ(magic->levels[3].MoveKind, 1) << c.name;
        if (c.line)
            EXPECT_EQ(occurrences(log, c.line), 1) << log;
        else
            EXPECT_EQ(occurrences(log, "Magic:"), 0) << log;
    }
}

// A definition just under the cap still loads.
TEST_F(MagicIniFileTest, FileAtTheSizeCapLoads)
{
    const std::string head = "[Init]\r\nName=Long\r\n;";
    // Subtracting the head and the two bytes of the line ending makes the whole file exactly 1 <<
    // 20 bytes long. That size still loads, while the larger file in the test before is refused.
    writeMagic("long.ini", head + std::string((1 << 20) - head.size() - 2, 'x') + "\r\n");
    EXPECT_TRUE(load("long.ini")->loaded);
}

TEST_F(MagicIniFileTest, LoadingAgainStartsFromTheDefaults)
{
    writeMagic("first.ini", MagicIniText().init("Name", "First").init("Belong", "1").level(3, "MaxCount", "2"));
    writeMagic("second.ini", MagicIniText().init("Name", "Second"));
    Magic magic;
    // Loads straight into one object, since using the same definition again is what is tested
    // here.
    magic.loadFromFile("first.ini");
    magic.loadFromFile("second.ini");
    EXPECT_EQ(magic.Name, "Second");
    // Belong, the override mark and MaxCount appear only in first.ini. A load that wrote just the
    // keys it finds would leave the old values standing.
    EXPECT_EQ(magic.Belong, 0);
    EXPECT_FALSE(magic.levels[3].hasLevelOverrides);
    EXPECT_EQ(magic.levels[3].MaxCount, 0);
    magic.loadFromFile("missing.ini");
    // A failed load resets the object as well: the name Second is gone and loaded goes from true
    // to false.
    EXPECT_FALSE(magic.loaded);
    EXPECT_EQ(magic.Name, "");
}

}  // namespace
}  // namespace MagicTest
