// The motion and combat keys of the character attribute table, asked the
// way scripts ask them: through getnpcstate on the Lua test world.
#include "NpcAttributeFixture.h"

#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/records/NPCActionResource.h"
#include "script/queries/NpcAttributeRow.h"
#include "world/map/Map.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks what the character attribute keys answer about position, steps, actions, combat targets,
// knock-back and forced moves. The fixture puts one character, the mover, on tile (12, 20) of the
// Lua test world. A test writes the mover's fields directly and reads a key back through ask,
// which runs getnpcstate as a script and fetches the variable it stored. The answers follow the
// fields as they stand at that moment, so the order of writes and asks inside a test matters. Path
// and attack-choice answers are also compared with the character's own planning methods. One test
// does without the fixture and asks a bare character while no game manager exists.
class NpcMotionQueryTest : public ScriptQueryTest::NpcAttributeWorldTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next lines already reach through the inherited
        // world.
        NpcAttributeWorldTest::SetUp();
        TestSupport::GameWorld& w = world->world;
        mover = w.addNamedNpc("Mover", 1, 1, TileCoord{12, 20});
        mover->Life = 100;
        // Kind 0 is the standing action, so a test that needs a walking mover has to set the kind
        // itself.
        mover->actionKind = 0;
    }

    // getnpcstate(name, key, 'v') as a script runs it; the stored value.
    std::int32_t ask(const std::string& name, const std::string& key)
    {
        VariableList& variables = *world->game().variableList();
        // The marker is written before every run. A command that stores nothing leaves -777
        // behind, which tells an unanswered key apart from one that answers 0.
        variables.setInt("v", -777);
        // A failed run is reported with its key but does not stop the test; the caller then gets
        // whatever the variable holds, normally the marker.
        EXPECT_EQ(world->run("getnpcstate('" + name + "', '" + key + "', 'v')").status, 0) << key;
        return variables.getInt("v");
    }

    // Builds an image with four frames per direction: 8 directions give 32 frames. With 0
    // directions the frame count still uses one direction, giving 4 frames, while the directions
    // field keeps the 0 so that a test can ask how a key treats it.
    static IMPImagePtr sprite(std::int32_t directions)
    {
        auto image = std::make_shared<IMPImage>();
        image->directions = directions;
        image->interval = 50;
        image->frames.resize(static_cast<std::size_t>(std::max(1, directions)) * 4);
        return image;
    }

    // Makes a magic that counts as loaded without reading any file; the name is merely stored.
    // Each level gets MoveKind 1, so the result does not depend on which level the attack choice
    // looks at.
    static std::shared_ptr<Magic> loadedMagic(const std::string& name)
    {
        auto magic = std::make_shared<Magic>();
        magic->fileName = name;
        magic->loaded = true;
        for (MagicLevelData& level : magic->levels)
            level.MoveKind = 1;
        return magic;
    }

    // A shared owner held by the fixture, so the tests can change the character's fields between
    // asks.
    std::shared_ptr<NPC> mover;
};

