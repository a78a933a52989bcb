// GetEffectState as scripts call it, over real effects listed in the
// world's effect manager: the filter, the counts, the two representative
// effects and every key.
#include "ScriptWorld.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "npc/core/NPC.h"
#include "script/queries/EffectStateQuery.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace GetEffectStateTest {
namespace {

// The helpers build on each other: ask() writes a Lua call from a filter and a key, stored() runs
// it and reads back the variable v, and add() lists the effects that the call looks at. Tests may
// go on changing an effect after add(), since the query reads its fields when the chunk runs.
class GetEffectStateCommandTest : public TestSupport::ScriptWorldTest {
protected:
    VariableList& variables() { return *world->game().variableList(); }
    EffectManager& effects() { return *world->game().effectManager(); }

    // A listed effect of the file in phase `doing`.
    std::shared_ptr<Effect> add(std::int32_t doing, const std::string& file = "ini/magic/fire.ini")
    {
        auto effect = std::make_shared<Effect>();
        effect->Doing = doing;
        effect->FileName = file;
        // The order of the add() calls is the order of the collection, and it decides which effect
        // counts as the first.
        effects().addEffect(effect);
        return effect;
    }
    // The kind given here is the number that userkind reports when the character is the user of an
    // effect.
    std::shared_ptr<NPC> character(std::int32_t kind = 1) { return world->world.addNpc({1, 1}, kind); }

