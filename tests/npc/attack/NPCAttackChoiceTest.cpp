// How far attack options reach, whether they hit a tile from another,
// where a character stands for a line-shaped area magic, the candidate
// plans and their costs, the magic an attack uses, and the support magic.
#include "../ai/AiFixture.h"
#include "../NpcStandIns.h"

#include "RecordingLaunchers.h"
#include "ScriptedRandom.h"

#include "magic/definition/Magic.h"
#include "npc/attack/AttackGeometry.h"
#include "npc/magicuse/MagicReach.h"
#include "platform/config/Config.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace AttackChoiceTest {
namespace {

// Checks the decisions that lead to an attack, from the reach of a single option to the magic that
// is finally cast. Magics are built in memory with the same data at every level, turned into
// options and given to a character whose foe stands two steps below it. Later decisions rest on
// earlier ones: reach and hit tests feed the search for a stand tile, this feeds the plans and
// their costs, and the choice of a magic uses a plan or draws from the list. The speed factor, the
// timing mode and the switch for the native rule are shared settings, so the tests set them before
// asking. Scripted draws make the random choices repeatable.
std::shared_ptr<Magic> kindMagic(const std::string& name, std::int32_t moveKind, std::int32_t region = 0,
                                 std::int32_t speed = 0, std::int32_t lifeFrame = 0)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = name;
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = moveKind;
        level.Region = region;
        level.Speed = speed;
        level.LifeFrame = lifeFrame;
    }
    return magic;
}

// An option of level-1 data the way the magic list makes one.
AttackOption optionOf(const std::shared_ptr<Magic>& magic, std::int32_t distance = 0, std::int32_t priority = 0)
{
    // Level 1 is read whatever level the caller means to use. A test that sets another level on
    // the option has to work out regionReach again.
    const MagicLevelData& data = magic->levels[1];
    AttackOption option;
    option.magic = magic;
    option.distance = distance;
    // A distance of 0 means none was given, which lets the character's AttackRadius stand in for
    // it.
    option.distanceGiven = distance > 0;
    option.moveKind = data.MoveKind;
    option.region = data.Region;
    option.regionReach = magicReachByLevel(data.MoveKind, data.Region, 1);
    option.priority = priority;
    // Kind 13 is the only kind whose option may be cast on the caster itself.
    option.notSelfCast = data.MoveKind != 13;
    return option;
}

// Goes tile by tile through neighborTile, so the result follows the grid from each tile reached.
// With 0 steps it is the start tile.
TileCoord walk(TileCoord from, int dir, std::int32_t steps)
{
    for (std::int32_t i = 0; i < steps; ++i)
        from = neighborTile(from, dir);
    return from;
}

// Shared ground for the attack tests: an open map, a character with no attack radius of its own
// and a foe two steps straight below. A reach of 2 therefore just hits the foe, and a reach of 1
// does not.
class AttackChoiceFixture : public AiTest::AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};

    // savedFactor_ is initialised before this body runs, so it holds the earlier factor. The
    // expected flight reaches depend on the value set here.
    AttackChoiceFixture() { Config::setSpeedFactor(0.004f); }
    // The factor is a global setting, so it is put back for the tests that run afterwards.
    ~AttackChoiceFixture() override { Config::setSpeedFactor(savedFactor_); }

    void SetUp() override { loadLayout(MoveTest::Layout(40, 80)); }
    void loadLayout(const MoveTest::Layout& layout) { load(layout); }

    // The rule needs both the flag and a loaded fly magic, so this sets both. It replaces any
    // flyIniMagic the test had set before.
    void nativeRuleOn()
    {
        global().nativeNpcAttackAtAnimationEnd = true;
        npc->flyIniMagic = kindMagic("fly.ini", 1);
    }

    float savedFactor_ = Config::getSpeedFactor();
    // Both characters are made while the fixture is constructed, thus before SetUp loads the map.
    std::shared_ptr<AiTest::AiNpc> npc = prepared(character(kOwn));
    std::shared_ptr<AiTest::AiNpc> foe = character(below(kOwn, 2), NPCKind::Fighter, NPCRelation::Friend);

private:
    // Static, because it runs inside a member initialiser, before the fixture is complete.
    static std::shared_ptr<AiTest::AiNpc> prepared(std::shared_ptr<AiTest::AiNpc> made)
    {
        // Level 1 matches the data that optionOf reads. With a radius of 0, reach comes from the
        // option alone until a test sets a radius.
        made->AttackLevel = 1;
        made->AttackRadius = 0;
        return made;
    }
};