// Pins the key list in both directions: a key added to the tables but not here fails, and so does
// a key listed here that the tables lack. Adding or removing a key means changing the list and its
// count together.
TEST_F(NpcMotionQueryTest, TheMotionKeysAreExactlyTheListedOnes)
{
    const std::set<std::string> listed = {
        // Position, destination and path
        "mapx", "mapy", "destinationmapposx", "destinationmapposy", "currentfixedposindex", "offx", "offsetx", "offy",
        "offsety", "hasnonzerooffset", "hasdestination", "destinationmovepositioninworld",
        "destinationmovetileposition", "destinationattacktileposition", "destinationattackpositioninworld",
        "destinationpathtype", "destinationtemporarydisablerestrict", "destinationusestemporarydisablerestrict",
        "destinationpathsearchmaxtry", "destinationpathtypemaxtry", "destinationblockedbycharacter",
        "destinationblockedbynpc", "destinationpathlength", "destinationfirststepcanwalk", "steplistlength",
        "pathlength", "path", "steptargetx", "steptargety", "stepstate", "isstepin", "isstepout",
        "stepoccupiedtilecount", "stepoccupiedcount", "isinstepmove", "issmoothstepmoving",
        "stepelapsedmilliseconds", "stepelapsed", "steplastmilliseconds", "steplasttime", "stepprogresspermille",
        "pathtype", "resolvedpathtype", "pathsearchmaxtry", "pathtypemaxtry", "usesimplepath", "issimplepathtype",
        "usepathfinder", "usespathfinder", "isusingpathfinder", "hasfixedpath", "fixedpathcount",
        "fixedpathtilepositioncount", "currpos", "actionpathtilepositioncount", "randwalkpathlength",
        "randwalkcandidatecount", "ensurerandwalkpathlength", "ensurerandwalkcandidatecount",
        // Actions
        "currentaction", "nowaction", "isfighting", "isinfighting", "fightstate", "isstanding", "iswalking",
        "isrunning", "issitting", "isattacking", "ismagicing", "isjumping", "ishurting", "ishide", "ishiding",
        "isindeathing", "isdeath", "isdeathinvoked", "isdeathscriptend", "isdoingspecialaction", "isinspecialaction",
        "canwalkaction", "canfightstandaction", "canfightwalkaction", "canfightrunaction", "canfightjumpaction",
        "canmovedircount", "canmovedirectioncount", "canattackdircount", "canattackdirectioncount",
        "canusemagicdircount", "canusemagicdirectioncount", "canjumpdircount", "canjumpdirectioncount",
        // Combat target and attack options
        "attackoptioncount", "npcmagicloaded", "npcmagic2loaded", "haslastusedattackoption", "haspreparedattackmagic",
        "attackadditionaleffect", "equipmentattackadditionaleffect", "additionaleffect", "hascurrentcombattarget",
        "followtarget", "isfollowtargetfound", "hasfollowtarget", "currentcombattargetmapx", "followtargetmapx",
        "followtargetx", "currentcombattargetmapy", "followtargetmapy", "followtargety", "currentcombattargetisplayer",
        "followtargetisplayer", "currentcombattargetkind", "followtargetkind", "currentcombattargetrelation",
        "followtargetrelation", "canhitcurrentcombattarget", "readyattackoptionavailable", "haslastcombattarget",
        "lastcombattargetmapx", "lastcombattargetmapy", "lastcombattargetisplayer",
        // Knock-back
        "isbouncing", "bouncedvelocity", "bouncevelocity", "bounceddirection", "hasbounceddirection",
        "bouncedirectionxpermille", "bouncedirectionypermille", "bouncecollisionhurt", "lastbounceblockedbycharacter",
        "lastbounceblockedbynpc", "bouncelastblockedbycharacter", "lastbounceblockedx", "lastbounceblockedmapx",
        "lastbounceblockedy", "lastbounceblockedmapy", "lastbounceendx", "lastbounceendmapx", "lastbounceendy",
        "lastbounceendmapy",
        // Forced move by a magic
        "ismagicforcedmoving", "isforcedmoving", "movedbymagicsprite", "boundbymagicsprite", "movedbymagicspriteoffset",
        "magicforcedmovedestinationx", "forcedmovedestinationx", "magicforcedmovedestinationy",
        "forcedmovedestinationy", "magicforcedmovespeed", "forcedmovespeed", "magicforcedmoveendhurt",
        "forcedmoveendhurt", "magicforcedmovetouchhurt", "forcedmovetouchhurt", "magicforcedmovetouchdistance",
        "forcedmovetouchdistance", "magicforcedmovehastouchdirection", "forcedmovehastouchdirection",
        "magicforcedmovetouchdirectionx", "forcedmovetouchdirectionx", "magicforcedmovetouchdirectiony",
        "forcedmovetouchdirectiony", "magicforcedmovehasendmagic", "forcedmovehasendmagic",
        "magicforcedmoveblockcharactersonpath", "forcedmoveblockcharactersonpath", "magicforcedmoveusesbezier",
        "forcedmoveusesbezier", "magicforcedmoveprogresspermille", "forcedmoveprogresspermille",
        "magicforcedmovebezieroffsetx", "forcedmovebezieroffsetx", "magicforcedmovebezieroffsety",
        "forcedmovebezieroffsety", "magicforcedmovebezieroffsetlength", "forcedmovebezieroffsetlength",
        "lastmagicforcedmoveblockedbycharacter", "lastmagicforcedmoveblockedbynpc",
        "magicforcedmovelastblockedbycharacter", "lastmagicforcedmoveblockedx", "lastmagicforcedmoveblockedmapx",
        "lastmagicforcedmoveblockedy", "lastmagicforcedmoveblockedmapy", "lastmagicforcedmoveendx",
        "lastmagicforcedmoveendmapx", "lastmagicforcedmoveendy", "lastmagicforcedmoveendmapy",
        "lastmagicforcedmovetouchtargetcount", "lastforcedmovetouchtargetcount", "lastmagicforcedmovetouchhurtcount",
        "lastforcedmovetouchhurtcount",
    };
    // The set silently swallows a key typed twice, so the count is what reveals a duplicate or a
    // dropped entry in the list itself.
    EXPECT_EQ(listed.size(), 194u);
    std::set<std::string> code;
    // Counts every table row, while the set keeps one copy per key. The two numbers agree only if
    // no key repeats, within one group or across both.
    std::size_t rows = 0;
    for (const auto group : {positionAndActionAttributeRows(), combatAndForcedMoveAttributeRows()}) {
        for (const NpcAttributeRow& row : group) {
            code.insert(std::string(row.key));
            ++rows;
        }
    }
    EXPECT_EQ(rows, code.size()) << "a key occurs twice";
    EXPECT_EQ(code, listed);
    // Every key answers through the script command.
    for (const std::string& key : listed)
        EXPECT_NE(ask("Mover", key), -777) << key;
}

// Covers both signs, because rounding by adding a half and taking the floor would turn -2.5 into
// -2 instead of the expected -3.
TEST_F(NpcMotionQueryTest, OffsetsRoundHalvesAwayAndCountFromHalfAPixel)
{
    struct Case {
        float x, y;
        std::int32_t offx, offy, nonZero;
    };
    // The pair 0.49 and 0.5 marks the border: 0.49 rounds to 0 and does not count as an offset,
    // while 0.5 rounds to 1 and does. One axis is enough for hasnonzerooffset, as the last two
    // cases show with the other axis at 0.
    const Case cases[] = {
        {2.5f, -2.5f, 3, -3, 1},
        {0.49f, 0.49f, 0, 0, 0},
        {0.5f, 0.0f, 1, 0, 1},
        {0.0f, -0.5f, 0, -1, 1},
    };
    for (const Case& c : cases) {
        mover->offsetX = c.x;
        mover->offsetY = c.y;
        EXPECT_EQ(ask("Mover", "offx"), c.offx) << c.x;
        // The y axis is asked through the long spelling and the x axis through the short one, so
        // both forms of the name are exercised.
        EXPECT_EQ(ask("Mover", "offsety"), c.offy) << c.y;
        EXPECT_EQ(ask("Mover", "hasnonzerooffset"), c.nonZero) << c.x << "," << c.y;
    }
}

