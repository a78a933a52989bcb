// The target step of tracing and homing effects: when it runs, which
// characters it keeps or drops, how far it searches and which of equals
// it takes.

#include "update/EffectUpdateFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/update/TraceTargetSearch.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using EffectUpdateTest::EffectUpdateWorld;
using EffectUpdateTest::updateMagic;

// A homing or tracing effect of the player's side, flying right from the
// tile, not yet aimed.
class TargetStep : public EffectUpdateWorld {
protected:
    // The launch already starts the flight, but a target is first looked for in a step, so setting
    // Launcher afterwards is early enough.
    std::shared_ptr<EffectUpdateTest::RecordingEffect> chaser(const std::shared_ptr<Magic>& magic,
                                                               TileCoord tile = {10, 20})
    {
        auto effect = launch(magic, {1000, 0}, tile, world->player);
        effect->Launcher = 2;
        return effect;
    }
};

TEST_F(TargetStep, HomingReaimsEveryFrameAfterItsFirstWithinTenSteps)
{
    auto enemy = enemyAt({10, 26});
    // Speed 0 keeps the effect on its tile, so the distances in these tests change only when a
    // character is moved.
    auto effect = chaser(updateMagic(16, 100, 0));
    // A frame of 0 ms leaves the effect's clock at its start. A first step of 16 ms does aim,
    // which the tests further down rely on.
    step(0);
    EXPECT_TRUE(effect->Target.expired()) << "not in the frame it started";
    EXPECT_EQ(effect->directionVectorX, 1000);
    step(16);
    EXPECT_EQ(effect->Target.lock(), enemy);
    EXPECT_EQ(effect->directionVectorX, 0);
    EXPECT_GT(effect->directionVectorY, 0) << "aimed down at the enemy";

    enemy->tileY = 50;
    step(16);
    EXPECT_EQ(effect->Target.lock(), enemy) << "a target still fit to chase is kept at any range";

    // The enemy now stands on (10, 50), 22 columns and 25 rows away. The second step rules out
    // that the search was merely not due yet.
    auto far = chaser(updateMagic(16, 100, 0), {32, 75});
    step(16);
    step(16);
    EXPECT_TRUE(far->Target.expired()) << "the limited search reaches ten steps only";
}

TEST_F(TargetStep, TracingSearchesWithoutLimitAfterItsDelay)
{
    auto enemy = enemyAt({10, 70});
    auto magic = updateMagic(2, 100, 0);
    magic->TraceEnemy = 1;
    magic->TraceEnemyDelayMilliseconds = 40;
    auto effect = chaser(magic);
    // The steps add up to 16, 32 and 48 ms, so the third is the first to pass the delay of 40. The
    // enemy is 50 rows away, far outside the ten steps of a homing search.
    step(16);
    step(16);
    EXPECT_TRUE(effect->Target.expired()) << "before its delay";
    step(16);
    EXPECT_EQ(effect->Target.lock(), enemy);
    EXPECT_GT(effect->directionVectorY, 0);
}

// Each case first lets the effect take a fit enemy and then changes one trait, so the loss can
// only come from that trait.
TEST_F(TargetStep, UnfitTargetsAreDropped)
{
    auto transport = std::make_shared<Effect>();
    transport->Level = 1;
    transport->setMagic(updateMagic(Effect::kTransportMoveKind), nullptr);
    struct Case {
        const char* name;
        std::function<void(NPC&)> change;
    };
    const Case cases[] = {
        {"dying", [](NPC& npc) { npc.actionKind = NPCActionKind::Death; }},
        {"withdrawn by script", [](NPC& npc) { npc.isWithdrawn = true; }},
        {"invisible", [](NPC& npc) { npc.isPresent = false; }},
        {"in transport", [&](NPC& npc) { npc.holderEffect = transport; }},
        {"special state", [](NPC& npc) { npc.specialStateRemaining = 100; }},
        {"no longer hostile", [](NPC& npc) { npc.Relation = NPCRelation::Friend; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto enemy = enemyAt({10, 24});
        auto effect = chaser(updateMagic(16, 100, 0));
        step(16);
        ASSERT_EQ(effect->Target.lock(), enemy);
        c.change(*enemy);
        // The enemy is still four rows away, so an empty target shows both that it was dropped and
        // that the search did not pick it up again.
        step(16);
        EXPECT_TRUE(effect->Target.expired());
        // Both are taken out so that the next case has only its own enemy to find.
        manager->removeEffect(effect);
        world->npcs->remove(enemy);
    }
}

// A friend is normally no target, as the last case above shows; AttackAll lifts that rule but
// still leaves out the user.
TEST_F(TargetStep, AttackAllTakesAnyoneButTheUser)
{
    auto friendNpc = world->addNpc({10, 23}, 1);
    friendNpc->Relation = NPCRelation::Friend;
    auto magic = updateMagic(16, 100, 0);
    magic->AttackAll = 1;
    auto effect = chaser(magic);
    world->player->tileX = 10;
    world->player->tileY = 21;  // nearer, but the user
    step(16);
    EXPECT_EQ(effect->Target.lock(), friendNpc);
}

TEST_F(TargetStep, EqualDistancesKeepTheFirstOffered)
{
    auto first = enemyAt({10, 24});
    auto second = enemyAt({10, 16});
    ASSERT_EQ(tileStepDistance({10, 20}, first->tile()), tileStepDistance({10, 20}, second->tile()));
    TraceTargetSearch search;
    auto effect = chaser(updateMagic(16, 100, 0));
    search.effect = effect.get();
    search.user = world->player;
    // One more than the ten steps of the limited search: a candidate has to be strictly nearer
    // than the best so far, so 11 still admits one at 10, and an equal one later does not replace
    // the first.
    search.bestDistance = 11;
    considerTraceTarget(search, first);
    considerTraceTarget(search, second);
    EXPECT_EQ(search.best, first);
    considerTraceTarget(search, nullptr);
    EXPECT_EQ(search.best, first);
}

}  // namespace
