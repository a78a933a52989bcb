// GetPlayerState and GetPlayerStat as scripts call them: the player's own
// keys on a player that controls a character, is weakened, has a
// replacement magic list in use and heard a positioned script sound; the
// hand-over to the character attribute table; and the flow without a
// player, with an empty variable name and without a key.
#include "NpcAttributeFixture.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include "actors/actions/NPCActionKind.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "platform/routing/RoutingState.h"
#include "script/queries/PlayerStateQuery.h"
#include "script/queries/StateQueries.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace GetPlayerStateTest {
namespace {

using ScriptQueryTest::highTimer;

// A place counts as used when its level is above 0; slotList passes level 0 for the one place that
// must not count.
MagicSlot usableSlot(const std::string& file, std::int32_t level)
{
    MagicSlot slot;
    slot.IniFile = file;
    slot.magic = std::make_shared<Magic>();
    slot.Level = level;
    return slot;
}

// A list of `size` places whose first `used` places hold a usable magic;
// one more place holds a magic of level 0, which does not count.
MagicSlotList slotList(std::size_t size, std::size_t used, const std::string& prefix)
{
    // The size must be greater than `used`, because the place at index `used` is written as well.
    // The remaining places stay default-made.
    MagicSlotList list(size);
    // Levels run from 1 to 10 and start over (index 2 gets 3, index 10 gets 1), so none of these
    // places falls to the uncounted level 0.
    for (std::size_t i = 0; i < used; ++i)
        list[i] = usableSlot(prefix + std::to_string(i) + ".ini", static_cast<std::int32_t>(i % 10) + 1);
    // This place has a file and a magic just like the others. A count that looked at either
    // instead of the level would be one too high, 3 instead of 2 for the replacement list.
    list[used] = usableSlot(prefix + "unlearnt.ini", 0);
    return list;
}

// The player (hero) of the attribute world, every value of its own.
class GetPlayerStateCommandTest : public ScriptQueryTest::NpcAttributeWorldTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, since hero, aster and brin are used right after it.
        NpcAttributeWorldTest::SetUp();
        hero->Level = 15;
        // The chance is rounded to the nearest integer, so 12.5 is answered as 13; a case further
        // down shows 12.4 giving 12.
        hero->attributePoints.critChanceBonus = 11.0f;  // 15 x 0.1 + 11 = 12.5
        hero->attributePoints.critDamageBonus = 29;     // 15 + 29
        hero->effective.Attack = 55;
        hero->effective.Defend = 80;
        hero->effective.Evade = 91;
        // The weakening magic lowers attack and defend when they are read: 55 x (100 - 30) / 100 =
        // 38.5 is answered as 38, and 80 x (100 - 25) / 100 as 60. The evade stays at 91.
        hero->weakMagic = std::make_shared<Magic>();
        hero->weakMagic->WeakAttackPercent = 30;
        hero->weakMagic->WeakDefendPercent = 25;
        hero->Life = 101;
        hero->Thew = 102;
        hero->Mana = 103;
        hero->Rage = 104;
        hero->RageMax = 105;
        // Allowed and forbidden alternate over these flags, so a key that reads its neighbour's
        // flag gets the wrong answer.
        hero->CanRun = false;
        hero->CanJump = true;
        hero->CanFight = false;
        hero->CanUseMana = true;
        // The timer is wider than a script variable. Only its low part, 106, is answered; the 3
        // sits in the high part and is dropped.
        hero->specialStateRemaining = highTimer(3, 106);
        hero->specialStateEndsOnAction = true;
        hero->WalkIsRun = 107;
        hero->fighting = true;
        hero->forcedMove.forcedMoveActive = true;
        // The player's own table has no row for Exp or AI_TYPE; they are here for the test of keys
        // handed on to the attribute table.
        hero->Exp = 112;
        hero->AI_TYPE = 113;

        // The controlled character (aster, Kind 1, Relation 3) on a tile
        // of its own.
        aster->tileX = 114;
        aster->tileY = 115;
        // The camera follows brin while the player controls aster, which keeps the camera keys and
        // the controlled-character keys apart.
        world->game().camera()->followTarget = brin;