TEST_F(NpcMotionQueryTest, AnEmptyPathTargetsTheOwnTile)
{
    EXPECT_EQ(ask("Mover", "steptargetx"), 12);
    EXPECT_EQ(ask("Mover", "steptargety"), 20);
    EXPECT_EQ(ask("Mover", "steplistlength"), 0);
    // The step target is the front of the path, the next tile to enter, and not its end: (13, 21)
    // is expected, not (13, 22).
    mover->path = {TileCoord{13, 21}, TileCoord{13, 22}};
    EXPECT_EQ(ask("Mover", "steptargetx"), 13);
    EXPECT_EQ(ask("Mover", "steptargety"), 21);
    EXPECT_EQ(ask("Mover", "pathlength"), 2);
}

// Checks how kind, relation and PathFinder select a path type and how that type fixes the search
// budget, then how the destination keys differ from the mover's own path keys.
TEST_F(NpcMotionQueryTest, SearchBudgetsFollowThePathType)
{
    struct Case {
        std::int32_t kind, relation, pathFinder, pathType, budget;
    };
    // Kinds 1/1 with PathFinder 0 give type 0; 3 and 6 type 2; 0 and 5
    // type 3; 7 type 4.
    const Case cases[] = {
        {1, 1, 0, 0, 10}, {3, 0, 0, 2, 100}, {0, 0, 0, 3, 500}, {7, 0, 0, 4, 100}, {0, 0, 1, 2, 100},
    };
    // All three inputs are written on each pass because the mover carries its fields over from the
    // case before. The last case repeats kind 0 and relation 0 but sets PathFinder to 1, which
    // changes type 3 with budget 500 into type 2 with budget 100.
    for (const Case& c : cases) {
        mover->Kind = c.kind;
        mover->Relation = c.relation;
        mover->PathFinder = c.pathFinder;
        EXPECT_EQ(ask("Mover", "pathtype"), c.pathType) << c.kind;
        EXPECT_EQ(ask("Mover", "pathsearchmaxtry"), c.budget) << c.kind;
        EXPECT_EQ(ask("Mover", "usesimplepath"), 0) << c.kind;
    }
    // No destination is set yet, so the destination budget is 0 even though the mover's own budget
    // is 100 after the last case. The destination path type already answers 5.
    EXPECT_EQ(ask("Mover", "destinationpathsearchmaxtry"), 0);
    EXPECT_EQ(ask("Mover", "destinationpathtype"), 5);
    mover->DestinationMapPosX = 12;
    mover->DestinationMapPosY = 26;
    // With a destination the budget becomes -1, not the 100 of the mover's own path type, and the
    // temporary lifting of the restriction is reported as well.
    EXPECT_EQ(ask("Mover", "destinationpathsearchmaxtry"), -1);
    EXPECT_EQ(ask("Mover", "destinationpathtypemaxtry"), -1);
    EXPECT_EQ(ask("Mover", "destinationtemporarydisablerestrict"), 1);
}

TEST_F(NpcMotionQueryTest, TheDestinationPathIsSearchedAfreshAndKeptNowhere)
{
    // Gives the mover walk and run sprites with eight directions. Without a movement sprite its
    // count of movement directions is 0.
    for (const std::size_t index : {ActionResourceIndex::Walk, ActionResourceIndex::Run})
        mover->actionResources[index].image = sprite(8);
    EXPECT_EQ(ask("Mover", "destinationpathlength"), 0) << "no destination";
    EXPECT_EQ(ask("Mover", "destinationfirststepcanwalk"), 0);
    mover->DestinationMapPosX = 12;
    mover->DestinationMapPosY = 26;
    // The expected path comes from the character's own planner with the destination path type, so
    // the test does not hard-code a length that depends on the map.
    const std::deque<TileCoord> expected =
        mover->planPathFromHere(TileCoord{12, 26}, mover->destinationPathType(), true);
    // Has to stop the test here, since the front of this path is read further down and an empty
    // deque has no front.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ask("Mover", "destinationpathlength"), static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(ask("Mover", "destinationfirststepcanwalk"), 1);
    EXPECT_TRUE(mover->path.empty()) << "the search keeps nothing";

    // A wall on the first tile: the search goes round it, and the answers
    // follow the path the search now finds.
    const TileCoord first = expected.front();
    // Tiles are indexed by row first, then column, so y comes before x. The assertion below
    // confirms that this barrier value really blocks the tile.
    world->world.map->mapData()->tiles[static_cast<std::size_t>(first.y)][static_cast<std::size_t>(first.x)].barrier =
        0x80;
    ASSERT_FALSE(world->world.map->isWalkable(first));
    // Planned again because the earlier result still leads through the tile that has just become a
    // wall.
    const std::deque<TileCoord> around =
        mover->planPathFromHere(TileCoord{12, 26}, mover->destinationPathType(), true);
    EXPECT_EQ(ask("Mover", "destinationpathlength"), static_cast<std::int32_t>(around.size()));
    // The wall may leave no path at all, so emptiness is tested before the front is read. In that
    // case both keys are expected to answer 0.
    const bool firstOpen = !around.empty() && world->world.map->isWalkable(around.front());
    EXPECT_EQ(ask("Mover", "destinationfirststepcanwalk"), firstOpen ? 1 : 0);
}

