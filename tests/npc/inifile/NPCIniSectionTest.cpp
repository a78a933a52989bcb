// Reading and writing a character's attribute section: defaults, legacy
// keys, presence flags, death restore, the game-dependent steps and the
// save-load-save round trip.
#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"
#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"

#include "CharacterSectionWriter.h"
#include "SampleCharacters.h"
#include "SampleMapLists.h"
#include "SampleNpcRes.h"
#include "SampleSprites.h"
#include "SaveFolderFixture.h"
#include "ScriptedRandom.h"
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::CharacterKeys;
using TestSupport::characterSection;

// Checks how a character fills itself from one named ini section and writes itself back. A test
// passes key and value pairs to load(), looks at the fields of the shared npc, and often reads the
// written text through saved() and value(). The same npc object usually lives through several
// loads in one test, so a later load shows what is reset and what is kept. SetUp must run first,
// since it makes that object and the level table the relative level test counts on. Steps that
// need a player or a map create a GameWorld themselves; the rest run without one.
class NPCIniSectionTest : public TestSupport::SaveFolderFixture {
protected:
    // Level n gets LifeMax n * 100 and Attack n * 10, so a result names its level at a glance: 800
    // and 80 can only come from level 8.
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        // The count in the header and the bound of the loop below are the same 12 and have to
        // change together.
        std::string levels = "[Head]\r\nLevels=12\r\n";
        for (int n = 1; n <= 12; ++n)
            levels += "[Level" + std::to_string(n) + "]\r\nLifeMax=" + std::to_string(n * 100) + "\r\nAttack="
                      + std::to_string(n * 10) + "\r\n";
        writePack("ini/level/level-npc.ini", levels);
        npc = std::make_shared<NPC>();
    }

    // Builds a new document for the call, so keys from an earlier load cannot leak in through the
    // reader; whatever is left over comes from npc itself. ASSERT_TRUE inside a helper leaves only
    // the helper, so the calling test still runs on after a failed load.
    void load(const CharacterKeys& keys)
    {
        INIReader ini = characterSection("Init", keys);
        ASSERT_TRUE(npc->loadFromIni(ini, "Init"));
    }
    // Starts from an empty document, so a key found in the result was put there by saveToIni.
    // Tests about keys that already exist in the target call saveToIni on a document of their own
    // instead.
    INIReader saved()
    {
        INIReader out;
        npc->saveToIni(out, "Init");
        return out;
    }
    // The fallback text tells a key that is missing from one written with an empty value, which
    // the writer treats as different outcomes.
    std::string value(const INIReader& ini, const char* key) { return ini.getString("Init", key, "<absent>"); }

    std::shared_ptr<NPC> npc;
};

TEST_F(NPCIniSectionTest, OnlyANameGivesTheDefaults)
{
    // Set before the load because a missing State key leaves the field alone, unlike the fields
    // below that go back to a default.
    npc->state = 7;
    load({{"Name", "Guard"}});
    const NPC& n = *npc;
    EXPECT_EQ(n.Name, "Guard");
    EXPECT_EQ(n.state, 7);
    EXPECT_EQ(n.WalkSpeed, 1);
    EXPECT_EQ(n.AttackSpeed, 1);
    // The speed is 1 either way; the flag is what remembers that the key was not given, and the
    // writer depends on it.
    EXPECT_FALSE(n.hasAttackSpeed);
    EXPECT_EQ(n.DialogRadius, 1);
    EXPECT_EQ(n.VisionRadius, 9);
    EXPECT_EQ(n.AttackRadius, 1);
    EXPECT_EQ(n.HurtPlayerRadius, 1);
    EXPECT_EQ(n.LifeLowPercent, 20);
    EXPECT_EQ(n.TimerScriptInterval, 1000u);
    // These four switches default to on, while the other booleans checked here default to off.
    EXPECT_TRUE(n.IsPoisionVisualEffect && n.IsPetrifiedVisualEffect && n.IsFronzenVisualEffect
                && n.IsImmobilizedVisualEffect);
    EXPECT_EQ(n.Life, 0);
    EXPECT_EQ(n.LifeMax, 0);
    EXPECT_EQ(n.Level, 0);
    EXPECT_EQ(n.StandSpeed, 0);
    EXPECT_EQ(n.AttackLevel, 0);
    EXPECT_EQ(n.lifeRatio, 0.0f);
    EXPECT_FALSE(n.poisoned || n.frozen || n.petrified || n.immobilized);
    EXPECT_FALSE(n.hasArm || n.hasExpBonus || n.hasAutoRunScript);
    EXPECT_EQ(n.ShowName, "");
    // The element's own name is built from the character's Name with a fixed prefix.
    EXPECT_EQ(n.name, "npc-Guard");
}

