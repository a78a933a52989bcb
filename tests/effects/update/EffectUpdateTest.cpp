// The effect's frame update: the start delay, the end of a flight by its
// life, the way back to the user, the two phases of a shield, modal runs,
// path movement and what the common tail runs.

#include "update/EffectUpdateFixture.h"

#include "MagicSpriteBuilder.h"

#include "platform/config/Config.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using EffectUpdateTest::EffectUpdateWorld;
using EffectUpdateTest::pixelOf;
using EffectUpdateTest::updateMagic;

// The wait of 100 ms is at 80 after two steps and at 120 after the third. The 20 ms too many
// belong to the flight: BeginTime is set back by them and the effect moves for them in the same
// frame.
TEST_F(EffectUpdateWorld, FixedWaitStartsInTheFrameThatPassesItWithTheOvershoot)
{
    auto effect = place(updateMagic(2, 50, 8));
    // place() does not start the effect, so the direction, the waiting phase (Doing 2) and the
    // start of the wait are set by hand.
    effect->directionVectorX = 10;
    effect->Doing = 2;
    effect->WaitTime = 100;
    effect->BeginTime = effect->time();
    const PointF before = pixelOf(*effect);
    step(40);
    step(40);
    EXPECT_EQ(effect->Doing, 2);
    EXPECT_FLOAT_EQ(pixelOf(*effect).x, before.x);
    step(40);
    EXPECT_EQ(effect->Doing, 0);
    EXPECT_EQ(effect->BeginTime, effect->time() - 20);
    EXPECT_EQ(effect->WaitTime, 0u);
    EXPECT_EQ(effect->flightStartFrameSerial, manager->frameSerial());
    // 20 ms of logic frames at speed 8, in screen pixels for MoveKind 2.
    const double moved = 20.0 * Config::getSpeedFactor() * 16.0 * 8.0;
    // With the speed factor of 0.004 that the next test asserts, 20 * 0.004 * 16 is 1.28 logic
    // frames, and at speed 8 that makes 10.24 pixels.
    EXPECT_NEAR(pixelOf(*effect).x - before.x, moved, 1e-3);
    EXPECT_EQ(effect->flyMagicSteps, 1);
}

TEST_F(EffectUpdateWorld, LogicFrameWaitEndsAfterItsFramesAtTheGameSpeed)
{
    auto effect = place(updateMagic(2));
    effect->MagicWaitTimingMode = 1;
    effect->WaitTime = 60;  // three frames of 20 ms
    ASSERT_FLOAT_EQ(Config::getSpeedFactor(), 0.004f);
    // A logic frame lasts 1 / (0.004 * 16) = 15.625 ms, so three take 46.875 and not 60. After 40
    // ms, 6.875 are still to wait; the next 10 end the wait and return the 3.125 left over. -1
    // means that the wait goes on.
    EXPECT_EQ(effect->waitRemainder(40), -1.0);
    EXPECT_NEAR(effect->waitRemainder(10), 10.0 - 6.875, 1e-4) << "46.875 ms in all";
    EXPECT_EQ(effect->waitRemainder(0), -1.0) << "no time, no progress";
}

TEST_F(EffectUpdateWorld, ZeroLifeAfterTheWaitEndsAtOnceOrMarksTheExpiration)
{
    for (const std::int32_t kind : {11, 2}) {
        SCOPED_TRACE(kind);
        auto effect = place(updateMagic(kind));
        effect->Doing = 2;
        effect->WaitTime = 10;
        effect->LifeTime = 0;
        step(16);
        // MoveKind 11 does not finish here: it enters its flight with the expiration marked as
        // pending. MoveKind 2 explodes and finishes in the same step that ends the wait.
        if (kind == 11) {
            EXPECT_TRUE(effect->FlightExpirationPending);
            EXPECT_EQ(effect->Doing, 0);
        } else {
            EXPECT_TRUE(effect->isFinished()) << "nothing to show";
            EXPECT_EQ(effect->explodedAt.size(), 1u);
        }
    }
}

TEST_F(EffectUpdateWorld, TimelessFlightEndsInItsFirstUpdate)
{
    auto plain = launch(updateMagic(1, 0), {10, 0});
    // Overwritten after launch(), so the zero holds whatever starting the flight has set.
    plain->LifeTime = 0;
    auto expiring = launch(updateMagic(11, 0), {10, 0});
    expiring->LifeTime = 0;
    step(16);
    EXPECT_TRUE(plain->isFinished());
    ASSERT_EQ(plain->explodedAt.size(), 1u);
    EXPECT_EQ(plain->explodedAt[0], (TileCoord{10, 20})) << "on its own tile";
    EXPECT_EQ(expiring->Doing, 0);
    EXPECT_TRUE(expiring->FlightExpirationPending);
    EXPECT_FALSE(expiring->isFinished());
}

