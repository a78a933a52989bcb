// Effects against the tiles they cannot fly through, and which effects
// take no part in the pass at all.
#include "CollisionFixture.h"

#include <gtest/gtest.h>

namespace {

using CollisionTest::CollisionPassTest;
using CollisionTest::flyingMagic;
using CollisionTest::PassEffect;
using CollisionTest::ScriptedStep;

// Runs single frames of the collision pass with scripted movers: a step gives the tile an effect
// ends on and the tiles it crosses. Each test blocks tiles or places a character, scripts the
// step, runs the frame and then reads the recorded hits, bounce requests and vanishes. The two
// kinds of vanish are told apart by hasOffset: one at a blocked tile carries no offset, one at a
// character does. Tiles blocked in a test stay blocked for its later frames.
const ScriptedStep kAcrossFourTiles{{{13, 10}, {}}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}};

// With (12, 10) and (13, 10) both blocked, the crossing order 10, 11, 12, 13 makes (12, 10) the
// obstacle and (11, 10) the last free tile. The bounce is requested once for either answer.
TEST_F(CollisionPassTest, TheEarliestObstacleStopsTheFlightWithTheLastFreeTileBeforeIt)
{
    blockFlying({12, 10});
    blockFlying({13, 10});
    for (const bool ball : {false, true}) {
        auto effect = addMover(flyingMagic(), {{10, 10}, {}});
        effect->bounceAnswer = ball;
        effect->script({kAcrossFourTiles});
        stepFrame();
        ASSERT_EQ(effect->bounces.size(), 1u) << ball;
        EXPECT_EQ(effect->bounces[0].first, (TileCoord{12, 10}));
        EXPECT_EQ(effect->bounces[0].second, (TileCoord{11, 10}));
        // An answer of true means the bounce has dealt with the contact, so no vanish may follow;
        // false lets the effect vanish at the obstacle.
        if (ball) {
            EXPECT_TRUE(effect->vanishes.empty());
        } else {
            ASSERT_EQ(effect->vanishes.size(), 1u);
            EXPECT_EQ(effect->vanishes[0].tile, (TileCoord{12, 10}));
            EXPECT_FALSE(effect->vanishes[0].hasOffset);
        }
    }
}

// Wall and character share the start tile, so neither contact comes first and the tie has to be
// decided. The empty bounce list shows that the obstacle was not even offered a bounce.
TEST_F(CollisionPassTest, ACharacterAndAnObstacleAtTheSameTimeTheCharacterIsHit)
{
    blockFlying({10, 10});
    auto npc = addTarget({10, 10});
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->script({kAcrossFourTiles});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 1u);
    EXPECT_TRUE(effect->bounces.empty());
    ASSERT_EQ(effect->vanishes.size(), 1u);
    EXPECT_TRUE(effect->vanishes[0].hasOffset);
}

TEST_F(CollisionPassTest, AnObstacleBeforeTheCharacterStopsTheEffect)
{
    blockFlying({11, 10});
    auto npc = addTarget({13, 10});
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->script({kAcrossFourTiles});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 0u);
    ASSERT_EQ(effect->vanishes.size(), 1u);
    EXPECT_EQ(effect->vanishes[0].tile, (TileCoord{11, 10}));
}