// The section is found once per read, by its name in any case: each of a
// document's sections gives its own keys, an absent one the defaults, and a
// document that keeps key case answers the keys as they are written.
TEST_F(NPCIniSectionTest, EachSectionOfADocumentReadsItsOwnKeys)
{
    // The third section has its current key present but blank, so the value has to come from the
    // older AIDisabled. The first one carries Arm and PoisonSeconds, which the other two lack, so
    // a value carried over from it would show.
    const char* const text = "[Init]\r\nName=A\r\nLife=5\r\nArm=1\r\nPoisonSeconds=2\r\n"
                             "[NPC001]\r\nName=B\r\nLife=7\r\nCurrPos=1\r\n"
                             "[npc002]\r\nName=C\r\nIsAIDisabled=\r\nAIDisabled=1\r\n";
    INIReader ini = INIReader::fromText(text);
    struct Case {
        const char* section;
        const char* name;
        std::int32_t life;
        bool arm;
        bool poisoned;
        bool aiDisabled;
    };
    // The order matters because one npc reads all five. Npc002 comes right after Init and must
    // lose the arm and the poison, and the absent section must lose the disabled AI. "Npc002" and
    // "init" also differ in case from the headers they have to find.
    for (const Case& c : {Case{"NPC001", "B", 7, false, false, false}, Case{"Init", "A", 5, true, true, false},
                          Case{"Npc002", "C", 0, false, false, true}, Case{"absent", "", 0, false, false, false},
                          Case{"init", "A", 5, true, true, false}}) {
        // A section that does not exist still counts as a successful read; it only yields
        // defaults.
        ASSERT_TRUE(npc->loadFromIni(ini, c.section)) << c.section;
        EXPECT_EQ(npc->Name, c.name) << c.section;
        EXPECT_EQ(npc->Life, c.life) << c.section;
        EXPECT_EQ(npc->hasArm, c.arm) << c.section;
        EXPECT_EQ(npc->poisoned, c.poisoned) << c.section;
        EXPECT_EQ(npc->IsAIDisabled, c.aiDisabled) << c.section;
    }

    // With key case kept, "life" and "Life" are two keys. The reader asks for "Life" and gets 3,
    // not the 9 that stands before it.
    INIReader kept = INIReader::fromText("[Init]\r\nName=K\r\nlife=9\r\nLife=3\r\nmana=4\r\n",
                                         INIReader::keepKeyCase);
    ASSERT_TRUE(npc->loadFromIni(kept, "Init"));
    EXPECT_EQ(npc->Name, "K");
    EXPECT_EQ(npc->Life, 3);
    EXPECT_EQ(npc->Mana, 0) << "\"mana\" is not \"Mana\" where key case is kept";
}

// Loads a well-filled section and then one with only a name into the same object. Anything the
// reader skipped for a missing key, rather than resetting it, would survive into the second
// character.
TEST_F(NPCIniSectionTest, ASparserSecondSectionResetsEveryKey)
{
    load({{"Name", "A"}, {"Life", "50"}, {"Arm", "3"}, {"WalkSpeed", "4"}, {"PoisonSeconds", "2"},
          {"FixedPos", "0A000000140000000B00000015000000"}, {"ShowName", "Aa"}, {"State", "3"}});
    // These two conditions must hold before the second load, or the checks for no poison and no
    // points would pass without showing a reset.
    ASSERT_TRUE(npc->poisoned);
    ASSERT_EQ(npc->fixedPosPoints.size(), 2u);
    load({{"Name", "B"}});
    EXPECT_EQ(npc->Life, 0);
    EXPECT_EQ(npc->Arm, 0);
    EXPECT_FALSE(npc->hasArm);
    EXPECT_EQ(npc->WalkSpeed, 1);
    EXPECT_FALSE(npc->poisoned);
    EXPECT_TRUE(npc->fixedPosPoints.empty());
    EXPECT_EQ(npc->ShowName, "");
    EXPECT_EQ(npc->state, 3);  // "State" keeps what the first section set
}

// One row of the table: the keys to load, the field to look at and the number it should hold. The
// first key is quoted in the failure message, so keys must not be empty.
struct LegacyCase {
    CharacterKeys keys;
    const char* field;
    std::int64_t expected;
};

// Lets the table name fields of different types by text, widening booleans and integers to one
// type. An unknown name gives -999, which no row expects, so a mistyped field fails instead of
// passing by chance.
std::int64_t fieldOf(const NPC& n, const std::string& field)
{
    if (field == "AttackSpeed") return n.AttackSpeed;
    if (field == "Idle") return n.Idle;
    if (field == "AI_TYPE") return n.AI_TYPE;
    if (field == "IsAIDisabled") return n.IsAIDisabled;
    if (field == "IsNodAddBody") return n.IsNodAddBody;
    if (field == "Defend") return n.Defend;
    if (field == "IsPoisionVisualEffect") return n.IsPoisionVisualEffect;
    if (field == "IsFronzenVisualEffect") return n.IsFronzenVisualEffect;
    if (field == "CurrentFixedPosIndex") return n.CurrentFixedPosIndex;
    return -999;
}