// The search accepts its target tile even when it is a wall, so a
// destination next to the character on a wall is a one-step path whose
// first step is itself blocked, unless the character's own step holds it.
TEST_F(NpcMotionQueryTest, ABlockedFirstStepCountsOnlyWhenTheStepHoldsIt)
{
    for (const std::size_t index : {ActionResourceIndex::Walk, ActionResourceIndex::Run})
        mover->actionResources[index].image = sprite(8);
    mover->DestinationMapPosX = 12;
    mover->DestinationMapPosY = 26;
    // The first tile of a real path serves as the wall, which guarantees a tile one step from the
    // mover without working out neighbours by hand.
    const std::deque<TileCoord> toward = mover->planPathFromHere(TileCoord{12, 26}, mover->destinationPathType(), true);
    ASSERT_FALSE(toward.empty());
    const TileCoord wall = toward.front();
    world->world.map->mapData()->tiles[static_cast<std::size_t>(wall.y)][static_cast<std::size_t>(wall.x)].barrier =
        0x80;
    ASSERT_FALSE(world->world.map->isWalkable(wall));
    // The destination moves onto the wall itself only after the tile was found, because the first
    // plan needed the distant destination.
    mover->DestinationMapPosX = wall.x;
    mover->DestinationMapPosY = wall.y;
    const std::deque<TileCoord> onto = mover->planPathFromHere(wall, mover->destinationPathType(), true);
    // Everything below relies on the path being exactly this one blocked tile, so the test stops
    // if the planner returns anything else.
    ASSERT_EQ(onto, std::deque<TileCoord>{wall});
    EXPECT_EQ(ask("Mover", "destinationpathlength"), 1);
    EXPECT_EQ(ask("Mover", "destinationfirststepcanwalk"), 0);

    // The tile the interrupted step still reserves is the character's own.
    mover->interruptedMoveActive = true;
    // The reservation is described by three fields together: the active flag, the has-tile flag
    // and the tile. With them set, stepoccupiedtilecount reports one held tile, and the same wall
    // now passes as a first step.
    mover->interruptedHasReservedTile = true;
    mover->interruptedReservedTile = wall;
    EXPECT_EQ(ask("Mover", "stepoccupiedtilecount"), 1);
    EXPECT_EQ(ask("Mover", "destinationfirststepcanwalk"), 1);
    // A tile is still reserved, but five columns away. This shows that the exception compares
    // tiles and does not merely ask whether some reservation exists.
    mover->interruptedReservedTile = TileCoord{wall.x + 5, wall.y};
    EXPECT_EQ(ask("Mover", "destinationfirststepcanwalk"), 0) << "another reserved tile";
    mover->interruptedMoveActive = false;
    mover->interruptedHasReservedTile = false;
}

TEST_F(NpcMotionQueryTest, CanHitALiveTargetWithinReach)
{
    // The target stands four rows below the mover, far enough that a reach of 1 fails and near
    // enough that a reach of 6 succeeds.
    auto foe = world->world.addNamedNpc("Foe", 1, 0, TileCoord{12, 24});
    mover->currentCombatTarget = foe;
    // Without attack options the attack radius decides.
    mover->AttackRadius = 10;
    EXPECT_EQ(ask("Mover", "canhitcurrentcombattarget"), 1);
    mover->AttackRadius = 0;
    EXPECT_EQ(ask("Mover", "canhitcurrentcombattarget"), 0);
    // With options, the attack choice: one that reaches and one that does not.
    mover->AttackLevel = 1;
    // Builds an option that differs only in its reach. The distance is written together with
    // distanceGiven, which marks it as set on the option.
    auto option = [](std::int32_t reach) {
        AttackOption made;
        made.magic = loadedMagic("reach.ini");
        made.distance = reach;
        made.distanceGiven = true;
        made.moveKind = 1;
        made.notSelfCast = true;
        return made;
    };
    // AttackRadius is still 0 from the check above, so a yes here must come from the option and
    // not from the radius.
    mover->attackOptions = {option(6)};
    EXPECT_EQ(ask("Mover", "canhitcurrentcombattarget"), 1);
    mover->attackOptions = {option(1)};
    EXPECT_EQ(ask("Mover", "canhitcurrentcombattarget"), 0);
    mover->attackOptions.clear();
}

