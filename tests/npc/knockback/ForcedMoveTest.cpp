// The forced move: its flight, arc and landing, what stops it, the end
// magic, and the characters it touches and throws.
#include "KnockBackFixture.h"

#include "RecordingLaunchers.h"

#include "magic/definition/Magic.h"
#include "npc/knockback/KnockBackRules.h"

#include <cmath>

namespace {

using KnockBackTest::ImposedMoveTest;

// A minimal end magic for the tests to launch. It is marked as loaded because an end magic that
// did not load is dropped, and all levels are filled alike so that a test may pass whichever level
// it wants.
std::shared_ptr<Magic> landingMagic()
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = "landing.ini";
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = 1;
        level.LifeFrame = 10;
    }
    return magic;
}

// The tests start a flight with startForcedMove, advance it through the character's action or by
// calling updateForcedMove, and then read the results left in forcedMoveResults. A frame covers
// speed x 0.004 x milliseconds, with the factor set by the base fixture. Touch, end hurt and end
// magic take effect when the move finishes, and an outside end such as death skips the magic and
// the end hurt.
class ForcedMoveTest : public ImposedMoveTest {
protected:
    // A forced move without end magic or touch, by the player.
    void throwTo(NPC& npc, TileCoord destination, float moveSpeed, bool blocksOnCharacters)
    {
        // After the speed come the touch vector, the aim of the end magic, the end hurt, the touch
        // hurt and the touch distance. All are empty or zero here, so landing has no side effects
        // that could blur a test of the flight itself.
        npc.startForcedMove(destination, world_.player, nullptr, 1, 1, moveSpeed, {}, 0, 0, 0, 0, blocksOnCharacters,
                            nullptr);
    }

    const TileCoord start{10, 20};
    const TileCoord fourDown{10, 28};  // four steps in direction 0
};

// At speed 1.0e6 a 16 ms frame covers 64000 units, far beyond the 128 of this flight. The landing
// must still be exact: on the destination tile, with no offset left, and back in Stand.
TEST_F(ForcedMoveTest, ALongStepSweepsAndLandsInOneFrame)
{
    const std::shared_ptr<NPC> npc = character(start);
    throwTo(*npc, fourDown, 1.0e6f, false);
    ASSERT_TRUE(npc->isMagicForcedMoving());
    EXPECT_EQ(kindOf(*npc), NPCActionKind::MagicForcedMove);
    EXPECT_EQ(npc->direction, 0);
    frames(*npc, 1);
    EXPECT_FALSE(npc->isMagicForcedMoving());
    EXPECT_EQ(npc->tile(), fourDown);
    EXPECT_EQ(npc->offset(), PointF{});
    EXPECT_EQ(npc->forcedMoveResults.lastForcedMoveEndTile, fourDown);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
}

// A wall ends the flight whatever the flag says, while a character in the way is flown over unless
// the flag is set. A stopped flight lands on the last free tile of its path and not back at its
// start.
TEST_F(ForcedMoveTest, WallsAlwaysStopCharactersOnlyWithTheFlag)
{
    const TileCoord middle = neighborTile(neighborTile(start, 0), 0);  // (10, 24)
    // Straight down the screen the line crosses every row: (10, 23) is the
    // last tile before (10, 24).
    const TileCoord lastFree{10, 23};
    struct Case {
        const char* name;
        bool wall;
        bool characterThere;
        bool blocks;
        TileCoord end;
        bool byCharacter;
    };
    const Case cases[] = {
        {"wall", true, false, false, lastFree, false},
        {"wall, flag on", true, false, true, lastFree, false},
        {"character, flag off", false, true, false, fourDown, false},
        {"character, flag on", false, true, true, lastFree, true},
    };
    for (const Case& c : cases) {
        // A fresh layout for each case clears the wall of the case before. It is loaded before the
        // characters are placed.
        MoveTest::Layout layout(40, 80);
        if (c.wall)
            layout.wall(middle);
        load(layout);
        const std::shared_ptr<NPC> npc = character(start);
        std::shared_ptr<NPC> other = c.characterThere ? character(middle) : nullptr;
        throwTo(*npc, fourDown, 1.0e6f, c.blocks);
        frames(*npc, 1);
        EXPECT_FALSE(npc->isMagicForcedMoving()) << c.name;
        EXPECT_EQ(npc->tile(), c.end) << c.name;
        EXPECT_EQ(npc->forcedMoveResults.lastForcedMoveEndTile, c.end) << c.name;
        // The blocked tile is filled in for a character alone. A wall leaves it at its default,
        // even with the flag on, so callers can tell the two stops apart.
        EXPECT_EQ(npc->forcedMoveResults.lastForcedMoveBlockedByCharacter, c.byCharacter) << c.name;
        EXPECT_EQ(npc->forcedMoveResults.lastForcedMoveBlockedTile, c.byCharacter ? middle : TileCoord{}) << c.name;
        // Both leave the world, or they would still stand on the path of the next case.
        world_.npcs->remove(npc);
        if (other)
            world_.npcs->remove(other);
    }
}