TEST_F(EffectUpdateWorld, LifeRunningOutEndsTheFlightByKindAndKeys)
{
    struct Case {
        std::int32_t kind;
        std::int32_t explode;
        std::int32_t noExplode;
        bool vanishes;
    };
    // MoveKind 2 vanishes only if ExplodeWhenLifeFrameEnd asks for it. Kinds 1 and 999 vanish by
    // default, and for kind 1 NoExplodeWhenLifeFrameEnd prevents it even when both keys are set.
    const Case cases[] = {
        {2, 0, 0, false}, {2, 1, 0, true}, {1, 0, 0, true}, {1, 1, 1, false}, {1, 0, 1, false}, {999, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " explode " << c.explode << " no " << c.noExplode);
        auto magic = updateMagic(c.kind, 1);
        magic->ExplodeWhenLifeFrameEnd = c.explode;
        magic->NoExplodeWhenLifeFrameEnd = c.noExplode;
        auto effect = launch(magic, {10, 0});
        ASSERT_EQ(effect->LifeTime, 20u);
        // One life frame is 20 ms: the flight goes on at 16 and has run out at 32.
        step(16);
        EXPECT_EQ(effect->Doing, 0);
        step(16);
        EXPECT_EQ(effect->explodedAt.size(), c.vanishes ? 1u : 0u);
        if (c.vanishes)  // MoveKind 1 vanishes on the time it has left
            EXPECT_TRUE(effect->isFinished() || effect->flags == Effect::kVanishingState);
        else
            EXPECT_TRUE(effect->isFinished());
        manager->removeEffect(effect);
    }
}

TEST_F(EffectUpdateWorld, MoveBackFliesToTheUserWithItsTimingFrozen)
{
    auto magic = updateMagic(2, 2, 8);
    magic->MoveBack = 1;
    world->player->tileX = 10;
    world->player->tileY = 20;
    auto effect = launch(magic, {0, 20}, {10, 20}, world->player);
    // Counted in logic frames, so that a frozen counter shows.
    effect->lifeTiming.mode = 1;
    effect->lifeTiming.remainingFrames = 5.0;
    // Five logic frames of 15.625 ms are 78.125 ms, so this step outlasts the life and turns the
    // effect round instead of finishing it.
    step(100);
    ASSERT_TRUE(effect->MoveBackActive);
    EXPECT_EQ(effect->Doing, 0);
    EXPECT_EQ(effect->flags, 0u);
    const double remaining = effect->lifeTiming.remainingFrames;
    int frames = 0;
    // The bound on the frames makes a way back that never arrives fail the test instead of hanging
    // it.
    while (!effect->isFinished() && frames < 400) {
        const int soundsBefore = effect->soundUpdates;
        step(16);
        ++frames;
        EXPECT_EQ(effect->lifeTiming.remainingFrames, remaining);
        EXPECT_FALSE(effect->timingRanOut);
        if (effect->isFinished()) {
            EXPECT_EQ(effect->soundUpdates, soundsBefore) << "the finishing frame skips the tail";
        } else {
            EXPECT_LT(effect->directionVectorY, 0) << "heading back up to the user";
        }
    }
    ASSERT_TRUE(effect->isFinished());
    EXPECT_GT(frames, 1);
    const PointF user = Effect::worldPixel(world->player->tile(), world->player->offset());
    const PointF at = pixelOf(*effect);
    // Arrival means coming within 20 pixels of the user, not hitting its exact position;
    // horizontal distance counts half.
    EXPECT_LE(std::hypot((user.x - at.x) / 2.0f, user.y - at.y), 20.0f);
    EXPECT_TRUE(effect->explodedAt.empty());

    auto orphan = launch(magic, {0, 20}, {10, 20}, world->player);
    // This effect keeps its normal timing, in which two life frames are 40 ms, so 50 are enough to
    // turn it round.
    step(50);
    ASSERT_TRUE(orphan->MoveBackActive);
    orphan->User.reset();
    const int soundsBefore = orphan->soundUpdates;
    step(16);
    EXPECT_TRUE(orphan->isFinished()) << "a vanished user ends the way back at once";
    EXPECT_EQ(orphan->soundUpdates, soundsBefore);
}

TEST_F(EffectUpdateWorld, ShieldFollowsItsUserThroughBothPhases)
{
    auto magic = updateMagic(13, 10);
    TestSupport::MagicSpriteBuilder(*magic).vanish(10, 1, 30);  // 300 ms
    world->player->tileX = 5;
    world->player->tileY = 6;
    auto shield = place(magic, {5, 6}, world->player);
    shield->beginVanish(shield->tile());
    ASSERT_EQ(shield->Doing, 1);
    ASSERT_EQ(shield->LifeTime, 100u);
    world->player->tileX = 7;
    step(50);
    EXPECT_EQ(shield->tile(), (TileCoord{7, 6}));
    EXPECT_FALSE(shield->Vanishing);
    // This brings the time to exactly 100 ms, which already ends the first phase.
    step(50);
    EXPECT_TRUE(shield->Vanishing);
    // LifeTime is reused for the second phase and now holds the length of the vanish animation, 10
    // frames of 30 ms. The count starts anew, so 200 ms are not enough and 300 are.
    EXPECT_EQ(shield->LifeTime, 300u);
    EXPECT_EQ(shield->experienceGrants, 1);
    EXPECT_EQ(shield->sounds.back(), 1);
    world->player->tileY = 9;
    step(200);
    EXPECT_EQ(shield->tile(), (TileCoord{7, 9}));
    EXPECT_FALSE(shield->isFinished());
    step(100);
    EXPECT_TRUE(shield->isFinished());
    EXPECT_EQ(shield->experienceGrants, 1) << "granted once";
}