// The knock-back, forced-move and target records with a value of their own
// in every field: each key must read its own field.
TEST_F(NpcMotionQueryTest, RecordKeysReadTheirOwnFields)
{
    // Values are kept distinct where the type allows it, so a key wired to a neighbouring field
    // gives a visibly wrong number. Flags can hold only 0 or 1 and are therefore a weaker check.
    NPC& m = *mover;
    // Rounds to 7 in the velocity keys; a truncating conversion would give 6.
    m.knockBack.bounceDistance = 6.6f;
    m.knockBack.bounceDirection = {0.25f, -0.75f};
    m.knockBack.bounceHurt = 31;
    m.knockBack.lastBounceBlockedByCharacter = true;
    m.knockBack.lastBounceBlockedTile = {32, 33};
    m.knockBack.lastBounceEndTile = {34, 35};
    // A reference into the mover's record, so each write below reaches the mover itself.
    ForcedMoveRecord& f = m.forcedMove;
    f.forcedMoveActive = true;
    f.forcedMoveDestination = {41, 42};
    f.forcedMoveSpeed = 43.4f;
    f.forcedMoveEndHurt = 44;
    f.forcedMoveTouchHurt = 45;
    f.forcedMoveTouchDistance = 46;
    f.forcedMoveHasTouchDirection = true;
    // The halves round away from zero here as well: 47.5 is expected as 48 and -48.5 as -49.
    f.forcedMoveTouchDirection = {47.5f, -48.5f};
    f.forcedMoveBlocksOnCharacters = true;
    // Progress 1 over length 8 gives 1000 * 1 / 8 = 125 per mille.
    f.forcedMoveLength = 8.0f;
    f.forcedMoveProgress = 1.0f;
    // The two parts are chosen as a 6-8-10 triangle, so the length key has the whole number 10 as
    // its answer. A non-zero offset also goes with the bezier keys answering 1.
    f.forcedMoveDisplayOffset = {6.0f, 8.0f};
    // The order is the blocked flag, the blocked tile, the end tile, the number of targets touched
    // and the number hurt. The last two are both counts, so swapping 55 and 56 would compile and
    // show up only in the rows below.
    m.forcedMoveResults = {true, TileCoord{51, 52}, TileCoord{53, 54}, 55, 56};
    m.attackOptions.resize(3);
    m.flyIniMagic = loadedMagic("fly.ini");
    // This magic exists but is not loaded, so npcmagic2loaded has to answer 0. A check for a
    // non-null pointer alone would give 1.
    m.flyIni2Magic = std::make_shared<Magic>();
    m.hasLastUsedAttackOption = true;
    m.handWeaponEffectType = 57;
    // Current and last target are different characters on different tiles, (5, 5) and (6, 8), so
    // the two families of target keys cannot stand in for each other unnoticed.
    m.currentCombatTarget = aster;
    m.lastCombatTarget = brin;
    m.fighting = true;
    // State 1 is reported as stepping out: isstepout answers 1 and isstepin 0.
    m.stepState = 1;
    m.fixedPosPoints = {TileCoord{1, 1}, TileCoord{2, 2}, TileCoord{3, 3}};
    m.CurrentFixedPosIndex = 2;

    struct Row {
        const char* key;
        std::int32_t expected;
    };
    // Alternative names for one value sit side by side, and each is asked separately. The zero
    // rows matter too: no end magic and no prepared attack magic were set above, so those keys
    // must not pick up a neighbour's value.
    const Row rows[] = {
        {"isbouncing", 1}, {"bouncedvelocity", 7}, {"bouncevelocity", 7}, {"bounceddirection", 1},
        {"hasbounceddirection", 1}, {"bouncedirectionxpermille", 250}, {"bouncedirectionypermille", -750},
        {"bouncecollisionhurt", 31}, {"lastbounceblockedbycharacter", 1}, {"lastbounceblockedbynpc", 1},
        {"bouncelastblockedbycharacter", 1}, {"lastbounceblockedx", 32}, {"lastbounceblockedmapx", 32},
        {"lastbounceblockedy", 33}, {"lastbounceblockedmapy", 33}, {"lastbounceendx", 34}, {"lastbounceendmapx", 34},
        {"lastbounceendy", 35}, {"lastbounceendmapy", 35},
        {"ismagicforcedmoving", 1}, {"isforcedmoving", 1}, {"movedbymagicsprite", 1}, {"boundbymagicsprite", 1},
        {"movedbymagicspriteoffset", 1}, {"magicforcedmovedestinationx", 41}, {"forcedmovedestinationx", 41},
        {"magicforcedmovedestinationy", 42}, {"forcedmovedestinationy", 42}, {"magicforcedmovespeed", 43},
        {"forcedmovespeed", 43}, {"magicforcedmoveendhurt", 44}, {"forcedmoveendhurt", 44},
        {"magicforcedmovetouchhurt", 45}, {"forcedmovetouchhurt", 45}, {"magicforcedmovetouchdistance", 46},
        {"forcedmovetouchdistance", 46}, {"magicforcedmovehastouchdirection", 1}, {"forcedmovehastouchdirection", 1},
        {"magicforcedmovetouchdirectionx", 48}, {"forcedmovetouchdirectionx", 48},
        {"magicforcedmovetouchdirectiony", -49}, {"forcedmovetouchdirectiony", -49},
        {"magicforcedmovehasendmagic", 0}, {"forcedmovehasendmagic", 0}, {"magicforcedmoveblockcharactersonpath", 1},
        {"forcedmoveblockcharactersonpath", 1}, {"magicforcedmoveusesbezier", 1}, {"forcedmoveusesbezier", 1},
        {"magicforcedmoveprogresspermille", 125}, {"forcedmoveprogresspermille", 125},
        {"magicforcedmovebezieroffsetx", 6}, {"forcedmovebezieroffsetx", 6}, {"magicforcedmovebezieroffsety", 8},
        {"forcedmovebezieroffsety", 8}, {"magicforcedmovebezieroffsetlength", 10}, {"forcedmovebezieroffsetlength", 10},
        {"lastmagicforcedmoveblockedbycharacter", 1}, {"lastmagicforcedmoveblockedbynpc", 1},
        {"magicforcedmovelastblockedbycharacter", 1}, {"lastmagicforcedmoveblockedx", 51},
        {"lastmagicforcedmoveblockedmapx", 51}, {"lastmagicforcedmoveblockedy", 52},
        {"lastmagicforcedmoveblockedmapy", 52}, {"lastmagicforcedmoveendx", 53}, {"lastmagicforcedmoveendmapx", 53},
        {"lastmagicforcedmoveendy", 54}, {"lastmagicforcedmoveendmapy", 54}, {"lastmagicforcedmovetouchtargetcount", 55},
        {"lastforcedmovetouchtargetcount", 55}, {"lastmagicforcedmovetouchhurtcount", 56},
        {"lastforcedmovetouchhurtcount", 56},
        {"attackoptioncount", 3}, {"npcmagicloaded", 1}, {"npcmagic2loaded", 0}, {"haslastusedattackoption", 1},
        {"haspreparedattackmagic", 0}, {"attackadditionaleffect", 57}, {"equipmentattackadditionaleffect", 57},
        {"additionaleffect", 57}, {"hascurrentcombattarget", 1}, {"followtarget", 1}, {"isfollowtargetfound", 1},
        {"hasfollowtarget", 1}, {"currentcombattargetmapx", 5}, {"followtargetmapx", 5}, {"followtargetx", 5},
        {"currentcombattargetmapy", 5}, {"followtargetmapy", 5}, {"followtargety", 5},
        {"currentcombattargetisplayer", 0}, {"followtargetisplayer", 0}, {"currentcombattargetkind", 1},
        {"followtargetkind", 1}, {"currentcombattargetrelation", 3}, {"followtargetrelation", 3},
        {"haslastcombattarget", 1}, {"lastcombattargetmapx", 6}, {"lastcombattargetmapy", 8},
        {"lastcombattargetisplayer", 0},
        {"isfighting", 1}, {"isinfighting", 1}, {"fightstate", 1}, {"stepstate", 1}, {"isstepin", 0}, {"isstepout", 1},
        {"hasfixedpath", 1}, {"fixedpathcount", 3}, {"fixedpathtilepositioncount", 3}, {"currpos", 2},
        {"currentfixedposindex", 2}, {"mapx", 12}, {"mapy", 20},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ask("Mover", row.key), row.expected) << row.key;
    // Assigning through the reference empties the mover's own forced-move record, not a local
    // copy.
    f = ForcedMoveRecord{};
    m.knockBack.bounceDistance = 0.0f;
}