// How far a flying magic gets depends on its speed and on its life time, whose unit changes with
// the timing mode. The same LifeFrame of 10 gives 11 tiles in mode 0 and 9 in mode 1.
TEST_F(AttackChoiceFixture, FlightReachFollowsTheTimingMode)
{
    struct Row {
        const char* what;
        std::int32_t timingMode, kind, speed, lifeFrame;
        IMPImagePtr flying, vanish;
        std::int32_t expected;
    };
    // The expected values fit whole frames less one. 200 ms times 0.064 is 12.8, so 12 - 1 = 11;
    // 400 ms give 25.6, so 24; ten frames of 50 ms give 32, so 31.
    const Row rows[] = {
        // 0.064 logic frames per ms; Speed 32 moves one tile per frame.
        {"ms: 200 ms", 0, 8, 32, 10, nullptr, nullptr, 11},
        {"ms, kind 2 halves", 0, 2, 32, 10, nullptr, nullptr, 5},
        {"ms, kind 3 halves", 0, 3, 32, 10, nullptr, nullptr, 5},
        {"ms, flying sprite 400 ms", 0, 8, 32, 0, NpcTest::sprite(4, 1, 100), nullptr, 24},
        {"logic frames: 10", 1, 8, 32, 10, nullptr, nullptr, 9},
        {"logic frames from a sprite count in ms", 1, 8, 32, 0, NpcTest::sprite(4, 1, 100), nullptr, 24},
        {"native frames, no interval", 2, 8, 32, 10, nullptr, nullptr, 8},
        {"native frames, 50 ms", 2, 8, 32, 10, NpcTest::sprite(4, 1, 50), nullptr, 38},
        {"ms frames, no interval", 3, 8, 32, 10, nullptr, nullptr, 1},
        {"ms frames, 50 ms", 3, 8, 32, 10, NpcTest::sprite(4, 1, 50), nullptr, 31},
        {"kind 17 lives as long as its vanish sprite", 1, 17, 32, 10, nullptr, NpcTest::sprite(8, 1, 100), 50},
        {"speed 0", 0, 8, 0, 10, nullptr, nullptr, 0},
        {"no life time", 0, 8, 32, 0, nullptr, nullptr, 0},
        {"area kind without flight: region reach - 1", 0, 4, 0, 0, nullptr, nullptr, 2},
        {"area kind in flight", 0, 4, 32, 10, nullptr, nullptr, 11},
        {"kind 9", 0, 9, 32, 10, nullptr, nullptr, 0},
        {"kind 15", 0, 15, 0, 0, nullptr, nullptr, 20},
        {"kind 1", 0, 1, 32, 10, nullptr, nullptr, 0},
    };
    for (const Row& row : rows) {
        // The mode is global, so each row sets its own rather than relying on the row before.
        global().magicTimingMode = row.timingMode;
        auto magic = kindMagic("m.ini", row.kind, 0, row.speed, row.lifeFrame);
        magic->sprites.flying = row.flying;
        magic->sprites.vanish = row.vanish;
        EXPECT_EQ(npc->magicFlightReach(*magic, 1), row.expected) << row.what;
    }
    // The last row leaves mode 0, in which this magic reaches 11 tiles at level 1. Levels 0 and 11
    // give no reach at all.
    auto magic = kindMagic("m.ini", 8, 0, 32, 10);
    EXPECT_EQ(npc->magicFlightReach(*magic, 0), 0);
    EXPECT_EQ(npc->magicFlightReach(*magic, 11), 0);
    // Far beyond any integer: the largest count, never a wrapped one.
    magic->levels[1].Speed = std::numeric_limits<std::int32_t>::max();
    magic->levels[1].LifeFrame = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(npc->magicFlightReach(*magic, 1), std::numeric_limits<std::int32_t>::max());
}

// The wanted distance is the given one, or else the AttackRadius. The magic then limits it: by its
// flight, by its region, or at 20 tiles for melee and rings. A still magic of kind 8 has no such
// limit and keeps a given 30.
TEST_F(AttackChoiceFixture, OptionReachIsCapped)
{
    auto flying = kindMagic("fly8.ini", 8, 0, 32, 10);    // flight reach 11
    auto still = kindMagic("still8.ini", 8);              // no flight
    auto melee = kindMagic("melee.ini", 1);               // reach bounded at 20
    auto line = kindMagic("line.ini", 11, 2);             // region reach 3
    auto ring = kindMagic("ring.ini", 11, 1);             // region reach 3, bounded
    auto ringAtUser = kindMagic("ringu.ini", 11, 1);
    // A ring that starts at the caster covers its full region reach of 3. One that starts
    // elsewhere is measured by distance, which is 1 when neither distance nor radius is given.
    ringAtUser->BeginAtUser = 1;
    struct Row {
        const char* what;
        AttackOption option;
        std::int32_t attackRadius, expected;
    };
    // Has a level but no distance, to show that the level alone does not count as a given
    // distance: the radius of 6 still decides.
    AttackOption levelled = optionOf(melee);
    levelled.level = 2;
    const Row rows[] = {
        {"no magic", AttackOption{}, 0, 1},
        {"no magic, radius", AttackOption{}, 4, 4},
        {"melee given", optionOf(melee, 5), 3, 5},
        {"melee not given", optionOf(melee), 3, 3},
        {"melee not given, no radius", optionOf(melee), 0, 1},
        {"melee with a level and no distance", levelled, 6, 6},
        {"melee capped at 20", optionOf(melee, 30), 0, 20},
        {"flight", optionOf(flying), 0, 11},
        {"flight, radius caps an ungiven distance", optionOf(flying), 3, 3},
        {"flight, shorter given distance", optionOf(flying, 5), 3, 5},
        {"flight, longer given distance", optionOf(flying, 15), 3, 11},
        {"no flight: given distance", optionOf(still, 30), 0, 30},
        {"no flight: radius", optionOf(still), 4, 4},
        {"line region", optionOf(line), 0, 3},
        {"line region caps a given distance", optionOf(line, 7), 0, 3},
        {"ring region away from the user", optionOf(ring), 0, 1},
        {"ring region at the user", optionOf(ringAtUser), 0, 3},
        {"ring region bounded at 20", optionOf(ring, 30), 0, 20},
    };
    for (const Row& row : rows) {
        // The radius matters only where no distance is given. "flight, shorter given distance"
        // reaches 5 in spite of a radius of 3.
        npc->AttackRadius = row.attackRadius;
        EXPECT_EQ(npc->attackOptionReach(row.option), row.expected) << row.what;
    }
}

TEST_F(AttackChoiceFixture, ListReachIsTheLargestOrUnderTheNativeRuleTheSmallest)
{
    // Without any options the radius is the whole reach.
    npc->AttackRadius = 2;
    EXPECT_EQ(npc->attackReach(), 2);
    EXPECT_EQ(npc->effectiveAttackReach(), 2);
    auto melee = kindMagic("melee.ini", 1);
    // The entry without a magic would reach 2 by the radius. The smallest reach under the native
    // rule is nevertheless 3, so such an entry does not count.
    npc->attackOptions = {optionOf(melee, 3), optionOf(melee, 7), AttackOption{}};
    EXPECT_EQ(npc->attackReach(), 7);
    nativeRuleOn();
    EXPECT_EQ(npc->attackReach(), 3);
    EXPECT_EQ(npc->effectiveAttackReach(), 3);
}