// Covers which key wins when an old and a current spelling are both given, and that a save uses
// only the current one, so an old document moves over to the current keys once it is loaded and
// saved.
TEST_F(NPCIniSectionTest, LegacyKeysAreReadButNeverWritten)
{
    // Holds the points (10, 20) and (11, 21), so 0 and 1 are the only valid indexes. The rows with
    // 5 and -1 both end at 0.
    const std::string twoPoints = "0A000000140000000B00000015000000";
    // The current key normally wins: AI_TYPE 3 beats AIType 2, and IsAIDisabled 0 beats AIDisabled
    // 1. A blank current key counts as not given, so " " lets AIDisabled through. NoAddBody goes
    // the other way round: its 1 beats an IsNodAddBody of 0. A negative idle is raised to 0.
    const std::vector<LegacyCase> cases = {
        {{{"attackspeed", "4"}}, "AttackSpeed", 4},
        {{{"idle", "6"}}, "Idle", 6},
        {{{"idle", "-6"}}, "Idle", 0},
        {{{"AIType", "2"}}, "AI_TYPE", 2},
        {{{"AI_TYPE", "3"}, {"AIType", "2"}}, "AI_TYPE", 3},
        {{{"IsAIDisabled", " "}, {"AIDisabled", "1"}}, "IsAIDisabled", 1},
        {{{"IsAIDisabled", "0"}, {"AIDisabled", "1"}}, "IsAIDisabled", 0},
        {{{"NoAddBody", "1"}, {"IsNodAddBody", "0"}}, "IsNodAddBody", 1},
        {{{"IsNodAddBody", "1"}}, "IsNodAddBody", 1},
        {{{"Defence", "33"}}, "Defend", 33},
        {{{"IsPoisionVisualEffect", ""}, {"IsPoisonVisualEffect", "0"}}, "IsPoisionVisualEffect", 0},
        {{{"IsPoisionVisualEffect", "1"}, {"IsPoisonVisualEffect", "0"}}, "IsPoisionVisualEffect", 1},
        {{{"IsFronzenVisualEffect", ""}, {"IsFrozenVisualEffect", "no"}}, "IsFronzenVisualEffect", 0},
        {{{"FixedPos", twoPoints}, {"CurrPos", "1"}}, "CurrentFixedPosIndex", 1},
        {{{"FixedPos", twoPoints}, {"CurrPos", "5"}}, "CurrentFixedPosIndex", 0},
        {{{"FixedPos", twoPoints}, {"CurrentFixedPosIndex", "-1"}}, "CurrentFixedPosIndex", 0},
    };
    // Keys are lower-cased, so "idle" is "Idle" itself and not checked here.
    const std::vector<std::string> legacy = {"aitype", "aidisabled", "noaddbody", "defence",
                                             "ispoisonvisualeffect", "isfrozenvisualeffect", "currpos"};
    for (const LegacyCase& c : cases) {
        CharacterKeys keys = c.keys;
        // The name is added to the copy only, so the first key of the case itself is still the one
        // quoted on failure.
        keys.insert(keys.begin(), {"Name", "L"});
        load(keys);
        EXPECT_EQ(fieldOf(*npc, c.field), c.expected) << c.field << " from " << c.keys.front().first;
        // The save is scanned again for each case, because every case puts different fields into
        // npc.
        for (const std::string& key : saved().getKeys("Init"))
            EXPECT_EQ(std::find(legacy.begin(), legacy.end(), key), legacy.end()) << key;
    }
}

