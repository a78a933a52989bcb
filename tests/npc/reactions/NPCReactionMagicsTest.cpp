// The magics a character casts by itself: counter magics, the killing
// effect's follow-up and the death magic, seen through recording launchers.
#include "RecordingLaunchers.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A loaded magic whose every level launches with MoveKind 1.
std::shared_ptr<Magic> reactionMagic(const std::string& fileName)
{
    // Built by hand, so loaded has to be set here: a magic without it is skipped, as the equipment
    // test below shows.
    auto magic = std::make_shared<Magic>();
    magic->fileName = fileName;
    magic->loaded = true;
    // Every level is filled because the tests launch at different ones, 4 for the kill magic and
    // 10 for the counter magic.
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = 1;
        level.LifeFrame = 10;
    }
    return magic;
}

// The character belongs to no world. Tile and direction are all these tests need to work out a
// destination.
std::shared_ptr<NPC> characterAt(TileCoord tile, std::int32_t dir = 0)
{
    auto npc = std::make_shared<NPC>();
    npc->Kind = NPCKind::Fighter;
    npc->Relation = NPCRelation::Enemy;
    npc->tileX = tile.x;
    npc->tileY = tile.y;
    npc->direction = dir;
    return npc;
}

// An effect of `magic` cast by `user`, flying along (x, y).
std::shared_ptr<Effect> hitBy(const std::shared_ptr<GameElement>& user, const std::shared_ptr<Magic>& magic,
                              std::int32_t x = 0, std::int32_t y = 0)
{
    auto effect = std::make_shared<Effect>();
    effect->User = user;
    // The effect gets its own copy of the magic, so links and levels have to be set before this
    // call; later changes to the magic do not reach the effect.
    effect->magic = *magic;
    // The context is made from the same magic object, which lets a counter magic that leads back
    // to it be recognised.
    effect->dispatchContext = makeMagicDispatchContext(magic);
    effect->directionVectorX = x;
    effect->directionVectorY = y;
    // Level 4 picks the links entry used by the kill magic and is also the level its follow-up is
    // launched with.
    effect->Level = 4;
    effect->Launcher = 1;
    effect->Evade = 9;
    return effect;
}

// Victim and attacker differ in tile and facing, 6 against 2, so a destination shows whose
// position or direction was used.
class ReactionMagicsTest : public testing::Test {
protected:
    TestSupport::RecordingLaunchers launchers;
    std::shared_ptr<NPC> victim = characterAt({10, 20}, 6);
    std::shared_ptr<NPC> attacker = characterAt({14, 28}, 2);
    std::shared_ptr<Magic> arrow = reactionMagic("arrow.ini");
    std::shared_ptr<Magic> counter = reactionMagic("counter.ini");
};

// Mode 0 and the unlisted mode 7 aim at the attacker's tile. Mode 1 answers against the flight of
// the effect, and mode 2 follows the victim's facing whatever the flight was.
TEST_F(ReactionMagicsTest, CounterMagicDestinationByMode)
{
    struct Case {
        std::int32_t mode;
        std::int32_t x;
        std::int32_t y;
        TileCoord destination;
        bool targetsAttacker;
    };
    const TileCoord own{10, 20};
    const Case cases[] = {
        {0, 0, 0, {14, 28}, true},
        {1, 0, 5, neighborTile(own, 4), false},   // flew down the map: answers back up, 4
        {1, -3, 0, neighborTile(own, 6), false},  // flew left: answers toward 6
        {1, 0, 0, neighborTile(own, 6), false},   // a standing effect: own facing
        {2, 0, 5, neighborTile(own, 6), false},
        {7, 0, 5, {14, 28}, false},
    };
    for (const Case& c : cases) {
        launchers.launches.clear();
        // Above the highest launch level on purpose: the launch below is expected at 10, not 25.
        victim->AttackLevel = 25;
        victim->castBeAttackedMagic(counter, c.mode, hitBy(attacker, arrow, c.x, c.y));
        ASSERT_EQ(launchers.launches.size(), 1u) << "mode " << c.mode;
        const MagicLaunchArguments& launch = launchers.launches[0].arguments;
        EXPECT_EQ(launch.user, victim);
        EXPECT_EQ(launch.origin, own);
        EXPECT_EQ(launch.destination, c.destination) << "mode " << c.mode << " " << c.x << "," << c.y;
        EXPECT_EQ(launch.level, 10);
        // The counter magic does not inherit the Launcher of the hit, which hitBy sets to 1.
        EXPECT_EQ(launch.launcher, 0);
    }
}