    // Runs the chunk, which must succeed quietly, and answers the variable `v`.
    std::int32_t stored(const std::string& chunk)
    {
        // A marker that none of the tests expects as an answer. Reading it back means that the
        // command stored nothing, which a plain 0 could not tell from a stored 0.
        variables().setInt("v", -777);
        const auto run = world->run(chunk);
        EXPECT_EQ(run.status, 0) << chunk;
        // The log must be empty for unknown keys and empty collections too: they are answered with
        // 0, without a complaint.
        EXPECT_TRUE(run.log.empty()) << chunk << ": " << run.log;
        return variables().getInt("v");
    }
    std::int32_t ask(const std::string& filter, const std::string& key)
    {
        // Lua's long brackets take backslashes as they are, so filters with Windows paths need no
        // further escaping. Lua drops a newline directly after the opening brackets, so a filter
        // must not begin with one.
        return stored("geteffectstate([[" + filter + "]], [[" + key + "]], 'v')");
    }
};

TEST_F(GetEffectStateCommandTest, TheFilterNamesTheEffectsFileOrItsMagicsFile)
{
    add(1, "ini/magic/fire.ini");
    auto byMagic = add(1, "");
    // A backslash and capitals, so that the filters below show that separators and case make no
    // difference.
    byMagic->magic.fileName = "Spells\\Ice.ini";
    auto nameless = add(1, "");  // neither file: only the select-all filters take it
    (void)nameless;
    auto otherFile = add(1, "ini/magic/wind.ini");
    otherFile->magic.fileName = "ini\\magic\\fire.ini";  // fails on its own file, passes on its magic's

    // The filters that name fire.ini count 2: the first effect by its own file and the last by its
    // magic's file. Only the last part of the path decides, so a different folder still matches,
    // but it must be complete: the name without its extension finds nothing, and neither does a
    // bare folder.
    const struct {
        const char* filter;
        std::int32_t count;
    } cases[] = {
        {"", 4},
        {"*", 4},
        {"all", 4},
        {" ALL ", 4},
        {"\t*\n", 4},
        {"INI\\MAGIC\\Fire.ini", 2},
        {"ini/magic/fire.ini", 2},
        {"fire.ini", 2},
        {"other/folder/FIRE.INI", 2},
        {"fire", 0},
        {"ice.ini", 1},
        {"SPELLS/ice.ini", 1},
        {"wind.ini", 1},
        {"ini/magic/", 0},
        {"nothing.ini", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.filter, "count"), c.count) << '"' << c.filter << '"';
}

TEST_F(GetEffectStateCommandTest, AnEmptyCollectionAnswersZeroToEveryKey)
{
    // The keys come from the query's own list, so a key added there is covered here without a
    // change to the test.
    for (const std::string_view key : effectStateKeys())
        EXPECT_EQ(ask("", std::string(key)), 0) << key;
    // Effects of another magic leave the collection empty as well.
    add(0, "ini/magic/wind.ini")->User = character(3);
    for (const char* key : {"count", "exists", "doing", "userkind", "projectilemapx", "nosuchkey"})
        EXPECT_EQ(ask("fire.ini", key), 0) << key;
    // Asking with the matching filter gives 3, which proves that the zeros above came from the
    // filter and not from an effect that lacks a user.
    EXPECT_EQ(ask("wind.ini", "userkind"), 3);
}

TEST_F(GetEffectStateCommandTest, OneHiddenEffectIsTheFirstEffectButNoProjectile)
{
    // Phase 2 is the hidden one; it is counted in the collection but not among the active effects.
    auto hidden = add(2);
    hidden->tileX = 9;
    EXPECT_EQ(ask("", "count"), 1);
    EXPECT_EQ(ask("", "activecount"), 0);
    EXPECT_EQ(ask("", "hidingcount"), 1);
    EXPECT_EQ(ask("", "doing"), 2);
    // With no active effect to choose, the first of the collection answers, even though it is
    // hidden.
    EXPECT_EQ(ask("", "mapx"), 9);
    // The projectile keys have no such fallback: without a projectile the answer is 0 and not the
    // 9 of the hidden effect.
    EXPECT_EQ(ask("", "projectilemapx"), 0);
}

TEST_F(GetEffectStateCommandTest, TheFirstActiveEffectAndTheFirstProjectileAreChosenApart)
{
    add(2)->tileX = 1;                 // hidden
    add(1)->tileX = 2;                 // first active, standing
    add(0)->tileX = 3;                 // first projectile
    add(4)->tileX = 4;                 // a later projectile
    // The hidden effect comes first in the list but is passed over, since an active one exists.
    EXPECT_EQ(ask("", "doing"), 1);
    EXPECT_EQ(ask("", "mapx"), 2);
    EXPECT_EQ(ask("", "isprojectile"), 0);
    // Phases 0 and 4 both count as projectiles, and the earlier one in the list wins: column 3,
    // not 4. The standing effect chosen for the plain keys has no say in it.
    EXPECT_EQ(ask("", "projectilemapx"), 3);
    EXPECT_EQ(ask("", "activeprojectilemapx"), 3);
}

TEST_F(GetEffectStateCommandTest, VanishingAndExhaustedEffectsCountApart)
{
    // Four effects that are all inactive for one of two reasons: this one is vanishing, the others
    // carry the finished bit.
    auto throwing = add(4);
    throwing->Vanishing = true;
    auto exhausted = add(0);
    exhausted->flags = Effect::kFinishedState;
    auto exhaustedThrow = add(4);
    exhaustedThrow->flags = Effect::kFinishedState;
    auto exhaustedBurst = add(1);
    exhaustedBurst->flags = Effect::kFinishedState;

    EXPECT_EQ(ask("", "throwingcount"), 1);  // the vanishing one
    // A vanishing throw still counts as throwing but no longer as a projectile, and an exhausted
    // effect counts as neither.
    EXPECT_EQ(ask("", "projectilecount"), 0);
    EXPECT_EQ(ask("", "count"), 4);
    EXPECT_EQ(ask("", "lifeexhaustcount"), 3);
    EXPECT_EQ(ask("", "activecount"), 0);
    // The burst is in phase 1, which would count as exploding if its finished bit were not set.
    EXPECT_EQ(ask("", "explodingcount"), 0);
    // No active effect: the first of the collection stands for them.
    EXPECT_EQ(ask("", "isvanishing"), 1);
    // The value confirms the choice: the other three effects carry the finished bit and would give
    // a result other than 0.
    EXPECT_EQ(ask("", "result"), 0);
}

TEST_F(GetEffectStateCommandTest, UsersOffsetsAndParasites)
{
    auto effect = add(1);
    effect->User = std::make_shared<Effect>();  // a game element, no character
    effect->offsetX = 3.0f;
    effect->offsetY = 4.0f;
    // A user that is no character gives -1, and so does a user that is gone. That differs from the
    // 0 of an empty collection.
    EXPECT_EQ(ask("", "userkind"), -1);
    EXPECT_EQ(ask("", "userisplayer"), 0);
    // The length of the offset (3, 4): the root of 9 + 16 is 5.
    EXPECT_EQ(ask("", "offsetlength"), 5);
    effect->User.reset();
    EXPECT_EQ(ask("", "casterkind"), -1);

    effect->offsetX = 2.5f;
    // Halves round away from zero. Cutting off the fraction, or rounding halves to the even
    // number, would give 2.
    EXPECT_EQ(ask("", "offsetx"), 3);
    effect->offsetX = -2.5f;
    // The negative half tells this rounding from adding 0.5 and taking the floor, which would give
    // -2.
    EXPECT_EQ(ask("", "offsetx"), -3);

    auto host = character();
    auto gone = character();
    effect->ParasiticTarget = gone;
    add(1)->ParasiticTarget = host;
    // The character has to leave the list and the local pointer has to be reset before the
    // effect's reference to it runs out.
    world->world.npcs->remove(gone);
    gone.reset();
    EXPECT_EQ(ask("", "parasiticactivecount"), 1);
    // The first effect stays the representative although its parasite is gone; the query does not
    // move on to the second effect, which still has one.
    EXPECT_EQ(ask("", "hasparasitictarget"), 0);  // the first effect's parasite is gone
}

// The fixture collection of the key table: effects in every phase, with
// distinct field values on the first active effect (a standing one) and
// the first projectile (of its own file, so that a filter makes it the
// first effect too).
TEST_F(GetEffectStateCommandTest, EveryKeyOnAFixtureCollection)
{
    // The kind of 3 differs from the player's 2, so the userkind column tells the two users apart.
    auto caster = character(3);
    auto carried = character();
    auto movedCarried = character();
    auto sticky = character();
    auto host = character();
    auto summoned = character();
    auto passed = character();
    auto passedToo = character();
    // This character is in no list and is held by this pointer alone, so the reset further down
    // ends it while the effects still refer to it.
    std::shared_ptr<NPC> expired = std::make_shared<NPC>();

    // Placed first on purpose: the keys for the first effect must skip it and choose the standing
    // one.
    auto hidden = add(2);
    hidden->magic.RangeSpeedUp = 10;  // not while hidden

    auto standing = add(1);
    // The result key returns this word as it stands, 0x80000. The vanishing keys still answer 0
    // for this effect, because they follow the Vanishing field and not this flag.
    standing->flags = Effect::kVanishingState;  // a result word without the exhausted bit
    // From here on the fields get values of their own, so that a key reading the wrong field or
    // the wrong effect gives a wrong number.
    standing->tileX = 11;
    standing->tileY = 12;
    standing->offsetX = 3.0f;
    standing->offsetY = 4.0f;
    standing->direction = 5;
    standing->directionVectorX = 7;
    standing->directionVectorY = -8;
    standing->speed = 9;
    standing->Launcher = 1;
    standing->User = caster;
    standing->CarryUserActive = true;
    // This attached character has not moved and the next one has, so the attached count and the
    // moved count must differ.
    standing->AttachedNPC.push_back({carried});
    AttachedCharacter moved{movedCarried};
    moved.HasMoved = true;
    standing->AttachedNPC.push_back(moved);
    standing->StickyTarget = sticky;
    // Set, yet not counted: the solid count stays at 1, for the projectile, because this effect is
    // not flying.
    standing->magic.Solid = 4;  // not in force while standing
    standing->magic.RangeSpeedUp = 20;
    standing->ParasiticTarget = host;
    standing->ParasiticTotalEffect = 33;
    // This is 2^32 + 34. The key reports the low 32 bits, so 0x22 is expected and not a value held
    // at the top of the range.
    standing->ParasiticElapsedMilliseconds = 0x1'0000'0022ull;
    standing->summonedNpc = summoned;
    standing->transportFinished = true;
    // Three entries, but the last is about to expire, and only living targets are counted: 2.
    standing->PassThroughHitTarget = {passed, passedToo, expired};

    // Its own file name lets the filter bolt.ini pick this effect alone, and so fill the second
    // column of the table.
    auto projectile = add(0, "ini/magic/bolt.ini");
    projectile->tileX = 21;
    projectile->tileY = 22;
    // Offsets of -2.5 and 2.5 show the rounding away from zero on both axes: -3 and 3.
    projectile->offsetX = -2.5f;
    projectile->offsetY = 2.5f;
    projectile->direction = 6;
    projectile->directionVectorX = 13;
    projectile->directionVectorY = 14;
    projectile->speed = 15;
    projectile->Launcher = 2;
    projectile->User = world->world.player;
    projectile->magic.Solid = 1;
    projectile->controlFinished = true;
    // One living and one expiring target, so the count is 1.
    projectile->PassThroughHitTarget = {passed, expired};

    // A vanishing throw: it adds to the total and to throwingcount, but not to the active,
    // projectile or discardable counts.
    auto throwing = add(4);
    throwing->Vanishing = true;
    auto exhausted = add(1);
    exhausted->flags = Effect::kFinishedState;
    exhausted->ParasiticTarget = host;  // no parasite once exhausted
    auto exhaustedThrow = add(4);
    exhaustedThrow->flags = Effect::kFinishedState;
    // Has to come after both target lists are filled and before the first question, so that each
    // list holds one expired entry.
    expired.reset();

    // A key with its expected answer under two filters.
    struct Case {
        const char* key;
        std::int32_t all;   // filter "all": the standing effect is the first
        std::int32_t bolt;  // filter "bolt.ini": the projectile alone
    };
    // The total of 6 is made up of the hidden, standing, flying, vanishing and two exhausted
    // effects. Only the standing and the flying one are active, hence 2. The keys for the first
    // projectile read the same in both columns, since either filter leads to the same projectile,
    // while the keys for the first effect change from the standing effect to the projectile.
    const Case cases[] = {
        // Counts.
        {"count", 6, 1},
        {"totalcount", 6, 1},
        {"exists", 1, 1},
        {"activecount", 2, 1},
        {"livecount", 2, 1},
        {"visibleactivecount", 2, 1},
        {"projectilecount", 1, 1},
        {"activeprojectilecount", 1, 1},
        {"flyingcount", 1, 1},
        {"solidobstaclecount", 1, 1},
        {"activesolidobstaclecount", 1, 1},
        {"solidcount", 1, 1},
        {"hassolidobstacle", 1, 1},
        {"anysolidobstacle", 1, 1},
        {"issolidobstacleactive", 1, 1},
        {"rangespeedupactivecount", 1, 0},
        {"rangespeedupcount", 1, 0},
        {"hasrangespeedup", 1, 0},
        {"rangespeedupactive", 1, 0},
        {"parasiticactivecount", 1, 0},
        {"activeparasiticcount", 1, 0},
        {"hasactiveparasitic", 1, 0},
        {"anyactiveparasitic", 1, 0},
        // The projectile, and the exhausted throw (no vanish, no hold).
        {"candiscardoppositemagiccount", 2, 1},
        {"canbediscardedbyoppositemagiccount", 2, 1},
        {"canexchangeuserbyoppositemagiccount", 2, 1},
        {"canexchangeusercount", 2, 1},
        {"throwingcount", 1, 0},
        {"explodingcount", 1, 0},
        {"hidingcount", 1, 0},
        {"lifeexhaustcount", 2, 0},
        // The first projectile.
        {"activeprojectilemapx", 21, 21},
        {"projectilemapx", 21, 21},
        {"activeprojectilemapy", 22, 22},
        {"projectilemapy", 22, 22},
        {"activeprojectileoffsetx", -3, -3},
        {"projectileoffsetx", -3, -3},
        {"activeprojectileoffsety", 3, 3},
        {"projectileoffsety", 3, 3},
        {"activeprojectileoffsetlength", 4, 4},  // 3.54
        {"projectileoffsetlength", 4, 4},
        {"activeprojectiledirection", 6, 6},
        {"projectiledirection", 6, 6},
        {"activeprojectileflyingdirectionx", 13, 13},
        {"projectileflyingdirectionx", 13, 13},
        {"activeprojectileflyx", 13, 13},
        {"activeprojectileflyingdirectiony", 14, 14},
        {"projectileflyingdirectiony", 14, 14},
        {"activeprojectileflyy", 14, 14},
        {"activeprojectilespeed", 15, 15},
        {"projectilespeed", 15, 15},
        {"activeprojectilelauncherkind", 2, 2},
        {"projectilelauncherkind", 2, 2},
        {"activeprojectileuserisplayer", 1, 1},
        {"projectileuserisplayer", 1, 1},
        {"activeprojectilecanexchangeuser", 1, 1},
        {"projectilecanexchangeuser", 1, 1},
        {"activeprojectilecanbediscarded", 1, 1},
        {"projectilecanbediscarded", 1, 1},
        {"activeprojectilepassthroughhitcount", 1, 1},
        {"activeprojectilepassthroughhits", 1, 1},
        {"projectilepassthroughhitcount", 1, 1},
        // The first effect.
        {"doing", 1, 0},
        {"firstdoing", 1, 0},
        {"result", 0x80000, 0},
        {"firstresult", 0x80000, 0},
        {"isprojectile", 0, 1},
        {"firstisprojectile", 0, 1},
        {"ishiding", 0, 0},
        {"firstishiding", 0, 0},
        {"islifeexhausted", 0, 0},
        {"firstislifeexhausted", 0, 0},
        {"vanishing", 0, 0},
        {"isvanishing", 0, 0},
        {"passthroughhitcount", 2, 1},
        {"firstpassthroughhitcount", 2, 1},
        {"passthroughhits", 2, 1},
        {"mapx", 11, 21},
        {"x", 11, 21},
        {"firstmapx", 11, 21},
        {"mapy", 12, 22},
        {"y", 12, 22},
        {"firstmapy", 12, 22},
        {"offsetx", 3, -3},
        {"firstoffsetx", 3, -3},
        {"offsety", 4, 3},
        {"firstoffsety", 4, 3},
        {"offsetlength", 5, 4},
        {"firstoffsetlength", 5, 4},
        {"direction", 5, 6},
        {"dir", 5, 6},
        {"flyingdirectionx", 7, 13},
        {"flyx", 7, 13},
        {"flyingdirectiony", -8, 14},
        {"flyy", -8, 14},
        {"speed", 9, 15},
        {"launcherkind", 1, 2},
        {"launcher", 1, 2},
        {"userisplayer", 0, 1},
        {"ownerisplayer", 0, 1},
        {"casterisplayer", 0, 1},
        {"userkind", 3, 2},
        {"ownerkind", 3, 2},
        {"casterkind", 3, 2},
        {"carryuseractive", 1, 0},
        {"iscarryinguser", 1, 0},
        {"attachednpccount", 3, 0},  // two attached and the sticky target
        {"attachedcount", 3, 0},
        {"movedattachednpccount", 1, 0},
        {"attachednpcmovedcount", 1, 0},
        {"hasattachednpc", 1, 0},
        {"hasattachednpcs", 1, 0},
        {"hasmovedattachednpc", 1, 0},
        {"attachednpcmoved", 1, 0},
        {"hasstickytarget", 1, 0},
        {"stickytargetattached", 1, 0},
        {"isstickyattached", 1, 0},
        {"firstissolidobstacle", 0, 1},
        {"issolidobstacle", 0, 1},
        {"firstcanbediscardedbyoppositemagic", 0, 1},
        {"canbediscardedbyoppositemagic", 0, 1},
        {"candiscardoppositemagic", 0, 1},
        {"firstcanexchangeuserbyoppositemagic", 0, 1},
        {"canexchangeuserbyoppositemagic", 0, 1},
        {"canexchangeuser", 0, 1},
        {"firstisrangespeedupactive", 1, 0},
        {"israngespeedupactive", 1, 0},
        {"firsthasparasitictarget", 1, 0},
        {"hasparasitictarget", 1, 0},
        {"isparasiticactive", 1, 0},
        {"parasitictotaleffect", 33, 0},
        {"firstparasitictotaleffect", 33, 0},
        {"parasiticelapsedmilliseconds", 0x22, 0},
        {"firstparasiticelapsedmilliseconds", 0x22, 0},
        {"summonednpcalive", 1, 0},
        {"hassummonednpc", 1, 0},
        {"transportfinished", 1, 0},
        {"controlfinished", 0, 1},
    };
    // Collects the keys that were asked, to be compared with the query's own list after the loop.
    std::set<std::string_view> covered;
    for (const Case& c : cases) {
        EXPECT_EQ(ask("all", c.key), c.all) << c.key;
        EXPECT_EQ(ask("bolt.ini", c.key), c.bolt) << c.key;
        covered.insert(c.key);
    }
    const std::vector<std::string_view> keys = effectStateKeys();
    // The comparison works both ways: a key added to the query without a row here fails, and so
    // does a row whose key the query does not list.
    EXPECT_EQ(covered, std::set<std::string_view>(keys.begin(), keys.end()));

    // A summoned character in its death action or hidden is no longer alive.
    summoned->actionKind = 11;
    // The test still holds the summoned character, so the 0 comes from its action and not from a
    // lost reference.
    EXPECT_EQ(ask("all", "summonednpcalive"), 0);
    summoned->actionKind = 255;
    EXPECT_EQ(ask("all", "hassummonednpc"), 0);
}

TEST_F(GetEffectStateCommandTest, TheKeySetIsTheFullList)
{
    // Written out by hand and apart from the table above, so that renaming or dropping a key in
    // the query fails here. Scripts use these names, so such a change would break them.
    const std::set<std::string_view> expected = {
        "count", "totalcount", "exists", "activecount", "livecount", "visibleactivecount", "projectilecount",
        "activeprojectilecount", "flyingcount", "solidobstaclecount", "activesolidobstaclecount", "solidcount",
        "hassolidobstacle", "anysolidobstacle", "issolidobstacleactive", "rangespeedupactivecount",
        "rangespeedupcount", "hasrangespeedup", "rangespeedupactive", "parasiticactivecount",
        "activeparasiticcount", "hasactiveparasitic", "anyactiveparasitic", "candiscardoppositemagiccount",
        "canbediscardedbyoppositemagiccount", "canexchangeuserbyoppositemagiccount", "canexchangeusercount",
        "throwingcount", "explodingcount", "hidingcount", "lifeexhaustcount",
        "activeprojectilemapx", "projectilemapx", "activeprojectilemapy", "projectilemapy",
        "activeprojectileoffsetx", "projectileoffsetx", "activeprojectileoffsety", "projectileoffsety",
        "activeprojectileoffsetlength", "projectileoffsetlength", "activeprojectiledirection",
        "projectiledirection", "activeprojectileflyingdirectionx", "projectileflyingdirectionx",
        "activeprojectileflyx", "activeprojectileflyingdirectiony", "projectileflyingdirectiony",
        "activeprojectileflyy", "activeprojectilespeed", "projectilespeed", "activeprojectilelauncherkind",
        "projectilelauncherkind", "activeprojectileuserisplayer", "projectileuserisplayer",
        "activeprojectilecanexchangeuser", "projectilecanexchangeuser", "activeprojectilecanbediscarded",
        "projectilecanbediscarded", "activeprojectilepassthroughhitcount", "activeprojectilepassthroughhits",
        "projectilepassthroughhitcount",
        "doing", "firstdoing", "result", "firstresult", "isprojectile", "firstisprojectile", "ishiding",
        "firstishiding", "islifeexhausted", "firstislifeexhausted", "vanishing", "isvanishing",
        "passthroughhitcount", "firstpassthroughhitcount", "passthroughhits", "mapx", "x", "firstmapx", "mapy",
        "y", "firstmapy", "offsetx", "firstoffsetx", "offsety", "firstoffsety", "offsetlength",
        "firstoffsetlength", "direction", "dir", "flyingdirectionx", "flyx", "flyingdirectiony", "flyy", "speed",
        "launcherkind", "launcher", "userisplayer", "ownerisplayer", "casterisplayer", "userkind", "ownerkind",
        "casterkind", "carryuseractive", "iscarryinguser", "attachednpccount", "attachedcount",
        "movedattachednpccount", "attachednpcmovedcount", "hasattachednpc", "hasattachednpcs",
        "hasmovedattachednpc", "attachednpcmoved", "hasstickytarget", "stickytargetattached", "isstickyattached",
        "firstissolidobstacle", "issolidobstacle", "firstcanbediscardedbyoppositemagic",
        "canbediscardedbyoppositemagic", "candiscardoppositemagic", "firstcanexchangeuserbyoppositemagic",
        "canexchangeuserbyoppositemagic", "canexchangeuser", "firstisrangespeedupactive", "israngespeedupactive",
        "firsthasparasitictarget", "hasparasitictarget", "isparasiticactive", "parasitictotaleffect",
        "firstparasitictotaleffect", "parasiticelapsedmilliseconds", "firstparasiticelapsedmilliseconds",
        "summonednpcalive", "hassummonednpc", "transportfinished", "controlfinished",
    };
    // A set swallows repeated entries, so the fixed size shows when a name in this list was typed
    // twice or left out.
    ASSERT_EQ(expected.size(), 138u);
    const std::vector<std::string_view> keys = effectStateKeys();
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()), expected);
    // The comparison of sets above cannot see a key that the query lists twice; the length of the
    // vector can.
    EXPECT_EQ(keys.size(), expected.size()) << "a key sits on two rows";
}

