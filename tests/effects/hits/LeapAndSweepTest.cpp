// The next victim of a leaping effect, and the enemies a carried group
// sweeps up as it passes them.
#include "HitsFixture.h"

#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

using HitsTest::HoldingEffect;

class LeapTargetTest : public HitsTest::HoldsTest {
protected:
    // A leaping effect cast by an enemy of the player's side.
    std::shared_ptr<HoldingEffect> enemyLeap(TileCoord at)
    {
        auto caster = addCharacter({40, 40});
        caster->Group = 1;
        auto effect = addEffect(at, {}, [](MagicLevelData& l) { l.LeapTimes = 3; });
        effect->User = caster;
        effect->Launcher = 1;
        return effect;
    }
};

TEST_F(LeapTargetTest, ThePlayerWinsATieAndTheNearestOtherwise)
{
    auto effect = enemyLeap({1, 5});
    // The player stands at (1, 1); a friend of the player's side as far.
    auto sideways = addCharacter({1, 9}, NPCRelation::Friend);
    ASSERT_FLOAT_EQ(tileDistance({1, 5}, {1, 1}, {}, {}), tileDistance({1, 5}, {1, 9}, {}, {}));
    EXPECT_EQ(effect->findNextLeapTarget({1, 5}), world->player);
    auto near = addCharacter({1, 6}, NPCRelation::Friend);
    EXPECT_EQ(effect->findNextLeapTarget({1, 5}), near);
    (void)sideways;
}

TEST_F(LeapTargetTest, AFarCandidateIsStillChosenButNeverTheUserOrALeapHit)
{
    auto effect = addEffect({2, 2}, {}, [](MagicLevelData& l) { l.LeapTimes = 3; });
    auto hit = addCharacter({3, 3});
    auto far = addCharacter({60, 60});
    effect->LeapHitTarget.push_back(hit);
    EXPECT_EQ(effect->findNextLeapTarget({2, 2}), far);
    effect->LeapHitTarget.push_back(far);
    EXPECT_EQ(effect->findNextLeapTarget({2, 2}), nullptr);
}

TEST_F(LeapTargetTest, EqualDistancesKeepTheFirstListed)
{
    auto effect = addEffect({10, 10}, {}, [](MagicLevelData& l) { l.LeapTimes = 3; });
    auto first = addCharacter({12, 10});
    auto second = addCharacter({8, 10});
    ASSERT_FLOAT_EQ(tileDistance({10, 10}, {12, 10}, {}, {}), tileDistance({10, 10}, {8, 10}, {}, {}));
    EXPECT_EQ(effect->findNextLeapTarget({10, 10}), first);
    (void)second;
}

TEST_F(LeapTargetTest, AHitLeapsOnToTheNextTarget)
{
    auto first = addCharacter({10, 10});
    auto second = addCharacter({14, 10});
    auto effect = addEffect({8, 10}, {}, [](MagicLevelData& l) { l.LeapTimes = 3; });
    ASSERT_TRUE(effect->leapToNextTarget(first));
    EXPECT_FALSE(effect->isFinished());
    EXPECT_EQ(effect->Target.lock(), second);
    EXPECT_EQ(effect->LeapTimesRemaining, 2);
}

class CarriedSweepTest : public HitsTest::HoldsTest {
protected:
    std::shared_ptr<HoldingEffect> carryingPlayer()
    {
        auto effect = addEffect(world->player->tile(), [](Magic& m) { m.CarryUser = 4; });
        effect->beginCarryingUser(world->player);
        return effect;
    }
};

TEST_F(CarriedSweepTest, AHostileNeighbourIsSweptUpOnceWithOneHit)
{
    auto enemy = addCharacter({2, 2});
    auto effect = carryingPlayer();
    ASSERT_TRUE(effect->CarryUserActive);
    ASSERT_EQ(effect->AttachedNPC.size(), 1u);
    EXPECT_EQ(effect->AttachedNPC[0].character.lock(), enemy);
    effect->sweepAroundCarried();
    EXPECT_EQ(effect->AttachedNPC.size(), 1u);
    EXPECT_EQ(hitsOn(*enemy), 1u);
}

TEST_F(CarriedSweepTest, FriendsAndAirborneCharactersAreNeverSwept)
{
    auto friendly = addCharacter({2, 1}, NPCRelation::Friend);
    auto jumping = addCharacter({1, 2});
    jumping->jumpPhase = 1;
    auto effect = carryingPlayer();
    effect->sweepAroundCarried();
    EXPECT_TRUE(effect->AttachedNPC.empty());
    EXPECT_EQ(hitsOn(*friendly), 0u);
    EXPECT_EQ(hitsOn(*jumping), 0u);
}

TEST_F(CarriedSweepTest, ASweptCharacterWidensTheNextSweep)
{
    auto near = addCharacter({2, 2});
    auto further = addCharacter({3, 3});
    auto effect = carryingPlayer();
    ASSERT_EQ(effect->AttachedNPC.size(), 1u);
    EXPECT_EQ(effect->AttachedNPC[0].character.lock(), near);
    effect->sweepAroundCarried();
    ASSERT_EQ(effect->AttachedNPC.size(), 2u);
    EXPECT_EQ(effect->AttachedNPC[1].character.lock(), further);
}

TEST_F(CarriedSweepTest, BeginningToCarryLetsEveryOtherEffectReleaseTheUser)
{
    auto other = addEffect(world->player->tile(), [](Magic& m) { m.Sticky = 1; });
    ASSERT_TRUE(other->stickToCharacter(world->player));
    auto effect = carryingPlayer();
    EXPECT_EQ(other->StickyTarget.lock(), nullptr);
    EXPECT_EQ(effect->CarriedUser.lock(), world->player);
    ASSERT_EQ(world->player->attachedEffects.size(), 1u);
    EXPECT_EQ(world->player->attachedEffects[0].lock(), effect);
}

}  // namespace