// Some keys are written because they were present in the section, others because their value is
// not zero. The test loads zeros and blanks to separate the two rules, then saves over documents
// that already hold old values.
TEST_F(NPCIniSectionTest, PresenceFlagsDecideWhatIsWritten)
{
    // AttackSpeed 0 is raised to 1 but still counts as present. AutoRunScript 0 is present as
    // well, while a blank ExpBonus is not. Belong 0 leads to no key at all in the save.
    load({{"Name", "P"}, {"AttackSpeed", "0"}, {"AutoRunScript", "0"}, {"ExpBonus", ""}, {"Belong", "0"}});
    EXPECT_EQ(npc->AttackSpeed, 1);
    EXPECT_TRUE(npc->hasAttackSpeed);
    EXPECT_TRUE(npc->hasAutoRunScript);
    EXPECT_FALSE(npc->hasExpBonus);
    // The target already holds values, so leaving a key alone is not enough: Arm and Belong must
    // be removed, and attackspeed must change from 9 to 1. Extra is unknown to the writer and has
    // to stay.
    INIReader out = characterSection("Init", {{"attackspeed", "9"}, {"Arm", "4"}, {"Belong", "2"}, {"Extra", "x"}});
    npc->saveToIni(out, "Init");
    EXPECT_EQ(value(out, "AttackSpeed"), "1");
    EXPECT_EQ(value(out, "AutoRunScript"), "0");
    EXPECT_EQ(value(out, "Arm"), "<absent>");
    EXPECT_EQ(value(out, "ExpBonus"), "<absent>");
    EXPECT_EQ(value(out, "Belong"), "<absent>");
    EXPECT_EQ(value(out, "Extra"), "x");

    // This load clears the presence flags set by the first one, so AttackSpeed and AutoRunScript
    // must now vanish from the save.
    load({{"Name", "P"}});
    npc->Gengu = 5;  // a value earned later is written although the key was absent
    // Stale speeds under both spellings must be gone after the save, or the next load would take 9
    // for a given value.
    out = characterSection("Init", {{"attackspeed", "9"}, {"AttackSpeed", "9"}});
    npc->saveToIni(out, "Init");
    EXPECT_EQ(value(out, "AttackSpeed"), "<absent>");
    EXPECT_EQ(value(out, "attackspeed"), "<absent>");
    EXPECT_EQ(value(out, "Gengu"), "5");
    EXPECT_EQ(value(out, "AutoRunScript"), "<absent>");
}

// These fields are stored in one form and written in another: milliseconds as seconds, a link to a
// character as its name, and a temporary relation as the one it returns to.
TEST_F(NPCIniSectionTest, WriterConvertsStatusRelationAndPoisoner)
{
    // 2.5 seconds become 2500 ms in memory and come back as "2.500000", since the writer prints
    // six decimals.
    load({{"Name", "W"}, {"PoisonSeconds", "2.5"}, {"Relation", "1"}});
    EXPECT_EQ(npc->poisonRemaining, 2500u);
    auto poisoner = std::make_shared<NPC>();
    poisoner->Name = "Snake";
    // The local pointer keeps the poisoner alive during the saves below, which take the name from
    // it while no stored name is set.
    npc->poisoner = poisoner;
    // A relation change is running: the current relation is 1 and in 500 ms it returns to 2. The
    // save holds the 2, so a temporary relation never becomes permanent by saving in the middle of
    // it.
    npc->relationToRestore = 2;
    npc->relationChangeRemaining = 500;
    INIReader out = saved();
    EXPECT_EQ(value(out, "PoisonSeconds"), "2.500000");
    EXPECT_EQ(value(out, "PoisonByCharacterName"), "Snake");
    EXPECT_EQ(value(out, "FrozenSeconds"), "0.000000");
    EXPECT_EQ(value(out, "Relation"), "2");

    // A stored name takes precedence over the name of the linked poisoner.
    npc->PoisonByCharacterName = "Stored";
    EXPECT_EQ(value(saved(), "PoisonByCharacterName"), "Stored");
    // Only the flag is cleared; the stored name and the remaining 2500 ms are still in the object.
    // The writer has to go by the flag and write an empty name and zero seconds.
    npc->poisoned = false;
    EXPECT_EQ(value(saved(), "PoisonByCharacterName"), "");
    EXPECT_EQ(value(saved(), "PoisonSeconds"), "0.000000");

    npc->isDetachedEffectCaster = true;
    // Loading ends the relation change that was still running: no time is left, and the relation
    // to return to becomes the one just read, 1 instead of 2.
    load({{"Name", "W"}, {"Relation", "1"}});
    EXPECT_EQ(npc->relationChangeRemaining, 0u);
    EXPECT_EQ(npc->relationToRestore, 1);
    EXPECT_FALSE(npc->isDetachedEffectCaster);
}

// The remaining time comes from text that may hold anything, so it is limited on both sides:
// 900000 is cut to 600000 ms, and -5 becomes 0 instead of wrapping to a huge unsigned duration.
TEST_F(NPCIniSectionTest, DeathRemainingIsCappedAndNeverNegative)
{
    load({{"Name", "D"}, {"IsDeathInvoked", "1"}, {"DeathActionRemainingMilliseconds", "900000"}});
    EXPECT_EQ(npc->actionKind, NPCActionKind::Death);
    // The base class has to be named here, since actionDuration on the character itself is a
    // method that takes an action kind.
    EXPECT_EQ(npc->GameElement::actionDuration, 600000u);
    load({{"Name", "D"}, {"IsDeathInvoked", "1"}, {"DeathActionRemainingMilliseconds", "-5"}});
    EXPECT_EQ(npc->GameElement::actionDuration, 0u);
}

