// A ball meeting a wall in the collision pass bounces from the last free
// tile before it, and flies on.
#include "../collision/CollisionFixture.h"
#include "MagicSpriteBuilder.h"

#include <gtest/gtest.h>

namespace {

// A scripted mover that bounces for real.
class ScriptedBall : public CollisionTest::PassEffect {
public:
    bool bounceOffObstacle(TileCoord obstacle, TileCoord freeTile) override
    {
        return Effect::bounceOffObstacle(obstacle, freeTile);
    }
};

class BallThroughPass : public CollisionTest::CollisionPassTest {};

TEST_F(BallThroughPass, ABallAtAWallBouncesFromTheLastFreeTile)
{
    blockFlying({12, 10});
    auto magic = CollisionTest::flyingMagic(2);
    magic->Ball = 1;
    magic->sprites.vanish = TestSupport::memorySprite(3);
    auto ball = std::make_shared<ScriptedBall>();
    ball->Level = 1;
    ball->setMagic(magic, nullptr);
    ball->User = world->player;
    ball->Launcher = 0;
    ball->tileX = 10;
    ball->tileY = 10;
    ball->startFlight();
    ball->directionVectorX = 64;
    manager->addEffect(ball);
    ball->script({{{{13, 10}, {}}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}}});
    stepFrame();
    EXPECT_TRUE(ball->vanishes.empty());
    EXPECT_EQ(ball->Doing, 0);
    EXPECT_EQ(ball->tile(), (TileCoord{11, 10}));
    EXPECT_EQ(ball->directionVectorX, -64);
    bool copyAtWall = false;
    for (const auto& effect : manager->effects())
        copyAtWall = copyAtWall || (effect && effect != ball && effect->tile() == TileCoord{12, 10});
    EXPECT_TRUE(copyAtWall);
}

}  // namespace
