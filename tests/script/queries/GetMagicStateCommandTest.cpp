// GetMagicState as scripts call it, on magic files the tests write into a
// temporary pack: levels, the player's slot, inherited and linked-record
// values, wide values, an unreadable file and every key.
#include "MagicIniWriter.h"
#include "ScriptPackFixture.h"

#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "script/queries/MagicStateQuery.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace GetMagicStateTest {
namespace {

// 5000000000 ms: its low 32 bits are 705032704.
constexpr const char* kWideMs = "5000000000";
// 5000000000 - 4294967296 = 705032704, which fits a positive int32. A clamped conversion would
// give 2147483647 instead, so this value tells wrapping from clamping.
constexpr std::int32_t kWideLow = 705032704;

// Builds the ini text that the tests read as probe.ini: a full [Init] section, then sparse Level1
// and Level3 sections. Neighbouring keys mostly carry different numbers, so a query that reads the
// wrong field shows up as a wrong value. The expectations in the tests are worked out from these
// numbers, so a change here must be carried into them.
MagicTest::MagicIniText probeMagic()
{
    MagicTest::MagicIniText text;
    const std::pair<const char*, const char*> init[] = {
        {"Name", "Probe"}, {"Type", "fire"}, {"InjuryType", ""}, {"SpriteType", "3"}, {"Attribute", "4"},
        {"MaxLevel", "7"}, {"MaxCount", "5"}, {"RestoreType", "2"}, {"RestorePercent", "30"},
        {"RestoreProbability", "40"}, {"NoSpecialKindEffect", "1"}, {"KeepMilliseconds", "6000"},
        {"BodyRadius", "8"}, {"ReviveBodyRadius", "9"}, {"ReviveBodyMaxCount", "10"},
        {"ReviveBodyLifeMilliSeconds", kWideMs}, {"DisableUse", "11"}, {"LifeFullToUse", "12"},
        {"VibratingScreen", "13"}, {"AdditionalEffect", "3"}, {"AttackAll", "14"}, {"RangeEffect", "15"},
        {"RangeRadius", "16"}, {"RangeSpeedUp", "17"}, {"RangeTimeInerval", "1800"}, {"Bounce", "18"},
        {"BounceHurt", "19"}, {"CarryUser", "20"}, {"CarryUserSpriteIndex", "21"}, {"HideUserWhenCarry", "22"},
        {"Ball", "23"}, {"Sticky", "24"}, {"Solid", "25"}, {"PassThrough", "26"},
        {"PassThroughWithDestroyEffect", "27"}, {"PassThroughWall", "28"}, {"DiscardOppositeMagic", "29"},
        {"ExchangeUser", "30"}, {"GoodsName", "herb"},
        // Level 0 of the per-level values.
        {"Count", "1"}, {"MoveKind", "2"}, {"SpecialKind", "3"}, {"SpecialKindValue", "4"},
        {"SpecialKindMilliSeconds", "5000"}, {"Region", "6"}, {"Speed", "7"}, {"WaitFrame", "8"},
        {"LifeFrame", "9"}, {"AttackRadius", "10"}, {"Effect", "100"}, {"EffectExt", "101"}, {"Effect2", "102"},
        {"Effect3", "103"}, {"EffectMana", "104"}, {"LeapTimes", "105"}, {"LeapFrame", "106"},
        {"EffectReducePercentage", "107"}, {"LifeCost", "108"}, {"ThewCost", "109"}, {"ManaCost", "110"},
        {"CritChanceAddValue", "111"}, {"RangeAddLife", "112"}, {"RangeAddMana", "113"}, {"RangeAddThew", "114"},
        {"RangeFreeze", kWideMs}, {"RangePoison", "115"}, {"RangePetrify", "116"}, {"RangeDamage", "117"},
        {"LevelupExp", "118"}, {"AlphaBlend", "119"}, {"FlyingLum", "120"}, {"VanishLum", "121"},
        // The linked-magic record's values.
        {"BounceFly", "1"}, {"BounceFlySpeed", "40"}, {"BounceFlyEndHurt", "41"}, {"BounceFlyTouchHurt", "42"},
        {"MagicDirectionWhenBounceFlyEnd", "43"}, {"FlyInterval", "44"},
    };
    for (const auto& [key, value] : init)
        text.init(key, value);
    // Level1 overrides MoveKind (2 to 5) and BounceFly (1 to 2), so a result tells which section
    // it came from. RageCost, AttackFile and ExplodeMagicFile appear in this section alone, which
    // lets the tests see how far a value reaches into other levels.
    text.level(1, "MoveKind", "5")
        .level(1, "RageCost", "50")
        .level(1, "BounceFly", "2")
        .level(1, "AttackFile", "hit.ini")
        .level(1, "ExplodeMagicFile", "boom.ini");
    // Level3 leaves out MoveKind and BounceFly on purpose of the two inheritance rules: at level 3
    // movekind is 5, carried up from Level1, while bouncefly is 1, taken from [Init]. FlyMagic is
    // named only here, so hasflymagic is 0 at level 0 and 1 at level 3.
    text.level(3, "Effect", "300")
        .level(3, "Speed", "70")
        .level(3, "RangeAddRage", "60")
        .level(3, "FlyMagic", "fly.ini")
        .level(3, "FlyInterval", kWideMs);
    return text;
}

class GetMagicStateCommandTest : public ScriptTest::ScriptPackTest {
protected:
    // The base setup comes first because writePackFile writes into the pack that the base fixture
    // provides. The files are in place before a test body asks for a magic.
    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        writePackFile("ini/magic/probe.ini", probeMagic().text());
        // Minimal definitions for the three files that probe.ini links to. fly.ini also serves as
        // a magic that exists but is not owned by the player.
        for (const char* linked : {"hit.ini", "boom.ini", "fly.ini"})
            writePackFile(std::string("ini/magic/") + linked, "[Init]\r\nName=linked\r\n");
    }