TEST(NpcMotionQueryWithoutWorldTest, WorldKeysGiveTheirFallback)
{
    // The checks mean something only without a running game, so a manager left over from another
    // test ends this one at once.
    ASSERT_EQ(GameManager::getInstance(), nullptr);
    auto character = std::make_shared<NPC>();
    // A destination is set on purpose: the path answers of 0 below then come from the missing
    // world and not from a missing destination.
    character->DestinationMapPosX = 3;
    character->DestinationMapPosY = 4;
    using ScriptQueryTest::askAttribute;
    EXPECT_EQ(askAttribute(character, "destinationpathlength"), 0);
    EXPECT_EQ(askAttribute(character, "destinationfirststepcanwalk"), 0);
    // With no world there is no list of waiting scripts to consult, so the character's own
    // DeathScript decides: none set means finished, and setting one below turns the answer to 0.
    EXPECT_EQ(askAttribute(character, "isdeathscriptend"), 1);
    EXPECT_EQ(askAttribute(character, "destinationblockedbycharacter"), 0);
    character->DeathScript = "end.lua";
    EXPECT_EQ(askAttribute(character, "isdeathscriptend"), 0);
    EXPECT_EQ(askAttribute(character, "stepoccupiedtilecount"), 0);
}

TEST_F(NpcMotionQueryTest, StepTimingCountsOnlyFromTheStepStart)
{
    // The clock is moved well past zero because the cases subtract up to 500 from it.
    mover->setTime(2000);
    mover->actionKind = 2;  // walking
    mover->stepInterval = 70;
    const std::uint64_t now = mover->time();
    // Times are unsigned, so subtracting 500 from a smaller value would wrap to a huge start time
    // and spoil the last case.
    ASSERT_GE(now, 500u);
    struct Case {
        std::uint64_t start;
        std::int32_t elapsed, perMille;
    };
    // The start times lie after, shortly before and long before the present. For the first, a
    // plain unsigned difference would wrap, yet the answer must be 0. For the last, 500 elapsed
    // milliseconds are cut to the step's 70, which gives exactly 1000 per mille.
    const Case cases[] = {
        {now + 100, 0, 0},     // before the step start
        {now - 30, 30, 428},   // 30000 / 70, remainder dropped
        {now - 500, 70, 1000}, // capped at the step duration
    };
    for (const Case& c : cases) {
        mover->stepStartTime = c.start;
        EXPECT_EQ(ask("Mover", "stepelapsedmilliseconds"), c.elapsed);
        EXPECT_EQ(ask("Mover", "stepprogresspermille"), c.perMille);
    }
    EXPECT_EQ(ask("Mover", "steplastmilliseconds"), 70);
    // Being in a step move needs both a path and a walking action. The path stays in place below
    // while the action goes back to standing, and the answer drops to 0.
    mover->path = {TileCoord{12, 22}};
    EXPECT_EQ(ask("Mover", "isinstepmove"), 1);
    // The interval is the divisor of the progress, so 0 needs its own answer: progress 0 and no
    // smooth step, even with a walking action and a path.
    mover->stepInterval = 0;
    EXPECT_EQ(ask("Mover", "issmoothstepmoving"), 0) << "no step duration";
    EXPECT_EQ(ask("Mover", "stepprogresspermille"), 0);
    mover->stepInterval = 70;
    mover->actionKind = 0;
    // The start time still lies 500 milliseconds back and the interval is 70 again, so this 0 is
    // due to the standing action alone.
    EXPECT_EQ(ask("Mover", "stepelapsed"), 0) << "standing";
    EXPECT_EQ(ask("Mover", "isinstepmove"), 0);
    mover->path.clear();
}