        MagicManager& magics = *world->game().magicManager();
        // While a replacement is active, the list in use is in activeSlots and the player's own
        // list is stashed. Their lengths of 2 and 3 differ so that "currentmagiclistcount" and
        // "primarymagiclistcount" cannot be swapped unnoticed.
        magics.activeSlots = slotList(8, 2, "swap");
        magics.stashedPrimarySlots = slotList(8, 3, "own");
        magics.replacementActive = true;

        // The reference is to the game's own record, so these writes are what the sound keys read.
        // The offsets are thousandths, with -110500 standing for -110.5, and the stored answers
        // are not scaled back.
        GameManager::ScriptSoundRecord& sound = world->game().lastScriptSound();
        sound.positioned = 1;
        sound.sourceType = 2;
        sound.tileX = 108;
        sound.tileY = 109;
        sound.offsetXThousandths = -110500;
        sound.offsetYThousandths = 111250;
    }

    VariableList& variables() { return *world->game().variableList(); }
    // GetPlayerState(key, "v") from Lua; the chunk must succeed.
    std::int32_t state(std::string_view key)
    {
        // Keeps an answer of 0 apart from a call that stored nothing.
        variables().setInt("v", -777);
        const std::string chunk = "getplayerstate('" + std::string(key) + "', 'v')";
        EXPECT_EQ(world->run(chunk).status, 0) << chunk;
        return variables().getInt("v");
    }
    // GetPlayerStat(key) from Lua: what it returned.
    std::int64_t stat(std::string_view key)
    {
        // GetPlayerStat hands its answer back as a Lua result, so the chunk puts it in the global
        // r for the test to read. If r holds no integer, -777 is answered and matches no case.
        const std::string chunk = "r = getplayerstat('" + std::string(key) + "')";
        EXPECT_EQ(world->run(chunk).status, 0) << chunk;
        return world->globalInteger("r").value_or(-777);
    }
};

// The table below serves twice: its values are the expected answers, and its keys, in order, are
// the expected key list. A new row in the query's table needs a row here at the same place.
struct KeyCase {
    const char* key;
    std::int32_t value;
};

// Every key of the player's own table, in table order.
constexpr KeyCase kEveryKey[] = {
    {"maploaded", 1},
    {"ismaploaded", 1},
    {"mapdatatilerows", 80},
    {"level", 15},
    {"attack", 38},  // 55 x 70 / 100 = 38.5
    {"defend", 60},  // 80 x 75 / 100
    {"evade", 91},
    {"life", 101},
    {"thew", 102},
    {"mana", 103},
    {"rage", 104},
    {"ragemax", 105},
    {"critchance", 13},
    {"realcritchance", 13},
    {"critdamage", 44},
    {"realcritdamage", 44},
    {"isrundisabled", 1},
    {"isjumpdisabled", 0},
    {"isfightdisabled", 1},
    {"canrun", 0},
    {"canjump", 1},
    {"canfight", 0},
    {"canusemana", 1},
    {"isinvisiblebymagic", 1},
    {"invisiblemilliseconds", 106},
    {"isvisiblewhenattack", 1},
    {"walkisrun", 107},
    {"isfighting", 1},
    {"fightstate", 1},
    {"iscontrollingcharacter", 1},
    {"hascontrolledcharacter", 1},
    {"controledmagicsprite", 1},
    {"controlledmagicsprite", 1},
    {"hascontrolledmagicsprite", 1},
    {"camerafollownpc", 1},
    {"camerahasfollownpc", 1},
    {"hascamerafollownpc", 1},
    {"camerafollowtarget", 1},
    {"controlledtargetkind", 1},
    {"controlledtargetrelation", 3},
    {"controlledtargetrawrelation", 3},
    {"controlledtargetruntimerelation", 3},
    {"controlledtargeteffectiverelation", 3},
    {"controlledtargetmapx", 114},
    {"controlledtargetx", 114},
    {"controlledtargetmapy", 115},
    {"controlledtargety", 115},
    {"controlledtargetlevel", 29},
    {"bodyfunctionwell", 1},
    {"isnormalstate", 1},
    {"movedbymagicsprite", 1},
    {"boundbymagicsprite", 1},
    {"sppedupbymagicsprite", 0},
    {"speedupbymagicsprite", 0},
    {"hasactivereplacemagiclist", 1},
    {"isinreplacemagiclist", 1},
    {"lastscriptsoundhasposition", 1},
    {"lastscriptsoundpositioned", 1},
    {"lastscriptsoundsourcetype", 2},
    {"lastscriptsoundmapx", 108},
    {"lastscriptsoundmapy", 109},
    {"lastscriptsoundoffsetx1000", -110500},
    {"lastscriptsoundoffsety1000", 111250},
    {"visiblemagiclistcount", 2},
    {"currentmagiclistcount", 2},
    {"primarymagiclistcount", 3},
};