    // Both accessors hand out references into the game held by world, so they are good only while
    // world is alive.
    VariableList& variables() { return *world->game().variableList(); }
    MagicManager& magics() { return *world->game().magicManager(); }

    // The player's first slot holds the magic at `level`.
    void own(const std::string& file, std::int32_t level)
    {
        // A failed ASSERT leaves own() but not the test that called it; the test goes on and its
        // later expectations run against a slot that was not filled.
        ASSERT_FALSE(magics().activeSlots.empty());
        MagicSlot& slot = magics().activeSlots[0];
        slot.magic = magics().makeSlotMagic(file, "test");
        ASSERT_TRUE(slot.magic);
        // The slot gets its file name and level by hand next to the magic itself. The level set
        // here is what currentlevel and effectlevel are expected to return.
        slot.IniFile = file;
        slot.Level = level;
    }

    // Runs one script chunk and returns what it left in the variable v. The chunk must end with
    // status 0 and write nothing to the log, so each value check made through ask() also checks
    // that the command stayed quiet. The expectations are non-fatal, so a value comes back even
    // after a failure.
    std::int32_t stored(const std::string& chunk)
    {
        // No test expects -777 as a query result, so reading it back means the command did not
        // write v, as opposed to having written 0.
        variables().setInt("v", -777);
        const auto run = world->run(chunk);
        EXPECT_EQ(run.status, 0) << chunk;
        EXPECT_TRUE(run.log.empty()) << chunk << ": " << run.log;
        return variables().getInt("v");
    }
    // Three-argument form, with no level given. Long brackets pass the file and key to the script
    // as they stand, quotes and tabs included; a text containing ]] would end the bracket early.
    std::int32_t ask(const std::string& file, const std::string& key)
    {
        return stored("getmagicstate([[" + file + "]], [[" + key + "]], 'v')");
    }
    // Four-argument form; the level goes in as a plain number, so negative and oversized levels
    // reach the command unchanged.
    std::int32_t ask(const std::string& file, const std::string& key, std::int32_t level)
    {
        return stored("getmagicstate([[" + file + "]], [[" + key + "]], 'v', " + std::to_string(level) + ")");
    }
};