TEST_F(AttackChoiceFixture, OwnTileIsHitOnlyByPatternsAroundTheCaster)
{
    // A range of 3 is more than enough for the own tile, so a refusal below comes from the pattern
    // and not from the distance.
    npc->AttackRadius = 3;
    npc->Life = npc->lifeMax();
    struct Row {
        std::int32_t kind, region;
        bool hits;
    };
    // For kind 11 the region decides: region 1 includes the caster's tile, regions 2 and 5 do not.
    // The flying kinds 2, 8 and 16 need a target on another tile.
    const Row rows[] = {{1, 0, true},   {4, 0, true},  {5, 0, true},  {6, 0, true},  {13, 0, true},
                        {15, 0, true},  {11, 1, true}, {11, 2, false}, {11, 5, false}, {2, 0, false},
                        {8, 0, false}, {16, 0, false}};
    for (const Row& row : rows) {
        const AttackOption option = optionOf(kindMagic("k.ini", row.kind, row.region), 3);
        EXPECT_EQ(npc->canHitFrom(option, kOwn, kOwn, 1), row.hits) << row.kind << "/" << row.region;
    }
    EXPECT_FALSE(npc->canHitFrom(AttackOption{}, kOwn, kOwn, 1)) << "no magic";
}

TEST_F(AttackChoiceFixture, DiagonalLinesHitOnlyAlongTheDiagonals)
{
    const AttackOption line = optionOf(kindMagic("line.ini", 11, 2));
    ASSERT_EQ(line.regionReach, 3);
    // Odd directions are the diagonals and even ones run straight. The region reach of 3 makes the
    // third step the last one hit.
    for (const int dir : {1, 3, 5, 7}) {
        EXPECT_TRUE(npc->canHitFrom(line, kOwn, walk(kOwn, dir, 3), 1)) << dir;
        EXPECT_FALSE(npc->canHitFrom(line, kOwn, walk(kOwn, dir, 4), 1)) << dir;
    }
    // Two steps are well within the reach, so only the missing diagonal can make this fail.
    EXPECT_FALSE(npc->canHitFrom(line, kOwn, below(kOwn, 2), 1)) << "straight down";
    // The last argument is the largest number of steps allowed, the limit included. With 0 not
    // even the nearest diagonal tile counts.
    EXPECT_TRUE(isOnDiagonalWithin(kOwn, walk(kOwn, 5, 2), 2));
    EXPECT_FALSE(isOnDiagonalWithin(kOwn, walk(kOwn, 5, 2), 1));
    EXPECT_FALSE(isOnDiagonalWithin(kOwn, walk(kOwn, 5, 1), 0));
}

TEST_F(AttackChoiceFixture, WedgeHitsTheTileAheadAndItsSidesInEveryDirection)
{
    // The fan opens from the tile ahead: 2 tiles to each side at level 1,
    // 8 at level 10. A side tile is judged by the fan of the direction it
    // lies in.
    for (const std::int32_t level : {1, 10}) {
        // optionOf works out the reach for level 1, so both the level and the region reach are set
        // again for the level under test.
        AttackOption wedge = optionOf(kindMagic("wedge.ini", 11, 5));
        wedge.level = level;
        wedge.regionReach = magicReachByLevel(11, 5, level);
        const std::int32_t side = level == 1 ? 2 : 8;
        for (int dir = 0; dir < 8; ++dir) {
            const TileCoord ahead = neighborTile(kOwn, dir);
            EXPECT_TRUE(npc->canHitFrom(wedge, kOwn, ahead, 1)) << level << " toward " << dir;
            // The wedge has no depth along its own direction: the tile ahead is hit and the one
            // behind it is not.
            EXPECT_FALSE(npc->canHitFrom(wedge, kOwn, walk(kOwn, dir, 2), 1)) << level << " two ahead " << dir;
            std::int32_t sideHits = 0;
            // Turning by 1 and by 7 gives the two neighbouring directions, since 7 is one step
            // back in a circle of eight. For direction 0 these are 1 and 7.
            for (const int turn : {1, 7}) {
                for (std::int32_t k = 1; k <= side + 1; ++k) {
                    const TileCoord tile = walk(ahead, (dir + turn) % 8, k);
                    // A tile that lies in another direction from the caster is judged by that
                    // direction's fan, so it says nothing about this one.
                    if (directionBetweenTiles(kOwn, tile) != dir)
                        continue;
                    EXPECT_EQ(npc->canHitFrom(wedge, kOwn, tile, 1), k <= side)
                        << level << " toward " << dir << " side " << turn << " step " << k;
                    // Counts the tiles within the fan that passed the filter above. Without this
                    // total the loop could skip every tile and still succeed.
                    sideHits += k <= side ? 1 : 0;
                }
            }
            // Seen from the caster, only the first side tiles of a straight
            // direction still lie in it; the rest belong to the next directions.
            EXPECT_EQ(sideHits, dir % 2 == 0 ? 2 : 0) << level << " toward " << dir;
        }
    }
}

// On its own tile kind 13 always passes here, even at full life. Aimed at another tile it passes
// only if the magic would do the caster some good.
TEST_F(AttackChoiceFixture, SelfMagicHitsOthersOnlyWhenUseful)
{
    auto heal = kindMagic("heal.ini", 13);
    for (MagicLevelData& level : heal->levels)
        level.SpecialKind = 1;
    // A distance of 3 keeps the neighbouring tile within range, so Life alone changes the answer.
    const AttackOption option = optionOf(heal, 3);
    npc->Life = npc->lifeMax();
    EXPECT_TRUE(npc->canHitFrom(option, kOwn, kOwn, 1));
    EXPECT_FALSE(npc->canHitFrom(option, kOwn, below(kOwn, 1), 1)) << "a full-life heal is not useful";
    // Only Life changes between this check and the one before, so the heal's usefulness is what
    // turns the answer.
    npc->Life = npc->lifeMax() / 2;
    EXPECT_TRUE(npc->canHitFrom(option, kOwn, below(kOwn, 1), 1));
}

