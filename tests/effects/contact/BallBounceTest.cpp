// A ball turned back by a character or a wall: the new flight vector, the
// step away from the contact, the new flight line, and the harmless copy
// that shows the vanish where it touched.
#include "ContactFixture.h"

#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Calls the two bounce methods directly on a ball, without running a frame, and checks the state
// they leave behind. A character bounce mirrors the flight vector about the line between ball and
// character and then tries to step one tile away; an obstacle bounce turns components by which
// neighbouring tiles are blocked and restarts from the free tile it is given. Both begin a new
// flight line and hand the manager a copy that vanishes in the ball's place. The manager does not
// list the test balls themselves, so what it lists after a bounce are the copies.
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

class BallBounce : public ContactTest::ContactWorld {};

TEST_F(BallBounce, StraightIntoACharacterComesStraightBack)
{
    auto ball = flyingBall({10, 20}, {64, 0});
    // Filled beforehand so that the empty list checked below proves the bounce cleared it.
    ball->passedTiles = {{9, 20}, {10, 20}};
    auto target = character({11, 20});
    ASSERT_TRUE(ball->bounceOffCharacter(target, {10, 20}));
    EXPECT_EQ(ball->directionVectorX, -64);
    EXPECT_EQ(ball->directionVectorY, 0);
    EXPECT_EQ(ball->direction, ball->directionIndexOf(-64, 0));
    // One step away from the contact, onto the centre of the free tile.
    const TileCoord away = neighborTile({10, 20}, quantizeDirectionOrZero(8, std::atan2(64.0f, 0.0f)));
    EXPECT_EQ(ball->tile(), away);
    EXPECT_EQ(ball->offset(), (PointF{0.0f, 0.0f}));
    EXPECT_EQ((TileCoord{ball->SrcX, ball->SrcY}), away);
    EXPECT_TRUE(ball->passedTiles.empty());
    EXPECT_LT(ball->DestX, away.x) << "the new flight heads back to the left";
    EXPECT_EQ(ball->Doing, 0);
}

TEST_F(BallBounce, ACoincidentPointOrNoVectorReverses)
{
    // The character gets the same tile and offset as the ball, so there is no line between them to
    // mirror about. The fallback negates both components: (30, -7) becomes (-30, 7).
    auto target = character({10, 20}, {3.0f, 1.0f});
    auto ball = flyingBall({10, 20}, {30, -7});
    ball->offsetX = 3.0f;
    ball->offsetY = 1.0f;
    ball->bounceOffCharacter(target, {10, 20});
    EXPECT_EQ((PointI{ball->directionVectorX, ball->directionVectorY}), (PointI{-30, 7}));

    // A glancing contact along the flight mirrors to the reverse too.
    auto glancing = flyingBall({10, 20}, {0, 40});
    // Two rows down is straight below the ball, so the mirror line runs along the flight and (0,
    // 40) turns fully into (0, -40).
    auto below = character({10, 22});
    glancing->bounceOffCharacter(below, {10, 20});
    EXPECT_EQ((PointI{glancing->directionVectorX, glancing->directionVectorY}), (PointI{0, -40}));
}

// Each refusal spoils one precondition on a fresh ball, and a refused bounce must leave the vector
// as it was. Doing 4 still counts as active, while a null character is refused.
TEST_F(BallBounce, OnlyAnActiveBallBouncesOffACharacter)
{
    auto target = character({11, 20});
    struct Refusal {
        const char* name;
        std::function<void(Effect&)> adjust;
    };
    const std::vector<Refusal> refusals = {
        {"no ball", [](Effect& e) { e.magic.Ball = 0; }},
        {"standing", [](Effect& e) { e.Doing = 1; }},
        {"waiting", [](Effect& e) { e.Doing = 2; }},
        {"vanishing", [](Effect& e) { e.Vanishing = true; }},
    };
    for (const Refusal& refusal : refusals) {
        auto ball = flyingBall({10, 20}, {64, 0});
        refusal.adjust(*ball);
        EXPECT_FALSE(ball->bounceOffCharacter(target, {10, 20})) << refusal.name;
        EXPECT_EQ(ball->directionVectorX, 64) << refusal.name;
    }
    auto onPath = flyingBall({10, 20}, {64, 0});
    onPath->Doing = 4;
    EXPECT_TRUE(onPath->bounceOffCharacter(target, {10, 20}));
    EXPECT_FALSE(flyingBall({10, 20}, {64, 0})->bounceOffCharacter(nullptr, {10, 20}));
    // The refused balls must leave nothing in the manager, so the single entry belongs to the
    // bounce with Doing 4.
    EXPECT_TRUE(manager->effects().size() == 1u) << "only the bounce leaves a copy";
}