TEST_F(GetMagicStateCommandTest, TheLevelArgumentPicksTheRecordClampedToZeroToTen)
{
    EXPECT_EQ(ask("probe.ini", "effect"), 100);  // three arguments: [Init]
    EXPECT_EQ(ask("probe.ini", "effect", 0), 100);
    EXPECT_EQ(ask("probe.ini", "effect", 3), 300);
    // Level3 does not set MoveKind, so the 5 from Level1 carries on upwards. Speed at level 2 is
    // set by neither Level1 nor a section of its own, so it falls back to 7.
    EXPECT_EQ(ask("probe.ini", "movekind", 3), 5);  // from Level1
    EXPECT_EQ(ask("probe.ini", "speed", 2), 7);     // from [Init]
    // No section exists above Level3, so level 10 still has its Effect of 300. Level 99 clamps to
    // 10 and gives the same.
    EXPECT_EQ(ask("probe.ini", "effect", 10), 300);
    EXPECT_EQ(ask("probe.ini", "effect", -5), 100);
    EXPECT_EQ(ask("probe.ini", "level", -5), 0);
    EXPECT_EQ(ask("probe.ini", "effect", 99), 300);
    // Even requestedlevel reports the level after clamping: 99 comes back as 10.
    EXPECT_EQ(ask("probe.ini", "requestedlevel", 99), 10);
    EXPECT_EQ(ask("probe.ini", "level", 12), 10);
    // There is no Level4 section, yet the level is reported as 4: the number does not drop to the
    // nearest section present.
    EXPECT_EQ(ask("probe.ini", "level", 4), 4);
}

TEST_F(GetMagicStateCommandTest, SlotKeysAskThePlayersSlot)
{
    own("probe.ini", 4);
    // None of these levels is 4, so a result of 4 can come only from the slot. For an owned magic
    // the level argument has no influence on these two keys, even out of range.
    for (const std::int32_t level : {0, 1, 9, 99, -3}) {
        EXPECT_EQ(ask("probe.ini", "currentlevel", level), 4) << level;
        EXPECT_EQ(ask("PROBE.INI", "effectlevel", level), 4) << level;  // the slot lookup ignores case
    }
    EXPECT_EQ(ask("probe.ini", "iteminfo"), 1);
    EXPECT_EQ(ask("probe.ini", "hasiteminfo"), 1);

    // A magic the player does not own, whose file exists.
    EXPECT_EQ(ask("fly.ini", "currentlevel", 7), 7);
    // Without a slot, the level argument itself is the answer, after clamping: 7 stays 7, 12
    // becomes 10 and -1 becomes 0.
    EXPECT_EQ(ask("fly.ini", "currentlevel", 12), 10);
    EXPECT_EQ(ask("fly.ini", "effectlevel", -1), 0);
    EXPECT_EQ(ask("fly.ini", "iteminfo"), 0);
    // Ownership and existence are separate: iteminfo is 0 because no slot holds fly.ini, while
    // exists is 1 because its definition loads.
    EXPECT_EQ(ask("fly.ini", "exists"), 1);
}

TEST_F(GetMagicStateCommandTest, InheritedAndLinkedRecordValues)
{
    // MoveKind changes between levels 0 and 1 only where Level1 sets it.
    EXPECT_EQ(ask("probe.ini", "movekind", 0), 2);
    EXPECT_EQ(ask("probe.ini", "movekind", 1), 5);
    EXPECT_EQ(ask("probe.ini", "speed", 0), ask("probe.ini", "speed", 1));
    // Written before its first query, since definitions stay in magicCache once asked for. Its
    // Level1 section exists but omits MoveKind, so level 1 must inherit 4 from [Init].
    writePackFile("ini/magic/plain.ini", "[Init]\r\nMoveKind=4\r\n[Level1]\r\nSpeed=3\r\n");
    EXPECT_EQ(ask("plain.ini", "movekind", 0), 4);
    EXPECT_EQ(ask("plain.ini", "movekind", 1), 4);

    // The linked-magic record has no level 0: level 0 reads level 1.
    EXPECT_EQ(ask("probe.ini", "bouncefly", 0), 2);
    EXPECT_EQ(ask("probe.ini", "bouncefly", 1), 2);
    // AttackFile and ExplodeMagicFile are given only in Level1, so a 1 at level 0 shows that level
    // 0 really reads that record.
    EXPECT_EQ(ask("probe.ini", "hasattackfile", 0), 1);
    EXPECT_EQ(ask("probe.ini", "hasexplodemagic", 0), 1);
    // Level 0 reads Level1, which names no fly magic; only Level3 does.
    EXPECT_EQ(ask("probe.ini", "hasflymagic", 0), 0);
    EXPECT_EQ(ask("probe.ini", "hasflymagic", 3), 1);

    // Wide millisecond values give their low 32 bits.
    EXPECT_EQ(ask("probe.ini", "rangefreeze"), kWideLow);
    EXPECT_EQ(ask("probe.ini", "rangefreezemilliseconds"), kWideLow);
    EXPECT_EQ(ask("probe.ini", "flyinterval", 3), kWideLow);

    // RageCost is given in Level1 only: levels 1 and up have it.
    EXPECT_EQ(ask("probe.ini", "hasragecost", 0), 0);
    EXPECT_EQ(ask("probe.ini", "hasragecost", 1), 1);
    EXPECT_EQ(ask("probe.ini", "hasragecost", 2), 1);
    // Level 2 has no section, so it inherits both the presence of RageCost and its value of 50
    // from Level1.
    EXPECT_EQ(ask("probe.ini", "ragecost", 2), 50);
}