// A target is too close when it stands within half the reach, rounded down. A reach of 6 gives 3,
// so three steps are too close and four are not; a reach of 1 gives 0, so only the own tile is.
TEST_F(AttackChoiceFixture, TooCloseTable)
{
    struct Row {
        const char* what;
        AttackOption option;
        TileCoord target;
        bool tooClose;
    };
    // Kind 8 without flight keeps its given distance, so the reach in the row names is exactly the
    // distance handed in.
    const auto still = kindMagic("still8.ini", 8);
    // With a region reach of 1 the line can hit only the four diagonal neighbours. A straight
    // neighbour therefore counts as too close, although it is just one step away.
    AttackOption shortLine = optionOf(kindMagic("line.ini", 11, 2));
    shortLine.regionReach = 1;
    const Row rows[] = {
        {"reach 6 at 3", optionOf(still, 6), below(kOwn, 3), true},
        {"reach 6 at 4", optionOf(still, 6), below(kOwn, 4), false},
        {"reach 6 on the tile", optionOf(still, 6), kOwn, true},
        {"reach 1 on the tile", optionOf(still, 1), kOwn, true},
        {"reach 1 at 1", optionOf(still, 1), below(kOwn, 1), false},
        {"area never", optionOf(kindMagic("a.ini", 4), 6), kOwn, false},
        {"fixed 15 never", optionOf(kindMagic("f.ini", 15), 6), kOwn, false},
        {"self never", optionOf(kindMagic("s.ini", 13), 6), kOwn, false},
        {"ring never", optionOf(kindMagic("r.ini", 11, 1), 6), kOwn, false},
        {"short line, neighbour off the diagonals", shortLine, below(kOwn, 1), true},
        {"short line, neighbour on a diagonal", shortLine, neighborTile(kOwn, 1), false},
        {"no magic", AttackOption{}, kOwn, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(npc->isTooCloseFor(row.option, kOwn, row.target), row.tooClose) << row.what;

    // The option has no distance, so the radius of 4 is its reach and half of it is 2.
    nativeRuleOn();
    npc->AttackRadius = 4;
    EXPECT_TRUE(npc->isTooCloseFor(optionOf(still), kOwn, below(kOwn, 2))) << "native: half the radius";
    EXPECT_FALSE(npc->isTooCloseFor(optionOf(still), kOwn, below(kOwn, 3)));
}

// The flag alone is not enough: any other source of magics switches the rule off, and at least one
// of the two fly magics must be loaded.
TEST_F(AttackChoiceFixture, NativeRuleNeedsOnlyTheTwoFlyMagics)
{
    EXPECT_FALSE(npc->usesNativeAttackRule()) << "profile flag off";
    nativeRuleOn();
    EXPECT_TRUE(npc->usesNativeAttackRule());
    using Change = std::function<void(NPC&)>;
    // Each entry makes one change that ends the rule by itself, while the flag stays on.
    const std::pair<const char*, Change> sources[] = {
        {"player's character", [](NPC& n) { n.Kind = NPCKind::Player; }},
        {"partner list", [](NPC& n) { n.partnerMagicActive = true; n.partnerMagics.resize(1); }},
        {"FlyInis", [](NPC& n) { n.FlyInis = "a.ini"; }},
        {"equipment fly magic", [](NPC& n) { n.equipmentFlyMagics = {"a.ini"}; }},
        {"equipment second fly magic", [](NPC& n) { n.equipmentFlyMagics2 = {"a.ini"}; }},
        {"fly-magic replacement", [](NPC& n) { n.flyMagicReplacements = {"a.ini"}; }},
        {"magic-list replacement", [](NPC& n) { n.magicListReplacement = "a.ini"; }},
        {"no fly magic loaded", [](NPC& n) { n.flyIniMagic->loaded = false; }},
    };
    for (const auto& [what, change] : sources) {
        // A new character with its own magic for every entry, so that no change carries over to
        // the next one.
        auto other = character({5, 5});
        other->flyIniMagic = kindMagic("fly.ini", 1);
        // The rule must hold before the change, or the false result afterwards would prove nothing
        // about it.
        EXPECT_TRUE(other->usesNativeAttackRule()) << what;
        change(*other);
        EXPECT_FALSE(other->usesNativeAttackRule()) << what;
    }
    // The first fly magic is now unusable, so the rule can hold only through the second.
    npc->flyIniMagic->loaded = false;
    npc->flyIni2Magic = kindMagic("fly2.ini", 1);
    EXPECT_TRUE(npc->usesNativeAttackRule()) << "the second fly magic alone";
}

// Under the native rule the choice skips list and plan and takes the first fly magic that is
// loaded. It also removes what an earlier choice left behind.
TEST_F(AttackChoiceFixture, NativeChoiceUsesFlyIniAndForgetsTheLastOption)
{
    nativeRuleOn();
    npc->AttackRadius = 3;
    npc->attackOptions = {optionOf(npc->flyIniMagic)};
    // A leftover record and an active plan are set up here so that their removal can be seen.
    npc->hasLastUsedAttackOption = true;
    npc->setActionPlan(foe, npc->attackOptions[0], foe->tile());
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), npc->flyIniMagic);
    EXPECT_FALSE(npc->hasLastUsedAttackOption);
    EXPECT_FALSE(npc->actionPlan.active);
    // Six steps are beyond the radius of 3, which refuses an attack on a character. Without a
    // character the same tile is accepted.
    EXPECT_EQ(npc->chooseMagicForAttack(below(kOwn, 6), foe, 2), nullptr) << "out of reach";
    EXPECT_EQ(npc->chooseMagicForAttack(below(kOwn, 6), nullptr, 1), npc->flyIniMagic) << "a tile attack";
    // With the first fly magic unloaded, the second takes its place.
    npc->flyIniMagic->loaded = false;
    npc->flyIni2Magic = kindMagic("fly2.ini", 1);
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), npc->flyIni2Magic);
}

}  // namespace
}  // namespace AttackChoiceTest