// Walks through the states a death can be saved in: still running, finished, hidden while waiting
// to revive, and dead with the body already added. They differ in the action, the DeathFinished
// flag and the written IsDeath, which do not always agree.
TEST_F(NPCIniSectionTest, DeathStatesRoundTrip)
{
    // A running death keeps its remaining time.
    load({{"Name", "D"}, {"IsDeathInvoked", "1"}, {"DeathActionRemainingMilliseconds", "1500"},
          {"PendingDeathScript", "1"}});
    EXPECT_NE(npc->flags & NPCFlags::DeathScriptPending, 0u);
    INIReader out = saved();
    // Invoked but not yet dead is what marks a running death; the next load needs this pair and
    // the remaining time to carry on from 1500 ms.
    EXPECT_EQ(value(out, "IsDeathInvoked"), "1");
    EXPECT_EQ(value(out, "IsDeath"), "0");
    EXPECT_EQ(value(out, "DeathActionRemainingMilliseconds"), "1500");
    EXPECT_EQ(value(out, "PendingDeathScript"), "1");
    EXPECT_EQ(value(out, "DeathPersistenceVersion"), "1");

    // A finished death comes back hidden and finished.
    load({{"Name", "D"}, {"IsDeathInvoked", "1"}, {"IsDeath", "1"}, {"NoAddBody", "1"}});
    // With IsDeath also set there is nothing left to play, so the character is hidden instead of
    // starting the death action.
    EXPECT_EQ(npc->actionKind, NPCActionKind::Hide);
    EXPECT_NE(npc->flags & NPCFlags::DeathFinished, 0u);
    EXPECT_TRUE(npc->IsNodAddBody);
    out = saved();
    EXPECT_EQ(value(out, "IsDeath"), "1");

    // Hidden with no life is written dead; hidden with life is not.
    load({{"Name", "D"}, {"LeftMillisecondsToRevive", "3000"}, {"IsBodyIniAdded", "1"}});
    EXPECT_EQ(npc->actionKind, NPCActionKind::Hide);
    // 3000 ms of waiting are left, so the death is not finished, and yet the save below says dead.
    // The flag and the written key answer different questions.
    EXPECT_EQ(npc->flags & NPCFlags::DeathFinished, 0u);
    EXPECT_EQ(value(saved(), "IsDeath"), "1");
    // Takes the revive wait away, so that zero life alone decides the next save. Raising Life to
    // 10 then turns IsDeath to 0 while the action stays hidden.
    npc->LeftMillisecondsToRevive = 0;
    npc->Life = 0;
    EXPECT_EQ(value(saved(), "IsDeath"), "1");
    npc->Life = 10;
    EXPECT_EQ(value(saved(), "IsDeath"), "0");

    // A dead character whose body was added only finishes with no revive left.
    load({{"Name", "D"}, {"IsDeath", "1"}, {"IsBodyIniAdded", "1"}, {"LeftMillisecondsToRevive", "50"}});
    // The 50 ms still to wait keep the flag off, although the character is dead and its body was
    // added.
    EXPECT_EQ(npc->flags & NPCFlags::DeathFinished, 0u);
}

// The three loads differ in the special death keys. They show that the body setting and the saved
// remaining time hold for a plain death, and that asking for or naming a special one changes that.
TEST_F(NPCIniSectionTest, SpecialDeathNeedsAPlayableSprite)
{
    // No sprite for the special action: the plain death plays instead, its
    // own length, and the body is not kept.
    load({{"Name", "S"}, {"IsDeathInvoked", "1"}, {"UseSpecialDeath", "1"}, {"SpecialDeathAction", "gone.asf"},
          {"NoAddBody", "1"}, {"DeathActionRemainingMilliseconds", "700"}});
    // The request is dropped from the character itself, not just passed over for this one
    // playback.
    EXPECT_FALSE(npc->UseSpecialDeath);
    EXPECT_EQ(npc->SpecialDeathAction, "");
    EXPECT_FALSE(npc->IsNodAddBody);
    // The 700 ms belonged to the special action, so they are ignored and the plain death runs for
    // its full length.
    EXPECT_EQ(npc->GameElement::actionDuration, npc->actionDuration(NPCActionKind::Death));
    // The fallback is saved too, so the next load of this document takes the plain path directly.
    INIReader out = saved();
    EXPECT_EQ(value(out, "UseSpecialDeath"), "0");
    EXPECT_EQ(value(out, "SpecialDeathAction"), "");

    // A plain death keeps its body through a save.
    load({{"Name", "S"}, {"IsDeathInvoked", "1"}, {"NoAddBody", "1"}, {"DeathActionRemainingMilliseconds", "700"}});
    // The same NoAddBody and 700 ms as in the first load, but without the special keys: now both
    // are kept.
    EXPECT_TRUE(npc->IsNodAddBody);
    EXPECT_EQ(npc->GameElement::actionDuration, 700u);
    // A special death file without the request keeps no body.
    load({{"Name", "S"}, {"IsDeathInvoked", "1"}, {"NoAddBody", "1"}, {"SpecialDeathAction", "x.asf"}});
    EXPECT_FALSE(npc->IsNodAddBody);
}