TEST_F(BallBounce, TheStepAwayOnlyOntoAFlyableTileInsideTheMap)
{
    const TileCoord away = neighborTile({10, 20}, quantizeDirectionOrZero(8, std::atan2(64.0f, 0.0f)));
    blockFlying(away);
    auto ball = flyingBall({10, 20}, {64, 0});
    // An offset other than zero shows whether the ball was moved: a step away would put it on a
    // tile centre and reset this to 0.
    ball->offsetX = 5.0f;
    ball->bounceOffCharacter(character({11, 20}), {10, 20});
    EXPECT_EQ(ball->tile(), (TileCoord{10, 20}));
    EXPECT_EQ(ball->offsetX, 5.0f);
    EXPECT_EQ(ball->SrcOffsetX, 5.0f) << "the new line starts where it stands";

    // At the map's edge there is no tile to step to.
    auto edge = flyingBall({0, 20}, {64, 0});
    edge->bounceOffCharacter(character({1, 20}), {0, 20});
    EXPECT_EQ(edge->tile(), (TileCoord{0, 20}));
}

// One row of the table: the vector before the bounce, the extra blocked tiles and the vector
// expected afterwards.
struct WallCase {
    const char* name;
    PointI vector;
    std::vector<TileCoord> blocked;  // besides the obstacle
    PointI expected;
};

// The side tiles are (11, 20) for the horizontal component and (10, 21) for the vertical one. If
// just one is blocked, just its component turns, so (30, 20) becomes (-30, 20) or (30, -20); if
// both or neither are blocked, both turn. A ball without a vector still leaves with (-1, 0), away
// from the obstacle on its right.
TEST_F(BallBounce, AtAnObstacleTheBlockedSidesDecideWhichComponentsTurn)
{
    // The ball stands on (10, 20); the obstacle is its diagonal neighbour
    // (11, 21) unless the vector points along a row.
    const std::vector<WallCase> cases = {
        {"corner, both sides free", {30, 20}, {}, {-30, -20}},
        {"corner, both sides blocked", {30, 20}, {{11, 20}, {10, 21}}, {-30, -20}},
        {"only the horizontal side blocked", {30, 20}, {{11, 20}}, {-30, 20}},
        {"only the vertical side blocked", {30, 20}, {{10, 21}}, {30, -20}},
        {"along a row", {64, 0}, {}, {-64, 0}},
        {"no vector", {0, 0}, {}, {-1, 0}},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case drops the blocked tiles and copies of the case before, which
        // would change the sides and the copy count. The manager has to be fetched again because
        // the old one belonged to the replaced world.
        world.emplace();
        manager = world->manager->effectManager();
        for (const TileCoord& tile : c.blocked)
            blockFlying(tile);
        auto ball = flyingBall({10, 20}, c.vector);
        const TileCoord obstacle = c.vector.y == 0 ? TileCoord{11, 20} : TileCoord{11, 21};
        blockFlying(obstacle);
        ball->passedTiles = {{10, 20}};
        ASSERT_TRUE(ball->bounceOffObstacle(obstacle, {10, 20}));
        EXPECT_EQ((PointI{ball->directionVectorX, ball->directionVectorY}), c.expected);
        EXPECT_EQ(ball->direction, ball->directionIndexOf(c.expected.x, c.expected.y));
        EXPECT_EQ((TileCoord{ball->SrcX, ball->SrcY}), (TileCoord{10, 20}));
        EXPECT_TRUE(ball->passedTiles.empty());
        const auto copies = copiesBesides(ball);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0]->tile(), obstacle) << "the copy stands at the obstacle";
    }
}

TEST_F(BallBounce, AtAnObstacleTheBallRestartsFromTheFreeTileCentre)
{
    auto ball = flyingBall({12, 20}, {64, 0});
    ball->offsetX = 20.0f;
    blockFlying({13, 20});
    // The free tile passed in decides the restart, not the tile the ball is on: it goes from (12,
    // 20) with offset 20 back to the centre of (11, 20).
    ASSERT_TRUE(ball->bounceOffObstacle({13, 20}, {11, 20}));
    EXPECT_EQ(ball->tile(), (TileCoord{11, 20}));
    EXPECT_EQ(ball->offset(), (PointF{0.0f, 0.0f}));
    EXPECT_EQ(ball->directionVectorX, -64);

    auto refused = flyingBall({12, 20}, {64, 0});
    refused->Vanishing = true;
    EXPECT_FALSE(refused->bounceOffObstacle({13, 20}, {11, 20}));
    EXPECT_EQ(refused->tile(), (TileCoord{12, 20}));
}