TEST_F(GetMagicStateCommandTest, AnUnreadableFileGivesTheDefaultsAndStaysCached)
{
    // The first ask loads the definition: only the file layer names the
    // missing file, once; the cached failure is asked quietly afterwards.
    const auto first = world->run("getmagicstate('missing.ini', 'exists', 'v')");
    // Run directly rather than through stored(), which would fail on the expected log line. A
    // missing file still leaves the script with status 0.
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.log.find("missing.ini"), std::string::npos);
    // The first newline is also the last character, so the log holds exactly one line. An empty
    // log would satisfy this too, as npos equals 0 - 1, which is why the check for the file name
    // above is needed.
    EXPECT_EQ(first.log.find('\n'), first.log.size() - 1) << first.log;
    // Defaults are not all zero: movekind is 1 and bounceflyspeed is 32. filename is 1 because the
    // name is known even though the load failed.
    const struct {
        const char* key;
        std::int32_t value;
    } cases[] = {
        {"exists", 0}, {"isok", 0}, {"movekind", 1}, {"bounceflyspeed", 32}, {"speed", 0},
        {"filename", 1}, {"hastype", 0}, {"level", 0}, {"iteminfo", 0}, {"currentlevel", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask("missing.ini", c.key), c.value) << c.key;
    // Fatal, because at() on the next line would throw if the entry were absent. The failed load
    // is kept as an entry with loaded false, which is what keeps the repeated asks quiet.
    ASSERT_EQ(magics().magicCache.count("missing.ini"), 1u);
    EXPECT_FALSE(magics().magicCache.at("missing.ini")->loaded);
    // Slot keys never load the definition.
    EXPECT_EQ(ask("unasked.ini", "currentlevel", 2), 2);
    EXPECT_EQ(magics().magicCache.count("unasked.ini"), 0u);
}