TEST_F(CollisionPassTest, PassThroughWallAndMoveKind999IgnoreWalls)
{
    blockFlying({11, 10});
    blockFlying({13, 10});
    auto wallWalker = addMover(flyingMagic(), {{10, 10}, {}});
    wallWalker->magic.PassThroughWall = 1;
    auto free999 = addMover(flyingMagic(999), {{10, 10}, {}});
    for (const auto& effect : {wallWalker, free999})
        effect->script({kAcrossFourTiles});
    stepFrame();
    for (const auto& effect : {wallWalker, free999}) {
        EXPECT_TRUE(effect->vanishes.empty());
        EXPECT_TRUE(effect->bounces.empty());
        EXPECT_EQ(effect->Doing, 0);
    }
    // Through the wall to the character behind it.
    auto npc = addTarget({15, 10});
    // The second step starts on (13, 10), itself a blocked tile, and that must not stop the effect
    // either. The offset of the vanish shows that it came from the character on (15, 10), not from
    // a wall.
    wallWalker->script({{{{16, 10}, {}}, {{13, 10}, {14, 10}, {15, 10}, {16, 10}}}});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 1u);
    ASSERT_EQ(wallWalker->vanishes.size(), 1u);
    EXPECT_TRUE(wallWalker->vanishes[0].hasOffset);
}

// With Doing 4 the crossed tiles are ignored: the first step passes blocked (11, 10) and the
// character on (12, 10) but ends on free (13, 10), so nothing happens.
TEST_F(CollisionPassTest, OnAPathOnlyTheCurrentTileCountsAndNoCharacterIsHit)
{
    blockFlying({11, 10});
    auto npc = addTarget({12, 10});
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->Doing = 4;
    effect->script({kAcrossFourTiles});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 0u);
    EXPECT_TRUE(effect->vanishes.empty());

    blockFlying({14, 10});
    // No crossed tiles are listed here, so the vanish can only come from the tile the effect now
    // stands on.
    effect->script({{{{14, 10}, {}}, {}}});
    stepFrame();
    ASSERT_EQ(effect->vanishes.size(), 1u);
    EXPECT_EQ(effect->vanishes[0].tile, (TileCoord{14, 10}));
}

TEST_F(CollisionPassTest, EffectsOutOfFlightOrFallingAsMeteorsTakeNoPart)
{
    auto npc = addTarget({10, 10});
    auto meteor = addMover(flyingMagic(), {{10, 10}, {}});
    meteor->MeteorMoveActive = true;
    // Set by hand as a marker: it must still be set after the frame, which shows that the pass
    // left the effect alone.
    meteor->FlightExpirationPending = true;
    auto standing = addMover(flyingMagic(), {{10, 10}, {}});
    standing->Doing = 1;
    standing->FlightExpirationPending = true;
    for (const auto& effect : {meteor, standing})
        effect->script({kAcrossFourTiles});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 0u);
    for (const auto& effect : {meteor, standing}) {
        EXPECT_TRUE(effect->vanishes.empty());
        // No settle step either.
        EXPECT_TRUE(effect->FlightExpirationPending);
        EXPECT_EQ(effect->sweeps, 0);
    }
}

// The character stands on (11, 10), one tile before the wall, so an effect that could hit it would
// vanish there. Vanishing on (12, 10) shows that CarryUser 3 skips the character but not the wall.
TEST_F(CollisionPassTest, EffectsThatSkipCharacterHitsStillMeetWalls)
{
    blockFlying({12, 10});
    auto npc = addTarget({11, 10});
    auto carrier = addMover(flyingMagic(), {{10, 10}, {}});
    carrier->magic.CarryUser = 3;
    carrier->script({kAcrossFourTiles});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 0u);
    ASSERT_EQ(carrier->vanishes.size(), 1u);
    EXPECT_EQ(carrier->vanishes[0].tile, (TileCoord{12, 10}));
}

TEST_F(CollisionPassTest, AnEmptyOccupancyIndexDisablesCharacterHitsNotObstacles)
{
    auto npc = addTarget({10, 10});
    // Emptied after the character was added, so the character is still in the world but cannot be
    // found through the index. Standing on the start tile, it would otherwise be hit before the
    // wall.
    world->index().resize(0, 0);
    blockFlying({12, 10});
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->script({kAcrossFourTiles});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 0u);
    ASSERT_EQ(effect->vanishes.size(), 1u);
    EXPECT_EQ(effect->vanishes[0].tile, (TileCoord{12, 10}));
}

}  // namespace