TEST_F(NpcMotionQueryTest, ActionKeys)
{
    // Without a controller the stored kind answers; the world's release
    // needs the controller back.
    std::unique_ptr<NPCActionController> controller = std::move(mover->actionController);
    // With the controller moved out, both action keys fall back to this stored number.
    mover->actionKind = 9;
    EXPECT_EQ(ask("Mover", "currentaction"), 9);
    EXPECT_EQ(ask("Mover", "nowaction"), 9);
    mover->actionKind = 0;
    mover->actionController = std::move(controller);

    EXPECT_EQ(ask("Mover", "canwalkaction"), 0);
    EXPECT_EQ(ask("Mover", "canmovedircount"), 0) << "no movement sprite";
    // No ordinary walk sprite is set, yet canwalkaction turns to 1: the fighting-stance walk is
    // accepted in its place.
    mover->actionResources[ActionResourceIndex::FightWalk].image = sprite(8);
    EXPECT_EQ(ask("Mover", "canwalkaction"), 1) << "only the stance walk";
    EXPECT_EQ(ask("Mover", "canfightwalkaction"), 1);
    EXPECT_EQ(ask("Mover", "canmovedircount"), 8);
    // The stance walk still has 8 directions, but adding a run sprite brings the count down to 1.
    // The key therefore neither adds the sprites up nor takes the largest.
    mover->actionResources[ActionResourceIndex::Run].image = sprite(0);
    EXPECT_EQ(ask("Mover", "canmovedircount"), 1) << "no directions count as one";
    mover->actionResources[ActionResourceIndex::Magic].image = sprite(4);
    EXPECT_EQ(ask("Mover", "canusemagicdircount"), 4);
    EXPECT_EQ(ask("Mover", "canjumpdircount"), 0);

    EXPECT_EQ(ask("Mover", "isdeath"), 0);
    // Death is reported from the life value as well as from the action: the kind is still 0, so
    // isdeath and isstanding both answer 1.
    mover->Life = 0;
    EXPECT_EQ(ask("Mover", "isdeath"), 1) << "still standing with no life";
    EXPECT_EQ(ask("Mover", "isstanding"), 1);
}

TEST_F(NpcMotionQueryTest, RandomWalkCandidatesAreBuiltOnce)
{
    for (const std::size_t index : {ActionResourceIndex::Walk, ActionResourceIndex::Run})
        mover->actionResources[index].image = sprite(8);
    // The plain key reports the stored candidates without building them, which is why it has to be
    // asked before the ensure key fills the list.
    EXPECT_EQ(ask("Mover", "randwalkpathlength"), 0);
    const std::int32_t built = ask("Mover", "ensurerandwalkpathlength");
    EXPECT_EQ(static_cast<std::size_t>(built), mover->wanderTargets.size());
    // An empty result would make the later comparison of two lists pass without proving anything.
    EXPECT_GT(built, 0);
    // A copy, not a reference, since it must keep the first result. Comparing the tiles themselves
    // also catches a rebuild that happens to produce the same number of candidates.
    const std::vector<TileCoord> first = mover->wanderTargets;
    EXPECT_EQ(ask("Mover", "ensurerandwalkcandidatecount"), built);
    EXPECT_EQ(mover->wanderTargets, first) << "not built again";
    EXPECT_EQ(ask("Mover", "randwalkcandidatecount"), built);
}

TEST_F(NpcMotionQueryTest, DeathScriptEndWaitsForTheScripts)
{
    EXPECT_EQ(ask("Mover", "isdeathscriptend"), 1);
    mover->DeathScript = "die.lua";
    EXPECT_EQ(ask("Mover", "isdeathscriptend"), 0);
    // Cleared so that from here on the waiting list alone decides the answer.
    mover->DeathScript.clear();
    // A reference to the game's own list, so the entries added here are the ones the key looks
    // through.
    auto& pending = world->game().pendingTargetScripts();
    pending.push_back({mover, "", "map"});
    EXPECT_EQ(ask("Mover", "isdeathscriptend"), 1) << "an entry without a script";
    // This second entry names a script for the mover, and one such entry is enough to change the
    // answer, even behind the earlier one.
    pending.push_back({mover, "later.lua", "map"});
    EXPECT_EQ(ask("Mover", "isdeathscriptend"), 0);
    pending.clear();
}

TEST_F(NpcMotionQueryTest, TargetKeysFollowOnlyLiveCharacters)
{
    mover->currentCombatTarget = aster;
    mover->lastCombatTarget = hero;
    EXPECT_EQ(ask("Mover", "hascurrentcombattarget"), 1);
    EXPECT_EQ(ask("Mover", "followtargetx"), 5);
    EXPECT_EQ(ask("Mover", "currentcombattargetkind"), 1);
    EXPECT_EQ(ask("Mover", "currentcombattargetrelation"), 3);
    EXPECT_EQ(ask("Mover", "lastcombattargetisplayer"), 1);
    EXPECT_EQ(ask("Mover", "haslastcombattarget"), 1);

    auto gone = std::make_shared<NPC>();
    // A recognisable column: if the key still read the vanished character it would answer 9
    // instead of 0.
    gone->tileX = 9;
    mover->currentCombatTarget = gone;
    // Drops the last owner. The mover's target reference does not keep a character alive, so
    // hascurrentcombattarget falls back to 0 without the field being cleared.
    gone.reset();
    EXPECT_EQ(ask("Mover", "hascurrentcombattarget"), 0);
    EXPECT_EQ(ask("Mover", "currentcombattargetmapx"), 0);

    // Not a character: the reference lives, the target keys give 0.
    auto thing = std::make_shared<GameElement>();
    // Again a recognisable column, so that the 0 expected below shows the position of a
    // non-character is not read, although the element itself has one.
    thing->tileX = 7;
    mover->currentCombatTarget = thing;
    EXPECT_EQ(ask("Mover", "hascurrentcombattarget"), 1);
    EXPECT_EQ(ask("Mover", "currentcombattargetmapx"), 0);
    EXPECT_EQ(ask("Mover", "canhitcurrentcombattarget"), 0);
}