TEST_F(BallBounce, EveryBounceLeavesAHarmlessCopyThatExplodesAndShakes)
{
    auto ball = flyingBall({10, 20}, {64, 0});
    ball->offsetX = 6.0f;
    ball->offsetY = -2.0f;
    ball->bounceOffCharacter(character({11, 20}), {10, 20});
    const auto copies = copiesBesides(ball);
    ASSERT_EQ(copies.size(), 1u);
    // The copy combines the old position with the new vector: it stays at the touch point while
    // the ball steps away, yet already carries -64. Its damage values are cleared, but Evade,
    // launcher and user are carried over.
    const Effect& copy = *copies[0];
    EXPECT_EQ(copy.tile(), (TileCoord{10, 20}));
    EXPECT_EQ(copy.offset(), (PointF{6.0f, -2.0f})) << "where the ball touched";
    EXPECT_EQ(copy.Damage, 0);
    EXPECT_EQ(copy.Damage2, 0);
    EXPECT_EQ(copy.Damage3, 0);
    EXPECT_EQ(copy.DamageMana, 0);
    EXPECT_EQ(copy.Evade, 12);
    EXPECT_EQ(copy.Launcher, 0);
    EXPECT_EQ(copy.User, world->player);
    EXPECT_EQ(copy.Doing, 1) << "it shows the vanish";
    EXPECT_EQ(copy.directionVectorX, -64) << "on the new flight line";
    EXPECT_EQ(copy.dispatchContext, ball->dispatchContext);
    ASSERT_EQ(launchers.launches.size(), 1u) << "the copy launches the explosion";
    EXPECT_EQ(launchers.launches[0].arguments.magic->fileName, "boom.ini");
    EXPECT_EQ(launchers.launches[0].arguments.origin, (TileCoord{10, 20}));
    // The count equals the VibratingScreen value of 4 that the fixture gives the ball's magic.
    EXPECT_EQ(shakes(), 4);
    EXPECT_EQ(ball->Damage, 40) << "the ball keeps its damage";
    // The explosion is marked as used on the copy's side, not on the ball, so later bounces and
    // the ball's own end can still set one off.
    EXPECT_FALSE(ball->ExplodeMagicTriggered);

    // The second bounce leaves a second copy with its own explosion.
    ball->bounceOffCharacter(character({9, 20}), ball->tile());
    EXPECT_EQ(copiesBesides(ball).size(), 2u);
    EXPECT_EQ(launchers.launches.size(), 2u);
}

TEST_F(BallBounce, WithoutAnEffectManagerNoCopy)
{
    auto ball = flyingBall({10, 20}, {64, 0});
    // The ball has to be built first, since its user comes from the world. The launch recorder is
    // a separate fixture member, so it can still be read once the world is gone.
    world.reset();
    ASSERT_TRUE(ball->bounceOffObstacle({11, 20}, {10, 20}));
    EXPECT_EQ((PointI{ball->directionVectorX, ball->directionVectorY}), (PointI{-64, 0}))
        << "without a map both components turn";
    EXPECT_TRUE(launchers.launches.empty());
}

TEST_F(BallBounce, HugeSavedVectorsReflectWithoutOverflow)
{
    // Negating the smallest int32 gives 2147483648, one more than the type holds, so each
    // component must stop at 2147483647.
    auto coincident = flyingBall({10, 20}, {kMinInt, kMinInt});
    coincident->bounceOffCharacter(character({10, 20}), {10, 20});
    EXPECT_EQ((PointI{coincident->directionVectorX, coincident->directionVectorY}), (PointI{kMaxInt, kMaxInt}));

    // Mirrored so that the whole length (3e9) falls on one component.
    auto mirrored = flyingBall({10, 20}, {kMaxInt, kMaxInt});
    // The offset (-24.14, -10) puts the mirror line at 22.5 degrees to the horizontal. Mirroring a
    // 45 degree vector about it leaves about (-3.04e9, 0), which is below the int32 range and is
    // held at the minimum.
    mirrored->bounceOffCharacter(character({10, 20}, {-24.142136f, -10.0f}), {10, 20});
    EXPECT_EQ(mirrored->directionVectorX, kMinInt) << "saturates";

    // The obstacle path has to saturate in the same way when it turns a component, here for a ball
    // flying left into (9, 20).
    auto wall = flyingBall({10, 20}, {kMinInt, 0});
    wall->bounceOffObstacle({9, 20}, {10, 20});
    EXPECT_EQ(wall->directionVectorX, kMaxInt);
}

}  // namespace