TEST_F(GetEffectStateCommandTest, KeysVariablesAndArguments)
{
    add(1)->tileX = 6;
    // Blanks round the key and its case are ignored, as the 6 shows.
    EXPECT_EQ(ask("", "  MapX\t"), 6);
    EXPECT_EQ(ask("", "COUNT"), 1);
    // Only the outer blanks are removed, so a blank inside makes the key an unknown one.
    EXPECT_EQ(ask("", "map x"), 0);
    EXPECT_EQ(ask("", "nosuchkey"), 0);
    // A very long unknown key is treated like a short one: 0, with no error and nothing in the
    // log.
    EXPECT_EQ(ask("", std::string(200, 'x')), 0);

    // The variable name is used as it stands; an empty one stores nothing.
    EXPECT_EQ(stored("geteffectstate('', 'count', ' V ')"), -777);
    // The blanks and the capital are part of the variable's name: the count of 1 is found under
    // exactly this name, while v kept its marker.
    EXPECT_EQ(variables().getInt(" V "), 1);
    EXPECT_EQ(stored("geteffectstate('', 'count', '')"), -777);
    // Leaving the variable name out has the same effect as an empty one: the marker stays, and the
    // call is still no script error.
    EXPECT_EQ(stored("geteffectstate('', 'count')"), -777);
}

// Takes over the helpers of the base fixture, so the same questions can be put to a world without
// an effect manager. Only ask() and stored() are of use here, since add() needs the manager.
class GetEffectStateWithoutManagerTest : public GetEffectStateCommandTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // The factory itself is cleared, so none is there to make a manager when the game is
        // built.
        options.adjust = [](GameManager::ChildFactories& factories) { factories.effectManager = nullptr; };
        return options;
    }
};

TEST_F(GetEffectStateWithoutManagerTest, NoEffectManagerIsAnEmptyCollection)
{
    // Makes sure that the zeros below come from the absent manager and not from one that is merely
    // empty.
    ASSERT_FALSE(world->game().effectManager());
    for (const char* key : {"count", "exists", "doing", "userkind", "projectilemapx", "nosuchkey"})
        EXPECT_EQ(ask("all", key), 0) << key;
}

}  // namespace
}  // namespace GetEffectStateTest
