// The pixel offset along a half step and the effective movement speeds.
#include "MovementFixture.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace MoveTest;

// In step state 1 the offset grows from zero to the half vector, and in state 0 it runs from the
// negative half vector back to zero. The character thus leaves one tile across its edge and enters
// the next from the opposite side.
TEST(StepOffsetTest, HalfStepVectorsByDirection)
{
    const PointF half[8] = {{0, 16}, {-16, 8}, {-32, 0}, {-16, -8}, {0, -16}, {16, -8}, {32, 0}, {16, 8}};
    auto npc = std::make_shared<NPC>();
    for (int d = 0; d < 8; ++d) {
        npc->direction = d;
        npc->stepState = 1;
        // A quarter of the time gives a quarter of the vector: direction 2 stands at (-8, 0).
        npc->applyStepOffset(25, 100);
        EXPECT_EQ(npc->offset(), (PointF{half[d].x / 4, half[d].y / 4})) << d;
        npc->applyStepOffset(300, 100);
        EXPECT_EQ(npc->offset(), half[d]) << "capped at the edge " << d;
        npc->stepState = 0;
        npc->applyStepOffset(25, 100);
        // After 25 of 100 three quarters of the way in remain, so direction 2 is at (24, 0).
        EXPECT_EQ(npc->offset(), (PointF{-half[d].x * 0.75f, -half[d].y * 0.75f})) << d;
        npc->applyStepOffset(100, 100);
        EXPECT_EQ(npc->offset().x, 0.0f);
        EXPECT_EQ(npc->offset().y, 0.0f);
    }
    npc->direction = 6;
    npc->stepState = 2;
    npc->applyStepOffset(50, 100);
    EXPECT_EQ(npc->offset(), (PointF{0, 0}));
    npc->stepState = 1;
    // Leaves (16, 0), half of direction 6, so the invalid direction below has an offset to
    // preserve.
    npc->applyStepOffset(50, 100);
    npc->direction = 8;
    npc->applyStepOffset(100, 100);
    EXPECT_EQ(npc->offset(), (PointF{16, 0})) << "Dir 8 keeps the offset";
}

TEST(MoveSpeedTest, FactorsAndFloors)
{
    auto npc = std::make_shared<NPC>();
    npc->WalkSpeed = 2;
    npc->equipmentMoveSpeedPercent = -150;
    npc->AddMoveSpeedPercent = -50;
    // The percentages are added before the clamp: 1 - 0.9 leaves 0.1, and a WalkSpeed of 2 becomes
    // 0.2.
    EXPECT_FLOAT_EQ(npc->moveSpeedFactor(), 0.1f) << "-200 is clamped to -90";
    EXPECT_FLOAT_EQ(npc->effectiveWalkSpeed(), 0.2f);
    npc->WalkSpeed = 0;
    // Even a WalkSpeed of 0 gives a speed above zero.
    EXPECT_FLOAT_EQ(npc->effectiveWalkSpeed(), 0.1f);

    npc->equipmentMoveSpeedPercent = INT_MAX;
    npc->AddMoveSpeedPercent = INT_MAX;
    npc->buffMagic = std::make_shared<Magic>();
    npc->buffMagic->SpeedAddPercent = INT_MAX;
    // Three times INT_MAX percent is a factor of about 6.4e7. Two of the three would reach only
    // 4.3e7, so the bound also shows that no summand is lost.
    EXPECT_GT(npc->moveSpeedFactor(), 6.0e7f) << "no wrap-around";

    npc->equipmentMoveSpeedPercent = 0;
    npc->AddMoveSpeedPercent = 0;
    npc->buffMagic->SpeedAddPercent = 50;
    EXPECT_FLOAT_EQ(npc->moveSpeedFactor(), 1.5f);
}

TEST(MoveSpeedTest, TheFirstRangeSpeedUpStays)
{
    auto npc = std::make_shared<NPC>();
    auto first = std::make_shared<Effect>();
    first->magic.RangeSpeedUp = 30;
    auto second = std::make_shared<Effect>();
    second->magic.RangeSpeedUp = 80;
    auto none = std::make_shared<Effect>();

    // Neither an effect without a speed-up nor null may occupy the source, or the first real one
    // would be turned away.
    npc->setRangeSpeedUpSource(none);
    npc->setRangeSpeedUpSource(nullptr);
    EXPECT_FALSE(npc->hasRangeSpeedUp());
    npc->setRangeSpeedUpSource(first);
    npc->setRangeSpeedUpSource(second);
    EXPECT_EQ(npc->rangeSpeedUpPercent(), 30);
    EXPECT_FLOAT_EQ(npc->moveSpeedFactor(), 1.3f);

    // The test still holds this effect, so the flag and not its lifetime ends the speed-up and
    // frees the place for the second.
    first->Vanishing = true;  // no longer in force
    EXPECT_EQ(npc->rangeSpeedUpPercent(), 0);
    npc->setRangeSpeedUpSource(second);
    EXPECT_EQ(npc->rangeSpeedUpPercent(), 80);
    // Drops the last owner: the character only watches its source and must read 0 once it is gone.
    second.reset();
    EXPECT_EQ(npc->rangeSpeedUpPercent(), 0);
}

TEST(MovementLockTest, LocksAndSmallQueries)
{
    auto npc = std::make_shared<NPC>();
    EXPECT_FALSE(npc->isMovementLocked());
    npc->forcedMove.forcedMoveActive = true;
    EXPECT_TRUE(npc->isMovementLocked());
    npc->forcedMove.forcedMoveActive = false;
    auto attached = NpcTest::standInEffect();
    npc->attachedEffects.push_back(attached);
    EXPECT_TRUE(npc->isMovementLocked());
    // The list does not own its effects, and an expired entry no longer locks the movement.
    attached.reset();
    EXPECT_FALSE(npc->isMovementLocked());

    npc->Idle = 3;
    npc->idleCounter = 2;
    EXPECT_FALSE(npc->consumeIdleWait());
    npc->idleCounter = 3;
    EXPECT_TRUE(npc->consumeIdleWait());
    // A finished wait starts the count anew.
    EXPECT_EQ(npc->idleCounter, 0);

    auto target = std::make_shared<NPC>();
    // No target is set yet, and null must not match that empty target.
    EXPECT_FALSE(npc->isCombatTarget(nullptr));
    EXPECT_FALSE(npc->isCombatTarget(target));
    npc->lastCombatTarget = target;
    EXPECT_TRUE(npc->isCombatTarget(target));
}

}  // namespace