// The arc is a display offset at right angles to the flight. A sideways flight rises by 50, and a
// vertical one, where a rise could not be told from the flight itself, swings 10 to the side.
TEST_F(ForcedMoveTest, ArcIsHighestAtMidFlightAndFlatAtBothEnds)
{
    struct Case {
        const char* name;
        TileCoord destination;
        PointF midOffset;
    };
    // Both flights are 128 long (x counted half); 32 x 0.004 x 500 ms is half.
    const Case cases[] = {
        {"horizontal", {14, 20}, {0.0f, -50.0f}},
        {"vertical", {10, 28}, {10.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<NPC> npc = character(start);
        throwTo(*npc, c.destination, 32.0f, false);
        EXPECT_EQ(npc->forcedMove.forcedMoveDisplayOffset, PointF{}) << c.name;
        // Four columns are 256 pixels, counted half as 128. Eight rows of 16 pixels are 128 as
        // well, so both cases can share the same frame times.
        EXPECT_FLOAT_EQ(npc->forcedMove.forcedMoveLength, 128.0f) << c.name;
        frames(*npc, 1, 500);
        EXPECT_NEAR(npc->forcedMove.forcedMoveDisplayOffset.x, c.midOffset.x, 0.01f) << c.name;
        EXPECT_NEAR(npc->forcedMove.forcedMoveDisplayOffset.y, c.midOffset.y, 0.01f) << c.name;
        // Another 32 units make 96 of 128, so f = 3/4. There 2 f (1 - f) is 0.375 against 0.5 at
        // mid-flight, which gives the factor 0.75.
        frames(*npc, 1, 250);
        const PointF quarter = npc->forcedMove.forcedMoveDisplayOffset;
        EXPECT_NEAR(std::hypot(quarter.x, quarter.y), std::hypot(c.midOffset.x, c.midOffset.y) * 0.75f, 0.01f)
            << c.name << ": 2 f (1 - f) at f = 3/4";
        // This frame would cover 64 units with 32 left. The surplus is cut off and the character
        // lands on the destination.
        frames(*npc, 1, 500);
        EXPECT_FALSE(npc->isMagicForcedMoving()) << c.name;
        EXPECT_EQ(npc->tile(), c.destination) << c.name;
        world_.npcs->remove(npc);
    }
}

// With the destination equal to the start there is nothing to fly, so the whole ending runs inside
// startForcedMove: end magic, end hurt and touch. That is why no frame is advanced before the
// checks.
TEST_F(ForcedMoveTest, OwnTileFinishesAtOnceWithEndMagicAndThrows)
{
    TestSupport::RecordingLaunchers launchers;
    const std::shared_ptr<NPC> npc = character(start);
    npc->direction = 6;
    const std::shared_ptr<NPC> below = character(neighborTile(start, 0));
    const std::shared_ptr<NPC> right = character(neighborTile(start, 6));
    const std::shared_ptr<NPC> friendly = character(neighborTile(start, 2), NPCKind::Fighter, NPCRelation::Friend);
    // A round Life makes the separate hurts readable in the sums below.
    for (const std::shared_ptr<NPC>& other : {npc, below, right, friendly})
        other->Life = 100;
    world_.player->direction = 3;
    const std::shared_ptr<Magic> magic = landingMagic();

    // Level 3, launcher 1, speed 32, a touch vector to the right, aim 0, end hurt 5, touch hurt
    // 10, touch distance 2, not blocked by characters.
    npc->startForcedMove(start, world_.player, magic, 3, 1, 32.0f, {64.0f, 0.0f}, 0, 5, 10, 2, false, nullptr);
    EXPECT_FALSE(npc->isMagicForcedMoving());
    EXPECT_NE(kindOf(*npc), NPCActionKind::MagicForcedMove);
    ASSERT_EQ(launchers.launches.size(), 1u);
    const MagicLaunchArguments& launch = launchers.launches[0].arguments;
    EXPECT_EQ(launch.user, world_.player);
    EXPECT_EQ(launch.origin, start);
    EXPECT_EQ(launch.destination, world_.player->tile()) << "aim 0: the source's tile";
    EXPECT_EQ(launch.level, 3);
    EXPECT_EQ(launch.launcher, 1);

    // Touched: the two enemies, each once, thrown two steps left (the
    // vector points right), hurt 10, and the mover hurt 10 per touch.
    EXPECT_EQ(npc->forcedMoveResults.lastForcedMoveTouchTargetCount, 2);
    EXPECT_EQ(npc->forcedMoveResults.lastForcedMoveTouchHurtCount, 2);
    EXPECT_EQ(npc->Life, 100 - 5 - 10 - 10);
    for (const std::shared_ptr<NPC>& thrown : {below, right}) {
        EXPECT_EQ(thrown->Life, 90);
        ASSERT_TRUE(thrown->isMagicForcedMoving());
        // The throw goes against the vector: the character at (11, 20) heads for (9, 20), the one
        // at (10, 22) for (8, 22). Without touch hurt and end magic of their own, these flights
        // cannot set off further throws.
        EXPECT_EQ(thrown->forcedMove.forcedMoveDestination, tileAlongVector(thrown->tile(), 2, {64.0f, 0.0f}));
        EXPECT_EQ(thrown->forcedMove.forcedMoveTouchHurt, 0) << "one level deep";
        EXPECT_EQ(thrown->forcedMove.forcedMoveEndMagic, nullptr);
        EXPECT_EQ(thrown->forcedMove.forcedMoveSource.lock(), world_.player);
    }
    // The source is the player, so a friend next to the landing is neither hurt nor thrown.
    EXPECT_EQ(friendly->Life, 100);
    EXPECT_FALSE(friendly->isMagicForcedMoving());
}

// Aim 0 takes the source's tile, 1 the neighbour that the moved character faces, and 2 the
// neighbour of the landing tile in the direction the source faces. Each move targets its own tile,
// so the launch has happened once startForcedMove returns.
TEST_F(ForcedMoveTest, EndMagicAims)
{
    TestSupport::RecordingLaunchers launchers;
    const std::shared_ptr<Magic> magic = landingMagic();
    world_.player->direction = 11;  // taken modulo 8: 3
    struct Case {
        std::int32_t aim;
        TileCoord target;
    };
    const Case cases[] = {
        {0, world_.player->tile()},
        {1, neighborTile(start, 6)},
        {2, neighborTile(start, 3)},
    };
    for (const Case& c : cases) {
        launchers.launches.clear();
        const std::shared_ptr<NPC> npc = character(start);
        npc->direction = 6;
        npc->startForcedMove(start, world_.player, magic, 1, 1, 32.0f, {}, c.aim, 0, 0, 0, false, nullptr);
        ASSERT_EQ(launchers.launches.size(), 1u) << c.aim;
        EXPECT_EQ(launchers.launches[0].arguments.destination, c.target) << c.aim;
        world_.npcs->remove(npc);
    }
    // Emptied first, since the last case left a launch that would hide the result.
    launchers.launches.clear();
    const std::shared_ptr<NPC> npc = character({20, 40});
    npc->startForcedMove(npc->tile(), std::weak_ptr<NPC>{}, magic, 1, 1, 32.0f, {}, 0, 0, 0, 0, false, nullptr);
    EXPECT_TRUE(launchers.launches.empty()) << "no source: no end magic";
}

// The move carries an end magic and an end hurt of 50, so either would show if death still ran the
// ending.
TEST_F(ForcedMoveTest, DeathEndsTheMoveWithoutItsEnd)
{
    TestSupport::RecordingLaunchers launchers;
    const std::shared_ptr<NPC> npc = character(start);
    npc->startForcedMove(fourDown, world_.player, landingMagic(), 1, 1, 32.0f, {}, 0, 50, 0, 0, false, nullptr);
    npc->actionController->forceAction(NPCActionKind::Death);
    // Called directly because the current action is now Death. Advancing that action would not
    // reach the forced move.
    npc->updateForcedMove(16);
    EXPECT_FALSE(npc->isMagicForcedMoving());
    EXPECT_TRUE(launchers.launches.empty());
    EXPECT_EQ(npc->Life, 1000);
}

// Two separate refusals: a column left of the map for a living character, then a valid destination
// for a dead one.
TEST_F(ForcedMoveTest, NotStartedOutsideTheMapOrWhenDead)
{
    const std::shared_ptr<NPC> npc = character(start);
    throwTo(*npc, {-3, 20}, 32.0f, false);
    EXPECT_FALSE(npc->isMagicForcedMoving());
    npc->actionController->forceAction(NPCActionKind::Death);
    throwTo(*npc, fourDown, 32.0f, false);
    EXPECT_FALSE(npc->isMagicForcedMoving());
}

// The source is kept as a weak reference, which would expire when nobody else owns the caster. A
// detached caster is therefore also owned by the record until the move ends.
TEST_F(ForcedMoveTest, ADetachedCasterIsHeldUntilTheRecordEnds)
{
    const std::shared_ptr<NPC> npc = character(start);
    auto caster = std::make_shared<NPC>();
    npc->startForcedMove(fourDown, caster, nullptr, 1, 1, 32.0f, {}, 0, 0, 0, 0, false, nullptr);
    EXPECT_EQ(npc->forcedMove.forcedMoveSource.lock(), caster);
    EXPECT_EQ(npc->forcedMove.forcedMoveSourceHold, nullptr) << "others weakly";

    // Set before the second start, because the record decides at its start whether to hold the
    // caster.
    caster->isDetachedEffectCaster = true;
    npc->startForcedMove(fourDown, caster, nullptr, 1, 1, 32.0f, {}, 0, 0, 0, 0, false, nullptr);
    EXPECT_EQ(npc->forcedMove.forcedMoveSourceHold, caster);
    const std::weak_ptr<NPC> watch = caster;
    // Drops the test's own reference. From here on the record alone keeps the caster alive, and
    // endForcedMove has to release it.
    caster.reset();
    EXPECT_FALSE(watch.expired());
    npc->endForcedMove();
    EXPECT_TRUE(watch.expired());

    // The knock-back record holds the same way.
    auto pusher = std::make_shared<NPC>();
    pusher->isDetachedEffectCaster = true;
    // The effect is a temporary and gone after this statement, so it cannot be what keeps the
    // pusher alive later.
    npc->startBounceFromHit(KnockBackTest::pushingEffect(pusher, 100, 1, 0));
    EXPECT_EQ(npc->knockBack.bounceSourceHold, pusher);
    const std::weak_ptr<NPC> pushWatch = pusher;
    pusher.reset();
    EXPECT_FALSE(pushWatch.expired());
    npc->endBounce();
    EXPECT_TRUE(pushWatch.expired());
}

}  // namespace