TEST_F(GetPlayerStateCommandTest, EveryKeyOfThePlayerTable)
{
    // Both commands must agree on each key, one through the variable and the other through its
    // return value.
    for (const KeyCase& c : kEveryKey) {
        EXPECT_EQ(state(c.key), c.value) << c.key;
        EXPECT_EQ(stat(c.key), c.value) << c.key;
    }
}

TEST_F(GetPlayerStateCommandTest, TheTableHoldsExactlyTheseKeysMisspellingsIncluded)
{
    std::vector<std::string_view> expected;
    for (const KeyCase& c : kEveryKey)
        expected.emplace_back(c.key);
    // Vectors are compared, so the order of the rows counts as well as their names.
    EXPECT_EQ(playerStateKeys(), expected);
    // A key entered twice in both tables would still compare equal above; the set's smaller size
    // gives it away.
    const std::set<std::string_view> keys(expected.begin(), expected.end());
    EXPECT_EQ(keys.size(), expected.size()) << "a key occurs twice";
    // These spellings are written out once more, so that changing them in both tables at once
    // still fails here. Scripts pass them literally.
    for (const char* spelling : {"controledmagicsprite", "sppedupbymagicsprite"})
        EXPECT_TRUE(keys.contains(spelling)) << spelling;
}

TEST_F(GetPlayerStateCommandTest, StatesOfThePlayerAndTheWorld)
{
    using Change = std::function<void()>;
    // Each change is a function so that it runs late, on the objects that the loop's SetUp has
    // just made. Its capture reaches hero and aster through the fixture, so it finds the current
    // ones and not those that existed when the table was built.
    struct Case {
        const char* what;
        Change change;
        const char* key;
        std::int32_t value;
    };
    // The extremes make the weakening leave the 32-bit range. The largest attack times (100 +
    // 2147483648) percent is about 4.6e16, so the answer must be clamped and not wrapped.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Some answers worked out: at -50 percent, 55 x 150 / 100 = 82.5 is cut to 82. An invisible
    // time whose low half is 0xFFFFFFFA reads as -6, since 4294967290 - 4294967296 = -6. For a
    // controlled enemy the stored relation stays 1, while the runtime relation becomes 0. A follow
    // target that the world does not list counts as gone.
    const Case cases[] = {
        {"no weakening", [&] { hero->weakMagic.reset(); }, "attack", 55},
        {"no weakening", [&] { hero->weakMagic.reset(); }, "defend", 80},
        {"weakened by 100 %", [&] { hero->weakMagic->WeakAttackPercent = 100; }, "attack", 0},
        {"strengthened by a negative percent", [&] { hero->weakMagic->WeakAttackPercent = -50; }, "attack", 82},
        {"a huge attack under the lowest percent saturates",
         [&] {
             hero->effective.Attack = kMax;
             hero->weakMagic->WeakAttackPercent = kMin;
         },
         "attack", kMax},
        {"a huge defend under the highest percent saturates",
         [&] {
             // 100 - 2147483647 is a large negative percentage, so the product falls far below the
             // range and is held at the minimum.
             hero->effective.Defend = kMax;
             hero->weakMagic->WeakDefendPercent = kMax;
         },
         "defend", kMin},
        {"a negative attack truncates toward zero",
         [&] {
             // -55 x 70 / 100 = -38.5 is cut to -38; rounding down would give -39.
             hero->effective.Attack = -55;
         },
         "attack", -38},
        {"the evade is never weakened", [&] { hero->weakMagic->WeakAttackPercent = 90; }, "evade", 91},
        {"run allowed", [&] { hero->CanRun = true; }, "canrun", 1},
        {"run allowed", [&] { hero->CanRun = true; }, "isrundisabled", 0},
        {"jump forbidden", [&] { hero->CanJump = false; }, "canjump", 0},
        {"jump forbidden", [&] { hero->CanJump = false; }, "isjumpdisabled", 1},
        {"controls nobody", [&] { hero->controlledCharacter.reset(); }, "controlledtargetkind", 0},
        {"controls nobody", [&] { hero->controlledCharacter.reset(); }, "iscontrollingcharacter", 0},
        {"controls nobody", [&] { hero->controlledCharacter.reset(); }, "controlledtargetlevel", 0},
        {"controls nobody", [&] { hero->controlledCharacter.reset(); }, "controlledtargetmapx", 0},
        {"the control effect ended", [&] { controlEffect.reset(); }, "controlledtargetrelation", 0},
        {"controls a character of Kind 0", [&] { aster->Kind = 0; }, "controlledtargetkind", 0},
        {"controls an enemy", [&] { aster->Relation = 1; }, "controlledtargetrelation", 1},
        {"controls an enemy", [&] { aster->Relation = 1; }, "controlledtargetrawrelation", 1},
        {"controls an enemy", [&] { aster->Relation = 1; }, "controlledtargetruntimerelation", 0},
        {"controls an enemy", [&] { aster->Relation = 1; }, "controlledtargeteffectiverelation", 0},
        {"the followed character is gone",
         [&] { world->game().camera()->followTarget = std::make_shared<NPC>(); }, "camerafollownpc", 0},
        {"the camera follows the player", [&] { world->game().camera()->followTarget.reset(); }, "camerafollowtarget",
         0},
        {"poisoned", [&] { hero->poisoned = true; }, "bodyfunctionwell", 0},
        {"frozen", [&] { hero->frozen = true; }, "isnormalstate", 0},
        {"petrified", [&] { hero->petrified = true; }, "bodyfunctionwell", 0},
        {"immobilized", [&] { hero->immobilized = true; }, "bodyfunctionwell", 0},
        {"visible", [&] { hero->specialStateRemaining = 0; }, "isinvisiblebymagic", 0},
        {"an invisible time with the top bit of its low half set",
         [&] { hero->specialStateRemaining = highTimer(5, 0xFFFFFFFAu); }, "invisiblemilliseconds", -6},
        {"a critical chance of 12.4", [&] { hero->attributePoints.critChanceBonus = 10.9f; }, "critchance", 12},
        {"the own list back",
         [&] {
             // Puts the own list back in use. The stash is empty afterwards, so the expected 3 has
             // to be counted from the active list.
             MagicManager& magics = *world->game().magicManager();
             magics.activeSlots = magics.stashedPrimarySlots;
             magics.stashedPrimarySlots.clear();
             magics.replacementActive = false;
         },
         "primarymagiclistcount", 3},
        {"the own list back",
         [&] {
             // The same change again, this time to see the replacement flag itself answer 0.
             MagicManager& magics = *world->game().magicManager();
             magics.activeSlots = magics.stashedPrimarySlots;
             magics.stashedPrimarySlots.clear();
             magics.replacementActive = false;
         },
         "hasactivereplacemagiclist", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.key);
        // Each case on the fixture as set up.
        TearDown();
        // The fixture is torn down and rebuilt by hand, because changes such as a reset pointer
        // would leak into the next case. Each TearDown is followed by a SetUp, so the one that the
        // framework runs at the end still finds a complete fixture.
        SetUp();
        // Must follow SetUp, which would otherwise overwrite the change.
        c.change();
        EXPECT_EQ(state(c.key), c.value);
    }
}