namespace AttackChoiceTest {
namespace {

// A melee option that reaches `reach` tiles.
AttackOption meleeOption(std::int32_t reach, std::int32_t priority = 0, const std::string& name = "melee.ini")
{
    // Kind 1 reaches exactly its given distance up to 20, so the argument is the option's reach in
    // all the tests below.
    return optionOf(kindMagic(name, 1), reach, priority);
}

class StandTileFixture : public AttackChoiceFixture {
protected:
    // Scores each tile by its steps from the character, so a lower score means a nearer tile.
    std::vector<ScoredTile> scored(const std::vector<TileCoord>& tiles)
    {
        std::vector<ScoredTile> list;
        for (const TileCoord tile : tiles)
            list.push_back({tile, tileStepDistance(kOwn, tile)});
        return list;
    }
};

TEST_F(StandTileFixture, WithoutAPathFinderTheNearestCandidateIsTakenAtOnce)
{
    // With mode 0 no path is tested, which is why a single look at the scores settles the choice.
    ASSERT_EQ(npc->pathFinderMode(), 0);
    const TileCoord nearTile = below(kOwn, 2);
    const TileCoord farTile = below(kOwn, 5);
    const AttackOption option = meleeOption(1);
    // The far tile comes first in the list, but its score is 5 against 2, so the order of the list
    // does not matter.
    EXPECT_EQ(npc->pickReachableStandTile(scored({farTile, nearTile}), false, false, option, foe->tile(), 1), nearTile);
    EXPECT_EQ(npc->pickReachableStandTile(scored({kOwn, farTile}), true, false, option, foe->tile(), 1), farTile)
        << "the own tile skipped";
    // The fallback is switched on here, yet an empty list leaves it nothing to fall back to.
    EXPECT_EQ(npc->pickReachableStandTile({}, false, true, option, foe->tile(), 1), std::nullopt);
}

// Makes path tests fail on purpose, to show how many of them are made and what is left when they
// all fail.
class WalledStandTileFixture : public StandTileFixture {
protected:
    // Eight candidates straight right of the character, each walled in but
    // the seventh; scores 1..8 in that order.
    static std::vector<TileCoord> candidateTiles()
    {
        std::vector<TileCoord> tiles;
        // The columns run from 11 (20 - 12 + 3) to 32 (20 - 12 + 24), all on row 48. Steps of
        // three leave room for a ring round one candidate without covering the next.
        for (std::int32_t i = 1; i <= 8; ++i)
            tiles.push_back({kOwn.x - 12 + 3 * i, kOwn.y + 8});
        return tiles;
    }
    // Replaces the base SetUp, so the open map is not loaded first.
    void SetUp() override
    {
        MoveTest::Layout layout(40, 80);
        const std::vector<TileCoord> tiles = candidateTiles();
        // Index 6 is the seventh candidate, the only one left without a ring.
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (i != 6)
                layout.ring(tiles[i]);
        loadLayout(layout);
        // Turns the path tests on. With mode 0 the candidate with the lowest score would be taken
        // untested.
        npc->PathFinder = 1;
    }
    // Filled from the back, the eighth candidate first, so that the picker has to go by score and
    // not by position.
    std::vector<ScoredTile> ranked() const
    {
        std::vector<ScoredTile> list;
        const std::vector<TileCoord> tiles = candidateTiles();
        // The index is tested before it is lowered, so the loop handles 7 down to 0 and ends
        // without wrapping below zero.
        for (std::size_t i = tiles.size(); i-- > 0;)
            list.push_back({tiles[i], static_cast<std::int32_t>(i) + 1});
        return list;
    }
};

// Candidates are tried by rising score, and the search gives up after six failed paths. With
// scores 1 to 8 the reachable one is seventh and so comes one too late.
TEST_F(WalledStandTileFixture, PathTestsStopAfterSixAndTheFallbackKeepsACandidateThatCannotHit)
{
    const std::vector<TileCoord> tiles = candidateTiles();
    // A reach of 2 does not cover the three columns between neighbouring candidates, so from the
    // eighth tile the target on the seventh cannot be hit.
    const AttackOption option = meleeOption(2);
    // The seventh is reachable but never tested.
    EXPECT_EQ(npc->pickReachableStandTile(ranked(), false, false, option, tiles[6], 1), std::nullopt);
    // The fallback skips the seventh (it hits its own tile) and keeps the eighth.
    EXPECT_EQ(npc->pickReachableStandTile(ranked(), false, true, option, tiles[6], 1), tiles[7]);
    // A reachable candidate among the first six is taken.
    std::vector<ScoredTile> list = ranked();
    // The list runs backward, so index 1 is the seventh. A score of 0 puts it ahead of the first
    // candidate's 1, and it is tested first.
    list[1].score = 0;  // the seventh
    EXPECT_EQ(npc->pickReachableStandTile(list, false, false, option, tiles[6], 1), tiles[6]);
}

TEST_F(StandTileFixture, LineOptionStandsOnTheNearestDiagonalTile)
{
    npc->PathFinder = 1;
    const AttackOption line = optionOf(kindMagic("line.ini", 11, 2));
    // Three steps straight down lies on no diagonal, so the character has to move before a line
    // can hit.
    const TileCoord target = below(kOwn, 3);
    ASSERT_FALSE(npc->canHitFrom(line, kOwn, target, 1));
    const std::optional<TileCoord> stand = npc->findLineAttackTile(line, kOwn, target, 1);
    ASSERT_TRUE(stand.has_value());
    EXPECT_TRUE(npc->canHitFrom(line, *stand, target, 1));
    // Compares the result with all twelve tiles from which a line of reach 3 hits the target: four
    // diagonals of three steps each. None of them may be nearer to the character.
    for (const int dir : {1, 3, 5, 7})
        for (std::int32_t j = 1; j <= 3; ++j)
            EXPECT_LE(tileStepDistance(kOwn, *stand), tileStepDistance(kOwn, walk(target, dir, j)));
    // Hitting already: stays; an option that is not a line: here or the target.
    const TileCoord diagonal = walk(kOwn, 1, 2);
    EXPECT_EQ(npc->findLineAttackTile(line, kOwn, diagonal, 1), kOwn);
    // The target is three steps away. A reach of 2 falls short, so the target's tile is returned
    // as the place to walk to; a reach of 3 hits, so the character stays.
    EXPECT_EQ(npc->findLineAttackTile(meleeOption(2), kOwn, target, 1), target);
    EXPECT_EQ(npc->findLineAttackTile(meleeOption(3), kOwn, target, 1), kOwn);
}

TEST_F(StandTileFixture, LineCandidatesStayWithinTwiceTheVisionOfTheTarget)
{
    const AttackOption line = optionOf(kindMagic("line.ini", 11, 2));
    const TileCoord target = below(kOwn, 3);
    // Twice a vision of 1 allows two steps from the target, fewer than the three steps the line
    // itself could bridge.
    npc->VisionRadius = 1;
    const std::optional<TileCoord> stand = npc->findLineAttackTile(line, kOwn, target, 1);
    ASSERT_TRUE(stand.has_value());
    EXPECT_LE(tileStepDistance(*stand, target), 2);
    npc->VisionRadius = 0;
    EXPECT_EQ(npc->findLineAttackTile(line, kOwn, target, 1), target) << "only the target itself is left";
    // The wall takes away the target's tile as well, the last candidate left, so there is no
    // result.
    loadLayout(MoveTest::Layout(40, 80).wall(target));
    EXPECT_EQ(npc->findLineAttackTile(line, kOwn, target, 1), std::nullopt);
}

TEST_F(StandTileFixture, WedgeOptionFindsATileItHitsFrom)
{
    const AttackOption wedge = optionOf(kindMagic("wedge.ini", 11, 5));
    // Four steps straight ahead is beyond a wedge, which hits only the tile in front of the caster
    // and those beside it.
    const TileCoord target = below(kOwn, 4);
    ASSERT_FALSE(npc->canHitFrom(wedge, kOwn, target, 1));
    const std::optional<TileCoord> stand = npc->findLineAttackTile(wedge, kOwn, target, 1);
    ASSERT_TRUE(stand.has_value());
    // Checks that the tile serves its purpose rather than naming one, since several tiles may do
    // equally well.
    EXPECT_TRUE(npc->canHitFrom(wedge, *stand, target, 1));
}

// A plan that hits at once costs 0. Otherwise an ordinary option costs the gap between distance
// and reach, and a line costs the steps to its stand tile.
TEST_F(StandTileFixture, PlanCostsPerCandidate)
{
    const TileCoord target = below(kOwn, 5);
    // One option of each sort at a distance of 5: reach 6 hits already, reach 3 is two short, the
    // line needs a diagonal, and the last has no magic. The plans keep the order of the list.
    npc->attackOptions = {meleeOption(6, 0, "far.ini"), meleeOption(3, 1, "near.ini"),
                          optionOf(kindMagic("line.ini", 11, 2), 0, 2), AttackOption{}};
    const std::vector<AttackPlanCandidate> plans = npc->buildAttackPlans(target);
    ASSERT_EQ(plans.size(), 3u) << "no candidate without a magic";
    EXPECT_TRUE(plans[0].canHitNow);
    EXPECT_EQ(plans[0].cost, 0);
    EXPECT_EQ(plans[0].standTile, kOwn);
    EXPECT_FALSE(plans[1].canHitNow);
    EXPECT_EQ(plans[1].cost, 2) << "|5 - 3|";
    EXPECT_EQ(plans[1].standTile, target);
    EXPECT_TRUE(plans[2].isLineAim);
    EXPECT_TRUE(plans[2].canHitFromStandTile);
    // The cost is the walk itself, because a line needs its exact stand tile and cannot stop short
    // of it.
    EXPECT_EQ(plans[2].cost, tileStepDistance(kOwn, plans[2].standTile));
    for (const AttackPlanCandidate& plan : plans)
        EXPECT_TRUE(plan.valid);

    npc->VisionRadius = 0;  // no line tile within reach of the walled target
    loadLayout(MoveTest::Layout(40, 80).wall(target));
    const std::vector<AttackPlanCandidate> blind = npc->buildAttackPlans(target);
    EXPECT_FALSE(blind[2].valid);
    // The largest cost keeps a plan without a stand tile from ever being cheaper than a usable
    // one.
    EXPECT_EQ(blind[2].cost, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(blind[2].standTile, target);
    EXPECT_FALSE(blind[0].canHitNow) << "out of sight";
    // The reach of 6 would cover the distance of 5, but the target is not seen, so the cost is the
    // gap |5 - 6| instead of 0.
    EXPECT_EQ(blind[0].cost, 1);
}

TEST_F(StandTileFixture, LineStandTileThatCannotHitCostsTenThousandMore)
{
    // Every diagonal tile is a wall, so only their neighbours are left.
    MoveTest::Layout layout(40, 80);
    const TileCoord target = below(kOwn, 3);
    // Walls off the twelve tiles from which the line of reach 3 could hit the target.
    for (const int dir : {1, 3, 5, 7})
        for (std::int32_t j = 1; j <= 3; ++j)
            layout.wall(walk(target, dir, j));
    loadLayout(layout);
    npc->attackOptions = {optionOf(kindMagic("line.ini", 11, 2))};
    const std::vector<AttackPlanCandidate> plans = npc->buildAttackPlans(target);
    ASSERT_EQ(plans.size(), 1u);
    ASSERT_TRUE(plans[0].valid);
    EXPECT_TRUE(plans[0].standTileCannotHit);
    EXPECT_FALSE(plans[0].canHitFromStandTile);
    // The surcharge puts this plan behind one that can hit after a walk of ordinary length, yet
    // keeps it usable when nothing else is left.
    EXPECT_EQ(plans[0].cost, tileStepDistance(kOwn, plans[0].standTile) + 10000);

    // The pair holds the tile to walk to and the distance at which to stop before it. Here 0 means
    // going all the way.
    const auto best = npc->bestStandTile(target);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->first, plans[0].standTile);
    EXPECT_EQ(best->second, 0) << "no stop distance on a tile that cannot hit";
}

TEST_F(StandTileFixture, NativePlanIsOneCandidateOfTheShortestReach)
{
    nativeRuleOn();
    // Two options, but the native rule makes a single plan with the smaller reach of 2. At five
    // steps its cost is 5 - 2 = 3.
    npc->attackOptions = {meleeOption(6), meleeOption(2)};
    const std::vector<AttackPlanCandidate> far = npc->buildAttackPlans(below(kOwn, 5));
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].reach, 2);
    EXPECT_EQ(far[0].cost, 3);
    EXPECT_EQ(far[0].standTile, below(kOwn, 5));
    // At two steps the same reach just hits, so the character stays where it is at no cost.
    const std::vector<AttackPlanCandidate> near = npc->buildAttackPlans(below(kOwn, 2));
    EXPECT_TRUE(near[0].canHitNow);
    EXPECT_EQ(near[0].standTile, kOwn);
    EXPECT_EQ(near[0].cost, 0);
}