// Every key at levels 0 and 3 of the fixture magic.
TEST_F(GetMagicStateCommandTest, EveryKey)
{
    // Level 6 differs from both levels asked below, so the slot keys cannot pass by echoing the
    // argument.
    own("probe.ini", 6);
    struct Case {
        const char* key;
        std::int32_t level0;
        std::int32_t level3;
    };
    // Each row gives the expected value at level 0 and at level 3. For example, hasattackfile is 1
    // then 0: level 0 reads Level1, which names the file, while Level3 names none and does not
    // take it from Level1.
    const Case cases[] = {
        {"currentlevel", 6, 6}, {"effectlevel", 6, 6}, {"iteminfo", 1, 1}, {"hasiteminfo", 1, 1},
        // The same at every level.
        {"spritetype", 3, 3}, {"attribute", 4, 4}, {"maxlevel", 7, 7}, {"maxcount", 5, 5},
        {"restoretype", 2, 2}, {"restorepercent", 30, 30}, {"restoreprobability", 40, 40},
        {"nospecialkindeffect", 1, 1}, {"keepmilliseconds", 6000, 6000}, {"bodyradius", 8, 8},
        {"revivebodyradius", 9, 9}, {"revivebodymaxcount", 10, 10},
        {"revivebodylifemilliseconds", kWideLow, kWideLow}, {"disableuse", 11, 11}, {"lifefulltouse", 12, 12},
        {"vibratingscreen", 13, 13}, {"additionaleffect", 3, 3}, {"attackall", 14, 14}, {"rangeeffect", 15, 15},
        {"rangeradius", 16, 16}, {"rangespeedup", 17, 17}, {"rangetimeinerval", 1800, 1800}, {"bounce", 18, 18},
        {"bouncehurt", 19, 19}, {"carryuser", 20, 20}, {"carryuserspriteindex", 21, 21},
        {"hideuserwhencarry", 22, 22}, {"ball", 23, 23}, {"sticky", 24, 24}, {"solid", 25, 25},
        {"passthrough", 26, 26}, {"passthroughwithdestroyeffect", 27, 27}, {"passthroughwall", 28, 28},
        {"discardoppositemagic", 29, 29}, {"exchangeuser", 30, 30},
        // The level's values.
        {"count", 1, 1}, {"movekind", 2, 5}, {"specialkind", 3, 3}, {"specialkindvalue", 4, 4},
        {"specialkindmilliseconds", 5000, 5000}, {"region", 6, 6}, {"speed", 7, 70}, {"waitframe", 8, 8},
        {"lifeframe", 9, 9}, {"attackradius", 10, 10}, {"effect", 100, 300}, {"effectext", 101, 101},
        {"effect2", 102, 102}, {"effect3", 103, 103}, {"effectmana", 104, 104}, {"leaptimes", 105, 105},
        {"leapframe", 106, 106}, {"effectreducepercentage", 107, 107}, {"lifecost", 108, 108},
        {"thewcost", 109, 109}, {"manacost", 110, 110}, {"ragecost", 0, 50}, {"rangeaddrage", 0, 60},
        {"critchanceaddvalue", 111, 111}, {"critdamageaddpercent", 0, 0}, {"rangeaddlife", 112, 112},
        {"rangeaddmana", 113, 113}, {"rangeaddthew", 114, 114}, {"rangefreeze", kWideLow, kWideLow},
        {"rangepoison", 115, 115}, {"rangepetrify", 116, 116}, {"rangedamage", 117, 117},
        {"levelupexp", 118, 118}, {"alphablend", 119, 119}, {"flyinglum", 120, 120}, {"vanishlum", 121, 121},
        // The linked-magic record: level 0 reads Level1, level 3 names only
        // its fly magic and interval and takes [Init] for the rest.
        {"bouncefly", 2, 1}, {"bounceflyspeed", 40, 40}, {"bounceflyendhurt", 41, 41},
        {"bounceflytouchhurt", 42, 42}, {"magicdirectionwhenbounceflyend", 43, 43}, {"flyinterval", 44, kWideLow},
        // The rest.
        {"exists", 1, 1}, {"isok", 1, 1}, {"loadsucceeded", 1, 1},
        {"filename", 1, 1}, {"hasfilename", 1, 1}, {"inifile", 1, 1}, {"hasinifile", 1, 1},
        {"hastype", 1, 1}, {"hasmagictype", 1, 1}, {"hasinjurytype", 1, 1}, {"hasspritetype", 1, 1},
        {"hasattribute", 1, 1}, {"hasscriptfile", 0, 0}, {"level", 0, 3}, {"requestedlevel", 0, 3},
        {"hasragecost", 0, 1}, {"hasrangeaddrage", 0, 1}, {"hascritchanceaddvalue", 1, 1},
        {"hascritdamageaddpercent", 0, 0}, {"rangefreezemilliseconds", kWideLow, kWideLow},
        {"rangepoisonmilliseconds", 115, 115}, {"rangepetrifymilliseconds", 116, 116},
        {"revivebodylifemillisecond", kWideLow, kWideLow}, {"rangetimeinterval", 1800, 1800},
        {"rangetimeinervalmilliseconds", 1800, 1800}, {"rangetimeintervalmilliseconds", 1800, 1800},
        {"flyintervalmilliseconds", 44, kWideLow}, {"regionfileloaded", 0, 0}, {"hasattackfile", 1, 0},
        {"hasflymagic", 0, 1}, {"hasexplodemagic", 1, 0}, {"hasnpcfile", 0, 0}, {"hasgoodsname", 1, 1},
        {"hasregionfile", 0, 0},
    };
    std::set<std::string_view> covered;
    for (const Case& c : cases) {
        EXPECT_EQ(ask("probe.ini", c.key, 0), c.level0) << c.key;
        EXPECT_EQ(ask("probe.ini", c.key, 3), c.level3) << c.key;
        covered.insert(c.key);
    }
    // The sets must match both ways: a key added to the query without a row here fails, and so
    // does a row whose key the query no longer lists.
    const std::vector<std::string_view> keys = magicStateKeys();
    EXPECT_EQ(covered, std::set<std::string_view>(keys.begin(), keys.end()));
}