TEST_F(GetPlayerStateCommandTest, RunAndRunDisabledAreAlwaysOpposite)
{
    // One flag drives both pairs. With answers of 0 or 1, a sum of 1 means that exactly one key of
    // the pair is set.
    for (const bool canRun : {false, true}) {
        hero->CanRun = canRun;
        EXPECT_EQ(state("canrun") + state("isrundisabled"), 1) << canRun;
        hero->CanJump = canRun;
        EXPECT_EQ(state("canjump") + state("isjumpdisabled"), 1) << canRun;
    }
}

TEST_F(GetPlayerStateCommandTest, ThePrimaryCountIsTheCurrentOneWithoutAReplacement)
{
    MagicManager& magics = *world->game().magicManager();
    // With the flag off and the stash empty, both counts can only come from the active list.
    magics.replacementActive = false;
    magics.stashedPrimarySlots.clear();
    for (const std::size_t used : {0u, 1u, 5u}) {
        // Even with no usable place the list is not empty: it has eight places, one of them with a
        // magic of level 0, and must still count 0.
        magics.activeSlots = slotList(8, used, "own");
        EXPECT_EQ(state("primarymagiclistcount"), static_cast<std::int32_t>(used));
        EXPECT_EQ(state("currentmagiclistcount"), static_cast<std::int32_t>(used));
    }
}