TEST_F(StandTileFixture, BestStandTilePicksTheCheapestThatCounts)
{
    const TileCoord target = below(kOwn, 5);
    EXPECT_EQ(npc->bestStandTile(target), std::nullopt) << "no options";
    // At five steps the reach of 3 costs 2 and the reach of 4 costs 1. The second wins, and its
    // reach becomes the distance to stop at.
    npc->attackOptions = {meleeOption(3), meleeOption(4)};
    const auto best = npc->bestStandTile(target);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->first, target);
    EXPECT_EQ(best->second, 4) << "the cheaper candidate";
}

class MagicChoiceFixture : public AttackChoiceFixture {};

// Priority plays no part in the choice once options hit from here: one of them is drawn at random.
TEST_F(MagicChoiceFixture, OptionsThatHitFromHereAreDrawnWhateverTheirPriority)
{
    // The foe is two steps away, so the reaches 2 and 3 hit while the reach of 1 does not, even
    // with the highest priority.
    npc->attackOptions = {meleeOption(2, 0, "first.ini"), meleeOption(3, 5, "second.ini"),
                          meleeOption(1, 9, "short.ini")};
    // The draw is an index into the options that hit: 0 gives the first and 1 the second. One draw
    // is used for each choice.
    EngineTest::ScriptedRandom draws({0, 1});
    const std::optional<AttackOption> first = npc->chooseAttackMagic(foe->tile());
    const std::optional<AttackOption> second = npc->chooseAttackMagic(foe->tile());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->magic->fileName, "first.ini");
    EXPECT_EQ(second->magic->fileName, "second.ini");
    EXPECT_EQ(draws.draws(), 2u);
    EXPECT_TRUE(npc->canAttackTile(foe->tile()));
    EXPECT_FALSE(npc->canAttackTile(below(kOwn, 4)));

    // chooseMagicForAttack draws in the same way, but also records the chosen option as the last
    // one used.
    draws.script({1});
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2)->fileName, "second.ini");
    EXPECT_TRUE(npc->hasLastUsedAttackOption);
    EXPECT_EQ(npc->lastUsedAttackOption.priority, 5);
}