TEST_F(NpcMotionQueryTest, ReadyAttackOptionAsksTheRealChoice)
{
    auto foe = world->world.addNamedNpc("Foe", 1, 0, TileCoord{12, 24});
    mover->currentCombatTarget = foe;
    mover->AttackLevel = 1;
    // Same options as in the reach test above, with the distance as the one value that varies.
    auto option = [](std::int32_t reach) {
        AttackOption made;
        made.magic = loadedMagic("reach.ini");
        made.distance = reach;
        made.distanceGiven = true;
        made.moveKind = 1;
        made.notSelfCast = true;
        return made;
    };
    mover->attackOptions = {option(1)};
    EXPECT_EQ(ask("Mover", "attackoptioncount"), 1);
    // Ties the key to the character's own choice for the target's tile. The fixed 0 on the next
    // line is still needed, because the two could agree on a wrong answer.
    EXPECT_EQ(ask("Mover", "readyattackoptionavailable"), mover->chooseAttackMagic(foe->tile()).has_value() ? 1 : 0);
    EXPECT_EQ(ask("Mover", "readyattackoptionavailable"), 0) << "out of reach";
    mover->attackOptions = {option(6)};
    EXPECT_EQ(ask("Mover", "readyattackoptionavailable"), 1) << "in reach";
}

TEST_F(NpcMotionQueryTest, KnockBackAndForcedMoveRecords)
{
    mover->knockBack.bounceDistance = 12.5f;
    // The x part is 0.5 per mille and is expected to round up to 1; the y part is large enough for
    // the direction to count as present.
    mover->knockBack.bounceDirection = {0.0005f, -0.6f};
    EXPECT_EQ(ask("Mover", "isbouncing"), 1);
    EXPECT_EQ(ask("Mover", "bouncevelocity"), 13);
    EXPECT_EQ(ask("Mover", "hasbounceddirection"), 1);
    EXPECT_EQ(ask("Mover", "bouncedirectionypermille"), -600);
    EXPECT_EQ(ask("Mover", "bouncedirectionxpermille"), 1);
    // Each part would round to 1 per mille in size, but the direction still counts as absent. The
    // presence test therefore works on the direction's small size and not on the rounded answers.
    mover->knockBack.bounceDirection = {0.0009f, -0.0009f};
    EXPECT_EQ(ask("Mover", "bounceddirection"), 0);

    // Without an active forced move the progress reads as complete, not as 0. A script that waits
    // for 1000 would then not hang on a character that is not being moved.
    EXPECT_EQ(ask("Mover", "magicforcedmoveprogresspermille"), 1000) << "no forced move";
    ForcedMoveRecord& move = mover->forcedMove;
    move.forcedMoveActive = true;
    // This is the mover's own tile, and movedbymagicspriteoffset answers 0 below, whereas the
    // distant destination (41, 42) in the record test gives 1.
    move.forcedMoveDestination = TileCoord{12, 20};
    move.forcedMoveLength = 3.0f;
    // Progress 1 over length 3 is 333.3 per mille, expected as 333. The display offset (3, -4) has
    // length 5, so a negative part must not reduce the length.
    move.forcedMoveProgress = 1.0f;
    move.forcedMoveDisplayOffset = {3.0f, -4.0f};
    EXPECT_EQ(ask("Mover", "forcedmoveprogresspermille"), 333);
    EXPECT_EQ(ask("Mover", "magicforcedmoveusesbezier"), 1);
    EXPECT_EQ(ask("Mover", "forcedmovebezieroffsetlength"), 5);
    EXPECT_EQ(ask("Mover", "movedbymagicspriteoffset"), 0);
    // Past the end: 4 over 3 would be 1333 without the upper limit.
    move.forcedMoveProgress = 4.0f;
    EXPECT_EQ(ask("Mover", "forcedmoveprogresspermille"), 1000) << "clamped";
    move.forcedMoveProgress = -1.0f;
    EXPECT_EQ(ask("Mover", "forcedmoveprogresspermille"), 0) << "clamped";
    // A zero length cannot be divided by and counts as complete. Progress is still -1 here, so the
    // length check has to win over the lower limit, which would give 0.
    move.forcedMoveLength = 0.0f;
    EXPECT_EQ(ask("Mover", "forcedmoveprogresspermille"), 1000) << "no curve";

    EXPECT_EQ(ask("Mover", "forcedmovehasendmagic"), 0) << "missing";
    // A fresh magic is present but not loaded, so the key still answers 0; it changes to 1 once
    // the loaded flag is set.
    move.forcedMoveEndMagic = std::make_shared<Magic>();
    EXPECT_EQ(ask("Mover", "forcedmovehasendmagic"), 0) << "not loaded";
    move.forcedMoveEndMagic->loaded = true;
    EXPECT_EQ(ask("Mover", "magicforcedmovehasendmagic"), 1);
    move = ForcedMoveRecord{};
}

}  // namespace