// While `running` is set, the end of the life clears that flag and leaves phase and state word
// alone, so the code that waited can decide what follows. Without it the effect finishes itself.
TEST_F(EffectUpdateWorld, ModalRunsEndOnlyTheirRunningFlag)
{
    auto flying = launch(updateMagic(2, 1), {10, 0});
    flying->running = 1;
    step(30);
    EXPECT_EQ(flying->running, 0);
    EXPECT_EQ(flying->Doing, 0);
    EXPECT_EQ(flying->flags, 0u);

    struct Case {
        const char* name;
        std::int32_t doing;
        bool running;
        bool finished;
    };
    const Case cases[] = {
        {"strike in its run", 3, true, false},
        {"strike outside a run", 3, false, true},
        {"unknown phase", 7, false, true},
        {"negative phase", -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = place(updateMagic(15, 1));
        effect->Doing = c.doing;
        // A life of 10 ms from now, which the single step of 16 passes in every case.
        effect->LifeTime = 10;
        effect->BeginTime = effect->time();
        effect->running = c.running ? 1 : 0;
        step(16);
        EXPECT_EQ(effect->running, 0);
        EXPECT_EQ(effect->isFinished(), c.finished);
        // Finishing puts Doing to 2, the value a waiting effect has as well, so only isFinished()
        // tells the two apart.
        EXPECT_EQ(effect->Doing, c.finished ? 2 : c.doing);
    }
}

TEST_F(EffectUpdateWorld, PathMovementFinishesAtItsDestinationOrAfterItsLife)
{
    // LifeFrame is 0 here: path movement takes its life from the vanish animation, 10 frames of
    // 100 ms.
    auto magic = updateMagic(17, 0, 8);
    TestSupport::MagicSpriteBuilder(*magic).vanish(10, 1, 100);  // a life of 1000 ms
    auto arriving = launch(magic, {0, 32}, {10, 20});
    ASSERT_EQ(arriving->Doing, 4);
    arriving->DestX = 10;
    arriving->DestY = 24;
    int frames = 0;
    while (!arriving->isFinished() && frames < 100) {
        step(16);
        ++frames;
    }
    EXPECT_TRUE(arriving->isFinished());
    // The frame limit allows 1600 ms, longer than the life, so the square launched on arrival is
    // what proves that the destination ended the movement.
    EXPECT_EQ(arriving->arrivalSquares, 1);
    EXPECT_EQ(arriving->sounds, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(arriving->LifeTime, 0u);

    auto late = launch(magic, {0, 32}, {10, 20});
    late->DestX = 10;
    late->DestY = 79;
    // Without speed it cannot arrive, which leaves the life as the only way to end.
    late->speed = 0;
    // Exactly the life is not yet too long; one more millisecond is. The shield above differs and
    // changes phase at exactly its time.
    step(1000);
    EXPECT_FALSE(late->isFinished());
    step(1);
    EXPECT_TRUE(late->isFinished());
    EXPECT_EQ(late->arrivalSquares, 0);
}

TEST_F(EffectUpdateWorld, CommonTailRunsByPhase)
{
    auto flying = launch(updateMagic(2, 50), {10, 0});
    auto waiting = place(updateMagic(2, 50));
    waiting->Doing = 2;
    waiting->WaitTime = 1000;
    // Only 16 of the 1000 ms have been waited, so the second effect stays in its waiting phase,
    // where the sound position is the one part of the tail counted here that still runs.
    step(16);
    EXPECT_EQ(flying->sweeps, 1);
    EXPECT_EQ(flying->rangeSteps, 1);
    EXPECT_EQ(flying->soundUpdates, 1);
    EXPECT_EQ(waiting->sweeps, 0);
    EXPECT_EQ(waiting->rangeSteps, 0);
    EXPECT_EQ(waiting->flyMagicSteps, 0);
    EXPECT_EQ(waiting->soundUpdates, 1);
    EXPECT_EQ(flying->transportEnds, 0);
    // The flight is already 16 ms old, so a life of 1 ms has run out by the next step. The
    // transport hook is called at that end although this is a plain MoveKind 2 effect.
    flying->LifeTime = 1;
    step(16);
    EXPECT_TRUE(flying->isFinished());
    EXPECT_EQ(flying->transportEnds, 1);
}

}  // namespace