// Pins the key names themselves, apart from their values, so that adding, renaming or dropping a
// key needs a deliberate change here.
TEST_F(GetMagicStateCommandTest, TheKeySetIsTheFullList)
{
    const std::set<std::string_view> expected = {
        "currentlevel", "effectlevel", "iteminfo", "hasiteminfo",
        "spritetype", "attribute", "maxlevel", "maxcount", "restoretype", "restorepercent", "restoreprobability",
        "nospecialkindeffect", "keepmilliseconds", "bodyradius", "revivebodyradius", "revivebodymaxcount",
        "revivebodylifemilliseconds", "disableuse", "lifefulltouse", "vibratingscreen", "additionaleffect",
        "attackall", "rangeeffect", "rangeradius", "rangespeedup", "rangetimeinerval", "bounce", "bouncehurt",
        "carryuser", "carryuserspriteindex", "hideuserwhencarry", "ball", "sticky", "solid", "passthrough",
        "passthroughwithdestroyeffect", "passthroughwall", "discardoppositemagic", "exchangeuser",
        "count", "movekind", "specialkind", "specialkindvalue", "specialkindmilliseconds", "region", "speed",
        "waitframe", "lifeframe", "attackradius", "effect", "effectext", "effect2", "effect3", "effectmana",
        "leaptimes", "leapframe", "effectreducepercentage", "lifecost", "thewcost", "manacost", "ragecost",
        "rangeaddrage", "critchanceaddvalue", "critdamageaddpercent", "rangeaddlife", "rangeaddmana",
        "rangeaddthew", "rangefreeze", "rangepoison", "rangepetrify", "rangedamage", "levelupexp", "alphablend",
        "flyinglum", "vanishlum",
        "bouncefly", "bounceflyspeed", "bounceflyendhurt", "bounceflytouchhurt", "magicdirectionwhenbounceflyend",
        "flyinterval",
        "exists", "isok", "loadsucceeded", "filename", "hasfilename", "inifile", "hasinifile", "hastype",
        "hasmagictype", "hasinjurytype", "hasspritetype", "hasattribute", "hasscriptfile", "level",
        "requestedlevel", "hasragecost", "hasrangeaddrage", "hascritchanceaddvalue", "hascritdamageaddpercent",
        "rangefreezemilliseconds", "rangepoisonmilliseconds", "rangepetrifymilliseconds",
        "revivebodylifemillisecond", "rangetimeinterval", "rangetimeinervalmilliseconds",
        "rangetimeintervalmilliseconds", "flyintervalmilliseconds", "regionfileloaded", "hasattackfile",
        "hasflymagic", "hasexplodemagic", "hasnpcfile", "hasgoodsname", "hasregionfile",
    };
    // Guards the list above: a name typed twice would collapse in the set and bring the size below
    // 115.
    ASSERT_EQ(expected.size(), 115u);
    const std::vector<std::string_view> keys = magicStateKeys();
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()), expected);
    // The set comparison hides repeated keys, so the raw count is compared as well.
    EXPECT_EQ(keys.size(), expected.size()) << "a key sits on two rows";
}

TEST_F(GetMagicStateCommandTest, KeysVariablesAndArguments)
{
    // Surrounding blanks and letter case are ignored. A blank inside the key is not, so "Move
    // Kind" below counts as unknown.
    EXPECT_EQ(ask("probe.ini", "  EFFECT\t", 3), 300);
    EXPECT_EQ(ask("probe.ini", "Move Kind"), 0);
    // An unknown key writes 0 instead of leaving v at -777, and does so without a log line or an
    // error status.
    EXPECT_EQ(ask("probe.ini", "nosuchkey"), 0);
    EXPECT_EQ(ask("probe.ini", std::string(100, 'e')), 0);
    EXPECT_EQ(ask("", "exists"), 0);

    EXPECT_EQ(stored("getmagicstate('probe.ini', 'effect', '')"), -777);
    // With no variable named there is nowhere to put the result: v keeps -777, and the call still
    // ends quietly.
    EXPECT_EQ(stored("getmagicstate('probe.ini', 'effect')"), -777);
    EXPECT_EQ(stored("getmagicstate('probe.ini', 'effect', 'v', 'x')"), 100);  // not a number: level 0
    // The result goes to another variable, so the returned v is ignored; stored() is used for its
    // status and log checks. The name shows that capitals and a space are accepted in a variable
    // name.
    stored("getmagicstate('probe.ini', 'effect', 'Mixed Case')");
    EXPECT_EQ(variables().getInt("Mixed Case"), 100);
}

}  // namespace
}  // namespace GetMagicStateTest