// The goods list is stored in the character as base64 text. It is built from the buy file only
// when the section brings no list, and any file that cannot be used gives an empty one.
TEST_F(NPCIniSectionTest, ShopListComesFromTheBuyFile)
{
    writePack("ini/buy/shop.ini", "[Header]\r\nCount=1\r\n[1]\r\nIniFile=sword.ini\r\n");
    writePack("ini/buy/empty.ini", "");
    // Ten bytes more than 1 MiB, all spaces.
    writePack("ini/buy/big.ini", std::string(1024 * 1024 + 10, ' '));
    writePack("ini/buy/broken.ini", "[Header]\r\nCount=1\r\nbroken line\r\n");
    load({{"Name", "Shop"}, {"BuyIniFile", "shop.ini"}});
    GoodsList expected;
    // The expected text goes through the same parse and serialize steps, so the test ties
    // BuyIniString to the list's serialized form without fixing that form here.
    ASSERT_TRUE(GoodsList::parse("[Header]\r\nCount=1\r\n[1]\r\nIniFile=sword.ini\r\n", expected));
    EXPECT_EQ(npc->BuyIniString, base64Encode(GoodsList::serialize(expected)));
    // Keeps the comparison above from passing with two empty strings.
    EXPECT_FALSE(npc->BuyIniString.empty());

    // npc still holds the good list when the first of these is loaded, so an empty result also
    // shows that the old list is dropped. The last name tries to climb out of the buy folder.
    for (const char* file : {"missing.ini", "empty.ini", "big.ini", "broken.ini", "..\\..\\x"}) {
        capturedLog([&] { load({{"Name", "Shop"}, {"BuyIniFile", file}}); });
        EXPECT_EQ(npc->BuyIniString, "") << file;
    }
    // A list in the section wins over the file and is taken as it stands, even though shop.ini is
    // readable.
    load({{"Name", "Shop"}, {"BuyIniFile", "shop.ini"}, {"BuyIniString", "kept"}});
    EXPECT_EQ(npc->BuyIniString, "kept");
}

// Two values set by a load that are not plain keys: the element name, which is left alone for
// "player", and the start of the AI timer, which is shifted by a random amount.
TEST_F(NPCIniSectionTest, ElementNameAndAiTimeBase)
{
    // Fixes the random draw at 12345, so the timer base can be compared exactly with the current
    // time plus that number.
    EngineTest::ScriptedRandom random({12345});
    npc->name = "player";
    load({{"Name", "Hero"}});
    EXPECT_EQ(npc->name, "player");
    EXPECT_EQ(npc->aiTimerBase, npc->time() + 12345);
    // Only the name "player" is kept; this one is replaced by the name built from the section.
    npc->name = "other";
    load({{"Name", "Hero"}});
    EXPECT_EQ(npc->name, "npc-Hero");
}

// A negative level counts from the player's level, so it can only be worked out while a game with
// a player exists. The field keeps the negative number in both cases.
TEST_F(NPCIniSectionTest, RelativeLevelNeedsAGame)
{
    load({{"Name", "R"}, {"Level", "-2"}});
    EXPECT_EQ(npc->Level, -2);
    EXPECT_EQ(npc->Attack, 0);  // no game: nothing applied

    TestSupport::GameWorld world(20, 20);
    // Level 10 with -2 gives 8, and row 8 of the table from SetUp holds LifeMax 800 and Attack 80.
    // The blank LevelIni does not stop that table from being used.
    world.player->Level = 10;
    load({{"Name", "R"}, {"Level", "-2"}, {"LevelIni", ""}});
    EXPECT_EQ(npc->Level, -2);
    EXPECT_EQ(npc->LifeMax, 800);
    EXPECT_EQ(npc->Attack, 80);
    // The save holds -2 and not 8, so the level stays relative to the player when the document is
    // loaded again.
    EXPECT_EQ(value(saved(), "Level"), "-2");
}

// The map is 20 by 20, so (25, 30) lies outside on both axes. Only being inside the map is checked
// for it, not which tile was picked; a tile already on the map must not move.
TEST_F(NPCIniSectionTest, AnOffMapTileMovesToTheNearestWalkableOne)
{
    TestSupport::GameWorld world(20, 20);
    load({{"Name", "M"}, {"MapX", "25"}, {"MapY", "30"}});
    EXPECT_TRUE(world.map->isInside(npc->tile()));
    load({{"Name", "M"}, {"MapX", "5"}, {"MapY", "6"}});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(npc->tile(), (TileCoord{5, 6}));
}