TEST_F(GetPlayerStateCommandTest, TileRowsFollowTheCommittedMap)
{
    Map& map = *world->game().map();
    // Frees the map's data but leaves the Map object, so the keys have to look at the data and not
    // at whether a map object exists.
    map.freeResource();
    EXPECT_EQ(state("mapdatatilerows"), 0) << "no map loaded yet";
    EXPECT_EQ(state("maploaded"), 0);
    // The new ground has 30 columns and 57 rows. As the two differ from each other and from the
    // fixture's 80 rows, the expected 57 shows that rows are counted and that the old size is not
    // remembered.
    ASSERT_TRUE(map.commitPreparedMap(TestSupport::GameWorld::openGround(30, 57), {}, {}));
    EXPECT_EQ(state("mapdatatilerows"), 57);
    EXPECT_EQ(state("maploaded"), 1);
}

TEST_F(GetPlayerStateCommandTest, OtherKeysGoToTheAttributeTable)
{
    EXPECT_EQ(state("exp"), 112);
    // Trimming and lower-casing hold for keys that the attribute table answers as well.
    EXPECT_EQ(state(" AI_Type "), 113);
    EXPECT_EQ(state("isplayer"), 1);
    // "isstanding" follows the action the player is in at the moment of the call, so changing the
    // action alone flips the answer.
    hero->actionKind = NPCActionKind::Stand;
    EXPECT_EQ(state("isstanding"), 1);
    hero->actionKind = NPCActionKind::Walk;
    EXPECT_EQ(state("isstanding"), 0);
    hero->forcedMove.forcedMoveActive = false;
    // This key has a row in the player's own table and is found there in mixed case; 0 follows
    // from the forced move just switched off.
    EXPECT_EQ(state("MovedByMagicSprite"), 0);
    EXPECT_EQ(state("no such key"), 0);
    EXPECT_EQ(state(""), 0);
    EXPECT_EQ(stat("no such key"), 0);
    EXPECT_EQ(variables().getInt(StateQueries::kPlayerStatVariable), 0);
}

TEST_F(GetPlayerStateCommandTest, KeysAreTrimmedAndLowerCased)
{
    // The doubled backslashes leave the escapes to Lua, which turns them into a real tab, carriage
    // return and newline. These are trimmed at the ends, while the space inside "le vel" stays and
    // makes the key unknown.
    EXPECT_EQ(state("  LeVeL\\t"), 15);
    EXPECT_EQ(state("\\r\\nCritChance "), 13);
    EXPECT_EQ(state("le vel"), 0);
}

TEST_F(GetPlayerStateCommandTest, GetPlayerStatLeavesItsAnswerInTheReservedVariable)
{
    EXPECT_EQ(stat("level"), 15);
    // The name is written out here instead of using the constant, so that renaming the reserved
    // variable is noticed.
    EXPECT_EQ(variables().getInt("__script_get_player_stat_result"), 15);
    EXPECT_EQ(stat("life"), 101);
    EXPECT_EQ(variables().getInt("__script_get_player_stat_result"), 101);
    // The answer is an integer, and extra arguments change nothing.
    ASSERT_EQ(world->run("r = getplayerstat('mana', 'ignored', 5)").status, 0);
    // Checks the type as well as the value, since a float equal to 103 would not be an integer
    // result.
    EXPECT_TRUE(world->isInteger("r"));
    EXPECT_EQ(world->globalInteger("r"), 103);
}

TEST_F(GetPlayerStateCommandTest, GetPlayerStatWithoutAKeyAnswersZeroAndWritesNothing)
{
    // Starts from an empty store, so that the empty snapshot below shows that the call without a
    // key wrote nothing at all.
    variables().dropStore();
    variables().ensureStore();
    ASSERT_EQ(world->run("r = getplayerstat()").status, 0);
    EXPECT_EQ(world->globalInteger("r"), 0);
    EXPECT_TRUE(variables().snapshot().empty());
    // A nil key is a key all the same: it reads as "".
    ASSERT_EQ(world->run("r = getplayerstat(nil)").status, 0);
    EXPECT_EQ(world->globalInteger("r"), 0);
    // What counts is whether an argument was passed, not its value: nil goes through the normal
    // path and leaves 0 in the reserved variable.
    EXPECT_TRUE(variables().has(StateQueries::kPlayerStatVariable));
}