TEST_F(MagicChoiceFixture, NearestReachOnlyForATileAttackWithoutTarget)
{
    // The tile is seven steps away and neither option reaches it. The reach of 5 is the nearer of
    // the two, with a gap of 2 against 5.
    npc->attackOptions = {meleeOption(2, 0, "two.ini"), meleeOption(5, 1, "five.ini")};
    const TileCoord far = below(kOwn, 7);
    EXPECT_EQ(npc->chooseMagicForAttack(far, nullptr, 1)->fileName, "five.ini");
    npc->hasLastUsedAttackOption = false;
    // The plan holds the option of reach 2, so getting the other one shows that a tile attack does
    // not use the plan.
    npc->setActionPlan(foe, npc->attackOptions[0], far);
    EXPECT_EQ(npc->chooseMagicForAttack(far, nullptr, 1)->fileName, "five.ini");
    EXPECT_FALSE(npc->actionPlan.active) << "a tile attack drops the plan";

    // The foe now stands on the very same tile, so the only difference from the calls above is
    // that a target is passed.
    foe->tileX = far.x;
    foe->tileY = far.y;
    // Cleared beforehand, so that the check below shows a failed choice records nothing.
    npc->hasLastUsedAttackOption = false;
    EXPECT_EQ(npc->chooseMagicForAttack(far, foe, 2), nullptr);
    EXPECT_FALSE(npc->hasLastUsedAttackOption);
}

