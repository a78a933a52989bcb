// The shake with scripted draws: its frames, the rule that turns a step back
// toward zero, restarting, and its removal by relayout.
#include "CameraFixture.h"

#include "ScriptedRandom.h"

namespace {

using namespace CameraTest;

const TileCoord kStand{100, 100};

TEST_F(CameraTest, AShakeOfThreeFramesDisplacesTwoAndRestoresOnTheThird)
{
    standAt(kStand, {1.5f, 2.5f});
    const PointF home = absolute(*camera);
    // Per frame: sign x, sign y (0 is minus), magnitude x, magnitude y.
    EngineTest::ScriptedRandom random({1, 0, 2, 3, /* frame 2 */ 0, 1, 1, 2, /* frame 3 */ 1, 1, 1, 1});
    camera->shake(3);

    step();
    EXPECT_EQ(camera->shakeOffset, (PointF{2, -3}));
    EXPECT_EQ(absolute(*camera), (PointF{home.x + 2, home.y - 3}));
    EXPECT_EQ(camera->lastScroll, (PointF{2, -3})) << "the shake counts as scroll";

    // y is already beyond the count (3 > 2): its +2 stays toward zero.
    step();
    EXPECT_EQ(camera->shakeOffset, (PointF{1, -1}));
    EXPECT_EQ(absolute(*camera), (PointF{home.x + 1, home.y - 1}));

    step();
    EXPECT_EQ(camera->shakeOffset, (PointF{0, 0}));
    EXPECT_EQ(absolute(*camera), home);
    EXPECT_EQ(camera->offset(), (PointF{1.5f, 2.5f}));
    EXPECT_EQ(random.draws(), 12u);

    step();
    EXPECT_EQ(random.draws(), 12u) << "no draws once the shake is over";
    EXPECT_EQ(camera->lastScroll, (PointF{0, 0}));
}

TEST_F(CameraTest, AStepBeyondTheCountIsTurnedTowardZero)
{
    standAt(kStand);
    const PointF home = absolute(*camera);
    EngineTest::ScriptedRandom random({1, 1, 5, 5, /* frame 2 */ 1, 0, 3, 4});
    camera->shake(5);
    step();
    EXPECT_EQ(camera->shakeOffset, (PointF{5, 5}));
    // Count 4: both axes are beyond it and positive, so both steps go down.
    step();
    EXPECT_EQ(camera->shakeOffset, (PointF{2, 1}));
    EXPECT_EQ(absolute(*camera), (PointF{home.x + 2, home.y + 1}));
}

TEST_F(CameraTest, ANewShakeRestartsAndRelayoutRemovesTheOffset)
{
    standAt(kStand);
    const PointF home = absolute(*camera);
    EngineTest::ScriptedRandom random({1, 1, 1, 1});
    camera->shake(4);
    step();
    camera->shake(2);
    EXPECT_EQ(camera->shakeCount, 2) << "restarted, not extended";
    camera->shake(0);
    camera->shake(-1);
    EXPECT_EQ(camera->shakeCount, 2);

    step();
    ASSERT_NE(camera->shakeOffset, (PointF{0, 0}));
    camera->lastScroll = {7, 7};
    camera->relayout(640, 480);
    EXPECT_EQ(absolute(*camera), home);
    EXPECT_EQ(camera->shakeOffset, (PointF{0, 0}));
    EXPECT_EQ(camera->shakeCount, 1) << "the count stays";
    EXPECT_EQ(camera->lastScroll, (PointF{0, 0}));
    step();
    EXPECT_EQ(absolute(*camera), home);
    EXPECT_EQ(camera->shakeCount, 0);
}

}  // namespace