TEST_F(ReactionMagicsTest, OwnCounterMagicFirstThenEquipmentInOrder)
{
    victim->beAttackedMagic = counter;
    // The list order is the launch order. Four magics are set up in all, and the unloaded one
    // leaves three launches without stopping the rest.
    victim->equipmentCounterMagics = {{"ring.ini", reactionMagic("ring.ini"), 0},
                                      {"cape.ini", reactionMagic("cape.ini"), 0},
                                      {"old.ini", std::make_shared<Magic>(), 0}};  // not loaded: skipped
    victim->castBeAttackedMagics(hitBy(attacker, arrow));
    ASSERT_EQ(launchers.launches.size(), 3u);
    EXPECT_EQ(launchers.launches[0].arguments.magic->fileName, "counter.ini");
    EXPECT_EQ(launchers.launches[1].arguments.magic->fileName, "ring.ini");
    EXPECT_EQ(launchers.launches[2].arguments.magic->fileName, "cape.ini");
}

TEST_F(ReactionMagicsTest, ACounterMagicLinkingBackIntoTheHitIsRefused)
{
    // The counter magic is the very object the hit was cast from. Launching it would let a hit set
    // off the same magic again and again.
    victim->castBeAttackedMagic(arrow, 0, hitBy(attacker, arrow));
    EXPECT_TRUE(launchers.launches.empty());
}

// The follow-up belongs to the attacker but starts on the victim's tile, and takes its level and
// launcher from the killing effect.
TEST_F(ReactionMagicsTest, KillMagicStartsWhereTheVictimFell)
{
    auto follow = reactionMagic("follow.ini");
    for (const std::int32_t mode : {0, 1, 2}) {
        launchers.launches.clear();
        auto magic = reactionMagic("arrow.ini");
        // Entry 4 matches the effect's Level; a follow-up placed in another entry would not be the
        // one looked up.
        magic->links[4].magicToUseWhenKillEnemy = follow;
        magic->links[4].MagicDirectionWhenKillEnemy = mode;
        magic->levels[4].MoveKind = 1;
        auto effect = hitBy(attacker, magic);
        NPC::castKillEnemyMagic(victim, effect);
        ASSERT_EQ(launchers.launches.size(), 1u) << mode;
        const MagicLaunchArguments& launch = launchers.launches[0].arguments;
        // Mode 0 aims at the attacker's tile (14, 28). The other two aim at a neighbour of the
        // victim's tile: mode 1 along the victim's facing 6, mode 2 along the attacker's facing 2.
        const TileCoord expected = mode == 0 ? attacker->tile()
                                   : mode == 1 ? neighborTile(victim->tile(), 6)
                                               : neighborTile(victim->tile(), 2);
        EXPECT_EQ(launch.user, attacker);
        EXPECT_EQ(launch.origin, victim->tile());
        EXPECT_EQ(launch.destination, expected) << mode;
        EXPECT_EQ(launch.launcher, 1);
        EXPECT_EQ(launch.level, 4);
    }
}

// The launches are not cleared between the steps, so each step looks at the next index.
TEST_F(ReactionMagicsTest, DeathMagicAimsAtTheKillerOrTheFront)
{
    victim->deathMagic = counter;
    // Mode 0 with no combat target yet: there is nobody to aim at, so the magic goes toward the
    // victim's facing.
    victim->MagicDirectionWhenDeath = 0;
    victim->castDeathMagic();
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.destination, neighborTile(victim->tile(), 6));

    victim->lastCombatTarget = attacker;
    victim->castDeathMagic();
    ASSERT_EQ(launchers.launches.size(), 2u);
    EXPECT_EQ(launchers.launches[1].arguments.destination, attacker->tile());

    // Mode 1 ignores the combat target, which is still set, and turns the last hit around: a hit
    // along (0, 5) is answered toward 4, as with the counter magic.
    victim->MagicDirectionWhenDeath = 1;
    victim->hasLastHitDirection = true;
    victim->lastHitDirection = PointI{0, 5};
    victim->castDeathMagic();
    ASSERT_EQ(launchers.launches.size(), 3u);
    EXPECT_EQ(launchers.launches[2].arguments.destination, neighborTile(victim->tile(), 4));
}

}  // namespace
