// The knock-back's slide: its speed and slowing, what stops it, and the
// landing tile of a throw.
#include "KnockBackFixture.h"

#include "npc/knockback/KnockBackRules.h"

#include <cmath>

namespace {

using KnockBackTest::ImposedMoveTest;

// The tests write a push straight into the knockBack record, or call updateBounce themselves, and
// watch the slide frame by frame. Position is tile plus offset, and the strength shrinks until the
// push runs out or something blocks it. A push that runs out or is blocked centres the character
// on a tile and stores the lastBounce results, while Death or Hide leaves those results untouched.
class KnockBackMoveTest : public ImposedMoveTest {
protected:
    // A push straight down the screen of `strength`.
    static void pushDown(NPC& npc, float strength)
    {
        npc.knockBack.bounceDirection = {0.0f, 1.0f};
        npc.knockBack.bounceDistance = strength;
        npc.actionController->setActionUnlessFinal(NPCActionKind::Bounce);
    }
};

// After 31 frames 100 - 99.2 = 0.8 of the strength is left, so the push still runs. Frame 32 takes
// it below zero and ends it.
TEST_F(KnockBackMoveTest, SlowsDownFrameByFrameAndEndsInFrame32)
{
    const std::shared_ptr<NPC> npc = character({10, 20});
    pushDown(*npc, 100.0f);
    // World pixels are compared because the offset alone jumps whenever the character changes
    // tiles.
    PointF before = KnockBackTest::worldPixel(*npc);
    for (int frame = 1; frame <= 31; ++frame) {
        frames(*npc, 1);
        const PointF after = KnockBackTest::worldPixel(*npc);
        // 0.004 x strength x 16 ms, the strength falling by 3.2 a frame.
        EXPECT_NEAR(after.y - before.y, 0.064f * (100.0f - 3.2f * static_cast<float>(frame - 1)), 0.01f)
            << "frame " << frame;
        EXPECT_FLOAT_EQ(after.x, before.x);
        ASSERT_TRUE(npc->isBouncing()) << "frame " << frame;
        before = after;
    }
    EXPECT_GT(npc->tileY, 20) << "the slide crossed rows";
    // The last frame is left out of the loop because it sets the offset to zero, so its movement
    // does not follow the formula.
    frames(*npc, 1);
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_EQ(npc->offset(), PointF{});
    EXPECT_EQ(npc->knockBack.lastBounceEndTile, npc->tile());
    EXPECT_FALSE(npc->knockBack.lastBounceBlockedByCharacter);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
}

TEST_F(KnockBackMoveTest, AWallStopsOnTheLastTileWithoutBlockingTile)
{
    const TileCoord start{10, 20};
    load(MoveTest::Layout(40, 80).wall(neighborTile(start, 0)));
    const std::shared_ptr<NPC> npc = character(start);
    pushDown(*npc, 100.0f);
    // Ten frames use up just 32 of the strength, so it is the wall that ends the push and not the
    // slowing.
    frames(*npc, 10);
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_EQ(npc->tile(), start);
    EXPECT_EQ(npc->offset(), PointF{});
    EXPECT_FALSE(npc->knockBack.lastBounceBlockedByCharacter);
    EXPECT_EQ(npc->knockBack.lastBounceBlockedTile, TileCoord{});
    EXPECT_EQ(npc->knockBack.lastBounceEndTile, start);
}

// Unlike a wall, a character in the way is reported with its tile and takes the bounceHurt: 500 -
// 30 = 470.
TEST_F(KnockBackMoveTest, ACharacterStopsWithItsTileAndIsHurt)
{
    const TileCoord start{10, 20};
    const TileCoord below = neighborTile(start, 0);
    const std::shared_ptr<NPC> npc = character(start);
    const std::shared_ptr<NPC> other = character(below);
    other->Life = 500;
    pushDown(*npc, 100.0f);
    // These must be in the record before the frames run. With the player as source and launcher 1,
    // the default enemy counts as hostile and can be hurt.
    npc->knockBack.bounceHurt = 30;
    npc->knockBack.bounceLauncher = 1;
    npc->knockBack.bounceSource = world_.player;
    frames(*npc, 10);
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_EQ(npc->tile(), start);
    EXPECT_TRUE(npc->knockBack.lastBounceBlockedByCharacter);
    EXPECT_EQ(npc->knockBack.lastBounceBlockedTile, below);
    EXPECT_EQ(other->Life, 470);
    EXPECT_EQ(kindOf(*other), NPCActionKind::Hurt);
}

TEST_F(KnockBackMoveTest, DeathOrHideEndsThePushKeepingTheLastResults)
{
    for (const std::int32_t kind : {NPCActionKind::Death, NPCActionKind::Hide}) {
        const std::shared_ptr<NPC> npc = character({10, 20});
        pushDown(*npc, 100.0f);
        // A marker far from the character's tile. It would be overwritten if the push stored its
        // results on this way out.
        npc->knockBack.lastBounceEndTile = {3, 3};
        npc->actionController->forceAction(kind);
        // Called directly, since the character's current action is no longer Bounce.
        npc->updateBounce(16);
        EXPECT_FALSE(npc->isBouncing()) << kind;
        EXPECT_EQ(npc->offset(), PointF{});
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_EQ(npc->knockBack.lastBounceEndTile, (TileCoord{3, 3}));
    }
}

// A blocked push falls back to the tile where the frame began, even though the sweep crossed free
// rows first. A forced move differs: it lands on the last free tile before the obstacle.
TEST_F(KnockBackMoveTest, AHugePushStopsAtTheMapEdgeInOneFrame)
{
    // The step is millions of tiles long; the sweep meets the edge 60 rows
    // down and the push ends there, the character where the frame began.
    const std::shared_ptr<NPC> npc = character({10, 20});
    pushDown(*npc, 1.0e9f);
    npc->updateBounce(16);
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_EQ(npc->tile(), (TileCoord{10, 20}));
    EXPECT_EQ(npc->offset(), PointF{});
    EXPECT_FALSE(npc->knockBack.lastBounceBlockedByCharacter);
    EXPECT_EQ(npc->knockBack.lastBounceEndTile, (TileCoord{10, 20}));
}

// This test has no fixture, so it sets the speed factor itself and puts it back at the end, or
// later tests would run with it. The first frame moves 0.004 x 100 x 16 = 6.4 pixels, the second
// reaches about 12.6, and the third would pass 16 and leave the tile.
TEST(KnockBackWithoutMapTest, MovesInsideItsTileAndEveryOtherTileBlocks)
{
    auto npc = std::make_shared<NPC>();
    npc->tileX = 10;
    npc->tileY = 20;
    const float previous = Config::getSpeedFactor();
    Config::setSpeedFactor(0.004f);
    npc->knockBack.bounceDirection = {0.0f, 1.0f};
    npc->knockBack.bounceDistance = 100.0f;
    npc->updateBounce(16);
    EXPECT_TRUE(npc->isBouncing());
    EXPECT_NEAR(npc->offsetY, 6.4f, 0.001f);
    npc->updateBounce(16);
    npc->updateBounce(16);  // the next tile: blocked
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_EQ(npc->tile(), (TileCoord{10, 20}));
    EXPECT_EQ(npc->offset(), PointF{});
    EXPECT_EQ(npc->knockBack.lastBounceEndTile, (TileCoord{10, 20}));
    Config::setSpeedFactor(previous);
}

// The vector gives the direction and the step count the distance, so the vector's length does not
// matter. A step sideways changes one column, while a step straight up changes two rows: two steps
// lead from row 20 to row 16.
TEST_F(KnockBackMoveTest, TileAlongVectorLandsTowardTheVectorsOrigin)
{
    struct Case {
        TileCoord start;
        std::int32_t steps;
        PointF vector;
        TileCoord expected;
    };
    const Case cases[] = {
        {{10, 20}, 3, {10.0f, 0.0f}, {7, 20}},   // right on the screen: three steps left (2)
        {{1, 20}, 3, {10.0f, 0.0f}, {0, 20}},    // stops at the map edge
        {{10, 20}, 2, {0.0f, 5.0f}, {10, 16}},   // down the screen: up (4)
        {{10, 20}, 0, {10.0f, 0.0f}, {10, 20}},  // no steps
        {{10, 20}, 3, {0.0f, 0.0f}, {10, 20}},   // no vector
    };
    for (const Case& c : cases)
        EXPECT_EQ(tileAlongVector(c.start, c.steps, c.vector), c.expected)
            << c.start.x << "," << c.start.y << " x" << c.steps;
}

}  // namespace