TEST_F(NPCIniSectionTest, SaveLoadSaveKeepsTheDocument)
{
    // Numbers differ from one another where their ranges allow (Kind 1 and
    // the second fixed position). The flags cannot, so four passes give each its
    // own pattern (flag n is set in pass p when bit p of n + 1 is), and a
    // key written or read from another shows in one of them.
    const char* const flagKeys[] = {"IsAIDisabled",          "IsNodAddBody",          "IsSignalShow",
                                    "IsPoisionVisualEffect", "IsPetrifiedVisualEffect", "IsFronzenVisualEffect",
                                    "IsImmobilizedVisualEffect"};
    // The codes n + 1 run from 1 to 7 and fit in three bits, so passes 0 to 2 tell the flags apart
    // and pass 3 runs with all of them off. IsSignalShow has n = 2 and code 3, binary 011, so it
    // is on in passes 0 and 1 only.
    for (unsigned pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        // Values are spelled just as the writer prints them, for example seconds with six
        // decimals, because the final check compares text. BuyIniString is given so that the list
        // does not depend on none.ini, and Foreign stands for a key the character does not know. A
        // new key of the section belongs in this table with a number of its own.
        CharacterKeys keys = {
            {"Name", "Full"}, {"ShowName", "Shown"}, {"Kind", "1"}, {"Sex", "77"}, {"Dir", "3"}, {"MapX", "4"},
            {"MapY", "5"}, {"Action", "6"}, {"WalkSpeed", "80"}, {"JumpRadius", "7"}, {"StandSpeed", "8"},
            {"AttackSpeed", "9"}, {"Idle", "10"}, {"AI_TYPE", "11"}, {"Group", "12"}, {"NoAutoAttackPlayer", "13"},
            {"StopFindingTarget", "14"}, {"PathFinder", "15"}, {"IsAIDisabled", "1"}, {"DialogRadius", "16"},
            {"ScriptFile", "a.txt"}, {"ScriptFileRight", "b.txt"}, {"TimerScriptFile", "c.txt"},
            {"TimerScriptInterval", "17"}, {"CanInteractDirectly", "18"}, {"BuyIniFile", "none.ini"},
            {"BuyIniString", "QUJD"}, {"DropIni", "drop.ini"}, {"NoDropWhenDie", "19"}, {"KeepAttackX", "20"},
            {"KeepAttackY", "21"}, {"ReviveMilliseconds", "22"}, {"LeftMillisecondsToRevive", "0"},
            {"LifeMilliseconds", "23"}, {"IsBodyIniAdded", "24"}, {"IsNodAddBody", "1"},
            {"VisibleVariableName", "v"}, {"VisibleVariableValue", "78"}, {"State", "25"}, {"Relation", "2"},
            {"KindValue", "26"}, {"KindValueMax", "27"}, {"TalkContent", "talk"}, {"BagGoods", "bag"},
            {"Steal", "28"}, {"Eloquence", "29"}, {"Leechcraft", "30"}, {"AutoRunScript", "31"}, {"Arm", "32"},
            {"EvadeN", "33"}, {"Gengu", "34"}, {"Neixi", "35"}, {"Physique", "36"}, {"IsSignalShow", "1"},
            {"SignalIndex", "37"}, {"SignalType", "sig"}, {"Life", "38"}, {"LifeMax", "39"}, {"Thew", "40"},
            {"ThewMax", "41"}, {"Mana", "42"}, {"ManaMax", "43"}, {"Attack", "44"}, {"Attack2", "45"},
            {"Attack3", "46"}, {"Defend", "47"}, {"Defend2", "48"}, {"Defend3", "49"}, {"Evade", "50"},
            {"Duck", "51"}, {"Belong", "52"}, {"Dodge_BeginFrame", "53"}, {"Dodge_EndFrame", "54"}, {"Exp", "55"},
            {"ExpBonus", "56"}, {"LevelUpExp", "57"}, {"CanLevelUp", "58"}, {"Level", "59"},
            {"LevelIni", "level-npc.ini"}, {"PoisonSeconds", "1.250000"}, {"PoisonByCharacterName", "Snake"},
            {"PetrifiedSeconds", "2.000000"}, {"FrozenSeconds", "3.500000"}, {"ImmobilizedSeconds", "4.000000"},
            {"IsPoisionVisualEffect", "0"}, {"IsPetrifiedVisualEffect", "0"}, {"IsFronzenVisualEffect", "0"},
            {"IsImmobilizedVisualEffect", "0"}, {"Invincible", "60"},
            {"FixedPos", "0A000000140000000B00000015000000"}, {"CurrentFixedPosIndex", "1"},
            {"DestinationMapPosX", "61"}, {"DestinationMapPosY", "62"}, {"AttackLevel", "63"}, {"MagicLevel", "64"},
            {"CanEquip", "79"}, {"HeadEquip", "h.ini"}, {"NeckEquip", "n.ini"}, {"BodyEquip", "b.ini"},
            {"BackEquip", "k.ini"}, {"HandEquip", "d.ini"}, {"WristEquip", "w.ini"}, {"FootEquip", "f.ini"},
            {"BackgroundTextureEquip", "t.ini"}, {"Lum", "65"}, {"VisionRadius", "66"}, {"AttackRadius", "67"},
            {"BodyIni", "body.ini"}, {"FlyIni", "fly.ini"}, {"FlyIni2", "fly2.ini"}, {"FlyInis", "flys"},
            {"MagicIni", "magic.ini"}, {"MagicToUseWhenLifeLow", "low.ini"}, {"LifeLowPercent", "68"},
            {"KeepRadiusWhenLifeLow", "69"}, {"KeepRadiusWhenFriendDeath", "70"},
            {"MagicToUseWhenBeAttacked", "hit.ini"}, {"MagicDirectionWhenBeAttacked", "71"},
            {"MagicToUseWhenDeath", "die.ini"}, {"MagicDirectionWhenDeath", "72"}, {"AddMoveSpeedPercent", "73"},
            {"HurtPlayerInterval", "74"}, {"HurtPlayerLife", "75"}, {"HurtPlayerRadius", "76"},
            {"DeathScript", "death.txt"}, {"Foreign", "kept"},
        };
        // Changes the table in place through a reference, so the comparison at the end of the pass
        // expects the same flag pattern that was loaded.
        for (auto& [key, text] : keys) {
            const auto flag = std::find(std::begin(flagKeys), std::end(flagKeys), key);
            // IsNodAddBody is the second flag and has code 2, binary 10: shifted by pass 1 it
            // gives 1, by any other pass an even number, so "0".
            if (flag != std::end(flagKeys))
                text = ((flag - std::begin(flagKeys) + 1) >> pass) & 1 ? "1" : "0";
        }
        // A new character for each pass, so a flag left over from the previous pattern cannot hide
        // a key that was not read.
        npc = std::make_shared<NPC>();
        INIReader first = characterSection("Init", keys);
        capturedLog([&] { npc->loadFromIni(first, "Init"); });
        // Saves into a copy of the loaded document, the way an existing save is updated, so keys
        // the writer does not know are still there to compare.
        INIReader once = first;
        npc->saveToIni(once, "Init");
        // The second character knows only what the saved document tells it; a field lost in the
        // first save would differ in the second.
        auto again = std::make_shared<NPC>();
        capturedLog([&] { again->loadFromIni(once, "Init"); });
        INIReader twice = once;
        again->saveToIni(twice, "Init");
        // Compares the whole text, so the order of the keys and the foreign key count as well as
        // the values.
        EXPECT_EQ(once.toText(), twice.toText());
        // Every key of the table came through unchanged (besides the ones the
        // writer adds), so the first document is a subset of the saved one.
        for (const auto& [key, text] : keys)
            EXPECT_EQ(once.getString("Init", key, "<absent>"), text) << key;
    }
}