TEST_F(GetPlayerStateCommandTest, GetPlayerStateNeedsBothArguments)
{
    // The store is emptied first, so any write by the two incomplete calls would show in the
    // snapshot.
    variables().dropStore();
    variables().ensureStore();
    for (const char* chunk : {"getplayerstate('level')", "getplayerstate()"})
        ASSERT_EQ(world->run(chunk).status, 0) << chunk;
    EXPECT_TRUE(variables().snapshot().empty());
    // The variable name is used as it stands.
    ASSERT_EQ(world->run("getplayerstate('level', ' V ')").status, 0);
    // The variable name is neither trimmed nor lower-cased, unlike the key.
    EXPECT_EQ(variables().getInt(" V "), 15);
    EXPECT_FALSE(variables().has("v"));
}

// The save folder of a temporary collection, for the variable file.
class ScopedSaveFolder {
public:
    // The members are built before this body runs, so saved_ is taken before the roots are moved.
    // The pack folder is created first, and then the roots are pointed at it.
    ScopedSaveFolder()
    {
        std::filesystem::create_directories(dir_.path() / "assets/pack");
        File::setCollectionRoot((dir_.path() / "assets").string() + "/");
        File::setActivePackRoot((dir_.path() / "assets/pack").string() + "/");
        File::setSaveNamespace("test");
    }
    ~ScopedSaveFolder()
    {
        // Runs before dir_ is destroyed, so the routing no longer points at the temporary folder
        // when that goes.
        saved_.restore();
    }

private:
    TestSupport::TempDir dir_;
    SavedRouting saved_;
};

TEST_F(GetPlayerStateCommandTest, AnEmptyVariableNameIsStoredAndSaved)
{
    // Has to live through both save() and load(), since both depend on the routing that it sets.
    ScopedSaveFolder folder;
    // An empty name is a real variable for this command, whereas GetMapState and GetObjState store
    // nothing in that case.
    ASSERT_EQ(world->run("getplayerstate('level', '')").status, 0);
    ASSERT_TRUE(variables().has(""));
    EXPECT_EQ(variables().getInt(""), 15);

    ASSERT_TRUE(variables().save());
    // A second list that starts without the value can only get it from the file, so this shows
    // that the empty name survives writing and reading.
    VariableList loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_TRUE(loaded.has(""));
    EXPECT_EQ(loaded.getInt(""), 15);
}

// A world without a player: every key stores 0.
class GetPlayerStateWithoutPlayerTest : public TestSupport::ScriptWorldTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // The plain script world is the base here because the SetUp of the player fixture writes
        // through hero and could not run without a player.
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.player = [] { return std::shared_ptr<Player>(); };
        };
        return options;
    }
};

TEST_F(GetPlayerStateWithoutPlayerTest, EveryKeyStoresZero)
{
    ASSERT_EQ(world->game().player(), nullptr);
    VariableList& variables = *world->game().variableList();
    // The sound record belongs to the game and not to the player. A 5 for "lastscriptsoundmapx"
    // would mean that the key was answered before checking for a player.
    world->game().lastScriptSound().tileX = 5;
    // The whole own table is asked, plus two keys of the attribute table and one unknown key, so
    // both ways of finding an answer are covered.
    std::vector<std::string_view> keys = playerStateKeys();
    keys.insert(keys.end(), {"exp", "isstanding", "no such key"});
    for (const std::string_view key : keys) {
        SCOPED_TRACE(key);
        variables.setInt("v", -777);
        const std::string k(key);
        // One chunk runs both commands, the first checked through v and the second through r.
        ASSERT_EQ(world->run("getplayerstate('" + k + "', 'v') r = getplayerstat('" + k + "')").status, 0);
        EXPECT_EQ(variables.getInt("v"), 0);
        EXPECT_TRUE(variables.has("v"));
        EXPECT_EQ(world->globalInteger("r"), 0);
    }
    ASSERT_EQ(world->run("getplayerstate('level', '')").status, 0);
    // The empty variable name is stored without a player too.
    EXPECT_TRUE(variables.has(""));
}

}  // namespace
}  // namespace GetPlayerStateTest
