// The end of each effect's pass: a pending meteor arrival only for an
// effect that met nothing, then a pending end of its life frames.
#include "CollisionFixture.h"

#include "effects/manager/EffectCollisions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CollisionTest::CollisionPassTest;
using CollisionTest::flyingMagic;
using CollisionTest::PassEffect;

// Checks what settleAfterCollisions does with an effect once its collisions are done: it handles a
// pending meteor arrival, then a pending end of life. Most tests build a flying effect here,
// outside any manager, and call the function directly; its second argument says whether the effect
// collided. One test runs a whole frame through the manager instead. The outcome is read from the
// recorded vanishes, the state flags and the number of sweeps.
std::shared_ptr<PassEffect> settlingEffect(std::int32_t moveKind = 1)
{
    auto effect = std::make_shared<PassEffect>();
    effect->Level = 1;
    effect->setMagic(flyingMagic(moveKind), nullptr);
    effect->tileX = 7;
    effect->tileY = 9;
    effect->startFlight();
    return effect;
}

TEST_F(CollisionPassTest, ACollidedEffectGetsNoMeteorVanish)
{
    auto npc = addTarget({10, 10});
    // The mover starts on the character's own tile and its script moves it on to {11, 10}, so it
    // collides in the first frame.
    auto hit = addMover(flyingMagic(), {{10, 10}, {}});
    hit->MeteorArrivalPending = true;
    hit->doingAfterVanish = 0;
    hit->script({{{{11, 10}, {}}, {}}});
    // Far from the character and without a script, so any vanish it records comes from the pending
    // arrival.
    auto idle = addMover(flyingMagic(), {{20, 30}, {}});
    idle->MeteorArrivalPending = true;
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 1u);
    // The arrival is dropped and not put off: the flag is cleared although the effect didn't
    // vanish for it.
    EXPECT_FALSE(hit->MeteorArrivalPending);
    EXPECT_EQ(hit->vanishes.size(), 1u);  // the hit's own
    EXPECT_FALSE(idle->MeteorArrivalPending);
    ASSERT_EQ(idle->vanishes.size(), 1u);
    EXPECT_EQ(idle->vanishes[0].tile, (TileCoord{20, 30}));
    EXPECT_FALSE(idle->vanishes[0].hasOffset);
    // Both still flying in the recording, so both were swept.
    EXPECT_EQ(hit->sweeps, 1);
}

TEST(CollisionSettleTest, MeteorArrivalVanishesOrFinishes)
{
    for (const std::int32_t doingAfter : {1, 2}) {
        auto effect = settlingEffect();
        effect->MeteorArrivalPending = true;
        effect->doingAfterVanish = doingAfter;
        settleAfterCollisions(*effect, false);
        ASSERT_EQ(effect->vanishes.size(), 1u);
        EXPECT_EQ(effect->vanishes[0].tile, (TileCoord{7, 9}));
        // The value 2 finishes the effect at once, while 1 leaves it vanishing.
        EXPECT_EQ(effect->flags, doingAfter == 2 ? Effect::kFinishedState : Effect::kVanishingState);
        // A finished effect is no longer swept; a vanishing one still is, once.
        EXPECT_EQ(effect->sweeps, doingAfter == 2 ? 0 : 1);
    }
    auto collided = settlingEffect();
    collided->MeteorArrivalPending = true;
    settleAfterCollisions(*collided, true);
    EXPECT_FALSE(collided->MeteorArrivalPending);
    EXPECT_TRUE(collided->vanishes.empty());
    // No state flag is set, so dropping the arrival doesn't end the effect.
    EXPECT_EQ(collided->flags, 0u);
}

TEST(CollisionSettleTest, PendingLifeEndAsATable)
{
    struct ExpiryCase {
        std::string what;
        std::int32_t moveKind;
        std::int32_t noExplode;
        std::int32_t explode;
        bool vanishes;
    };
    // Kinds 1, 11 and 999 vanish by themselves, while kind 2 needs ExplodeWhenLifeFrameEnd. The
    // last row sets both switches on kind 1, to show that NoExplodeWhenLifeFrameEnd overrules the
    // kind and the other switch.
    const ExpiryCase cases[] = {
        {"MoveKind 1", 1, 0, 0, true},
        {"MoveKind 11", 11, 0, 0, true},
        {"MoveKind 999", 999, 0, 0, true},
        {"ExplodeWhenLifeFrameEnd", 2, 0, 1, true},
        {"another kind", 2, 0, 0, false},
        {"NoExplodeWhenLifeFrameEnd", 1, 1, 1, false},
    };
    for (const ExpiryCase& c : cases) {
        auto effect = settlingEffect(c.moveKind);
        effect->magic.NoExplodeWhenLifeFrameEnd = c.noExplode;
        effect->magic.ExplodeWhenLifeFrameEnd = c.explode;
        // Entry 1 matches the Level set in settlingEffect. The value is above 0 so that kind 11
        // ends through the pending flag and not through the separate rule for missing life frames.
        effect->magic.levels[1].LifeFrame = 5;
        effect->FlightExpirationPending = true;
        settleAfterCollisions(*effect, false);
        EXPECT_FALSE(effect->FlightExpirationPending) << c.what;
        EXPECT_EQ(effect->vanishes.size(), c.vanishes ? 1u : 0u) << c.what;
        if (c.vanishes) {
            EXPECT_EQ(effect->flags, Effect::kVanishingState) << c.what;
        } else {
            // Without a vanish the effect still ends, going straight to the finished state.
            EXPECT_EQ(effect->Doing, 2) << c.what;
            EXPECT_EQ(effect->flags, Effect::kFinishedState) << c.what;
        }
    }
    // Only a flying effect ends; the flag goes anyway.
    auto standing = settlingEffect();
    standing->Doing = 1;
    standing->FlightExpirationPending = true;
    settleAfterCollisions(*standing, false);
    EXPECT_FALSE(standing->FlightExpirationPending);
    EXPECT_EQ(standing->flags, 0u);
    EXPECT_TRUE(standing->vanishes.empty());
}

TEST(CollisionSettleTest, MoveKind11WithoutSpriteOrLifeFramesEndsWithoutTheFlag)
{
    auto lifeless = settlingEffect(11);
    // With no life frames, kind 11 vanishes although FlightExpirationPending was never set.
    lifeless->magic.levels[1].LifeFrame = 0;
    settleAfterCollisions(*lifeless, false);
    EXPECT_EQ(lifeless->vanishes.size(), 1u);
    EXPECT_EQ(lifeless->flags, Effect::kVanishingState);

    auto counting = settlingEffect(11);
    // Four life frames keep the same kind flying: no vanish, no state flag, and the usual sweep.
    counting->magic.levels[1].LifeFrame = 4;
    settleAfterCollisions(*counting, false);
    EXPECT_TRUE(counting->vanishes.empty());
    EXPECT_EQ(counting->flags, 0u);
    EXPECT_EQ(counting->sweeps, 1);
}

}  // namespace