TEST_F(MagicChoiceFixture, PlanOptionIsUsedOnceThenThePlanResets)
{
    npc->attackOptions = {meleeOption(2, 0, "listed.ini")};
    // This option is not in the list, so its name shows whether the plan or the list supplied the
    // magic.
    const AttackOption planned = meleeOption(3, 7, "planned.ini");
    npc->setActionPlan(foe, planned, foe->tile());
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2)->fileName, "planned.ini");
    EXPECT_EQ(npc->lastUsedAttackOption.priority, 7);
    EXPECT_FALSE(npc->actionPlan.active);
    // The plan was used up by the first attack, so the second one falls back to the list.
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2)->fileName, "listed.ini");

    // A plan whose option cannot hit from here gives nothing and is dropped.
    npc->setActionPlan(foe, meleeOption(1, 0, "short.ini"), foe->tile());
    // The listed option of reach 2 would hit, but a failed plan is not replaced from the list
    // within the same call.
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), nullptr);
    EXPECT_FALSE(npc->actionPlan.active);
    // An unseen target likewise.
    npc->setActionPlan(foe, planned, foe->tile());
    // The foe at two steps is now out of sight, although the planned reach of 3 would cover it.
    npc->VisionRadius = 1;
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), nullptr);
    EXPECT_FALSE(npc->actionPlan.active);
}

TEST_F(MagicChoiceFixture, WithoutAListTheFlyMagicsStandIn)
{
    // Level 3 is set so that values taken from the character's level differ from those of level 1.
    npc->AttackLevel = 3;
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), nullptr) << "neither loaded";
    npc->flyIniMagic = kindMagic("fly.ini", 8, 0, 32, 10);
    // Only level 3 has this radius, so the distance of 6 recorded below proves which level was
    // read.
    npc->flyIniMagic->levels[3].AttackRadius = 6;
    npc->flyIni2Magic = kindMagic("fly2.ini", 11, 2);
    // With both fly magics usable, a draw of 1 takes the first and a draw of 0 the second.
    EngineTest::ScriptedRandom draws({1, 0});
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), npc->flyIniMagic);
    const AttackOption& record = npc->lastUsedAttackOption;
    EXPECT_TRUE(npc->hasLastUsedAttackOption);
    EXPECT_EQ(record.distance, 6);
    // The distance comes from the magic's own radius and not from a list entry, so it does not
    // count as given.
    EXPECT_FALSE(record.distanceGiven);
    EXPECT_EQ(record.moveKind, 8);
    EXPECT_EQ(record.regionReach, 3) << "kind 8 reaches its level";
    EXPECT_EQ(record.priority, -1);
    EXPECT_TRUE(record.notSelfCast);
    EXPECT_TRUE(record.applyAdditionalEffect);
    EXPECT_EQ(record.level, 0);
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), npc->flyIni2Magic);
    EXPECT_EQ(npc->lastUsedAttackOption.regionReach, 3);

    // Only one affordable: no draw.
    npc->flyIni2Magic->LifeFullToUse = 1;
    // One point below full life rules out the second fly magic, which needs full life.
    npc->Life = npc->lifeMax() - 1;
    // A draw of 0 would pick the second fly magic, so an unwanted draw would show in the result as
    // well as in the count.
    draws.script({0});
    const std::size_t before = draws.draws();
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), npc->flyIniMagic);
    EXPECT_EQ(draws.draws(), before);
}

TEST_F(MagicChoiceFixture, ReplacementAndFullLifeRuleApplyToTheChosenMagic)
{
    npc->attackOptions = {meleeOption(2)};
    // With a single option there is nothing to turn to when it cannot be paid for, so the choice
    // fails as a whole.
    npc->attackOptions[0].magic->LifeFullToUse = 1;
    npc->Life = npc->lifeMax() - 1;
    EXPECT_EQ(npc->chooseMagicForAttack(foe->tile(), foe, 2), nullptr) << "not affordable";
    npc->Life = npc->lifeMax();
    EXPECT_NE(npc->chooseMagicForAttack(foe->tile(), foe, 2), nullptr);
}

// A support magic is cast on the caster's own tile if it is useful, and each cast sets the
// earliest time for the next.
TEST_F(MagicChoiceFixture, SupportMagicWaitsFiveToTenSeconds)
{
    // Set up before the first cast, so that each launch is recorded with its arguments.
    TestSupport::RecordingLaunchers launchers;
    auto heal = kindMagic("heal.ini", 13);
    for (MagicLevelData& level : heal->levels)
        level.SpecialKind = 1;
    // Only the heal is a support magic; the melee option must not be picked although it comes
    // first.
    npc->attackOptions = {meleeOption(2), optionOf(heal)};
    // Half life makes the heal useful, without which nothing would be cast.
    npc->Life = npc->lifeMax() / 2;
    // A draw of 0 gives the shortest wait, so the next cast is due exactly 5000 after the first.
    EngineTest::ScriptedRandom draws({0});
    EXPECT_TRUE(npc->castSupportMagic());
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.magic->fileName, "heal.ini");
    EXPECT_EQ(launchers.launches[0].arguments.destination, kOwn);
    EXPECT_EQ(npc->attackLaunch.nextSupportMagicTime, kStart + 5000);

    // One short of the due time is refused, while the due time itself is accepted.
    npc->setTime(kStart + 4999);
    EXPECT_FALSE(npc->castSupportMagic());
    npc->setTime(kStart + 5000);
    EXPECT_TRUE(npc->castSupportMagic());
    EXPECT_EQ(launchers.launches.size(), 2u);

    // The second cast was at 5000 and its wait is at most 10000, so by 20000 it is surely over.
    // The refusal can only come from full life.
    npc->setTime(kStart + 20000);
    npc->Life = npc->lifeMax();
    EXPECT_FALSE(npc->castSupportMagic()) << "not useful at full life";
    // Half life makes the heal useful again, which leaves the native rule as the reason for the
    // refusal.
    npc->Life = npc->lifeMax() / 2;
    nativeRuleOn();
    EXPECT_FALSE(npc->castSupportMagic()) << "never under the native rule";
}

}  // namespace
}  // namespace AttackChoiceTest