// Runs the reader on a complete sample character with its sprites, resource files and goods, where
// the other tests use small sections made up for one rule.
TEST_F(NPCIniSectionTest, TheSampleCharacterLoadsWithItsLooksAndShop)
{
    // Sprites are binary, so the text is built from a pointer and a length; reading up to a zero
    // byte could cut it short.
    for (const SampleGen::SampleFile& file : SampleGen::sampleSprites())
        writePack(file.path, {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()});
    // The three functions must return the same type, since the braces form a single initializer
    // list.
    for (const auto& files : {SampleGen::sampleNpcResFiles(), SampleGen::sampleGoodsFiles(),
                              SampleGen::sampleCharacterFiles()})
        for (const SampleGen::SampleTextFile& file : files)
            writePack(file.path, file.text);
    TestSupport::GameWorld world(20, 20);
    INIReader ini = INIReader::fromResource("ini\\npc\\sample.ini");
    // Checked before loading, so that a document that failed to parse is not reported as a wrong
    // name or a missing image.
    ASSERT_EQ(ini.parseError(), 0);
    ASSERT_TRUE(npc->loadFromIni(ini, "Init"));
    EXPECT_EQ(npc->Name, SampleGen::kSampleShopkeeperName);
    // The name of an image file would not be enough here: the image itself must have been loaded
    // from the sprites written above.
    EXPECT_TRUE(npc->actionResources[0].image);
    EXPECT_FALSE(npc->BuyIniString.empty());
}

}  // namespace
