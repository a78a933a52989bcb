// What one character hit does, by the first branch that applies: the
// carried group, the ball, the sticky hold, the parasite, the leap, the
// plain vanish and the pass-through. Each delivers exactly one hit, but a
// parasite that takes hold delivers none.
#include "HitsFixture.h"

#include "effects/collision/EffectTargets.h"

#include <gtest/gtest.h>

namespace {

using HitsTest::HoldingEffect;

class HitBranchTest : public HitsTest::HoldsTest {};

struct BranchCase {
    const char* name;
    std::function<void(Magic&)> magic;
    std::function<void(MagicLevelData&)> level;
    std::function<void(HoldingEffect&)> setUp;
    std::size_t hits;
    std::function<void(const HoldingEffect&, const std::shared_ptr<NPC>&)> check;
};

void parasiticLevels(Magic& magic)
{
    for (MagicLevelLinks& links : magic.links)
        links.Parasitic = 1;
}

TEST_F(HitBranchTest, EachBranchDeliversItsHitsAndLeavesItsMark)
{
    const std::vector<BranchCase> cases = {
        {"sweep", [](Magic& m) { m.CarryUser = 4; }, {}, [](HoldingEffect& e) { e.CarryUserActive = true; }, 1,
         [](const HoldingEffect& e, const std::shared_ptr<NPC>& c) {
             ASSERT_EQ(e.AttachedNPC.size(), 1u);
             EXPECT_EQ(e.AttachedNPC[0].character.lock(), c);
             EXPECT_TRUE(e.AttachedNPC[0].PreserveOffset);
             EXPECT_TRUE(e.AttachedNPC[0].DestroyOnObstacle);
             EXPECT_TRUE(e.vanishTiles.empty());
         }},
        {"ball", [](Magic& m) { m.Ball = 1; }, {}, {}, 1,
         [](const HoldingEffect& e, const std::shared_ptr<NPC>&) {
             EXPECT_EQ(e.bounces, 1);
             EXPECT_TRUE(e.vanishTiles.empty());
         }},
        {"sticky", [](Magic& m) { m.Sticky = 1; }, {}, {}, 1,
         [](const HoldingEffect& e, const std::shared_ptr<NPC>& c) {
             EXPECT_EQ(e.StickyTarget.lock(), c);
             ASSERT_EQ(e.AttachedNPC.size(), 1u);
             EXPECT_FALSE(e.AttachedNPC[0].PreserveOffset);
             EXPECT_TRUE(e.vanishTiles.empty());
         }},
        {"parasite takes hold", parasiticLevels, {}, [](HoldingEffect& e) { e.parasiteTakes = true; }, 0,
         [](const HoldingEffect& e, const std::shared_ptr<NPC>&) {
             EXPECT_EQ(e.parasiteTries, 1);
             EXPECT_TRUE(e.vanishTiles.empty());
         }},
        {"refused parasite falls through", parasiticLevels, {}, {}, 1,
         [](const HoldingEffect& e, const std::shared_ptr<NPC>&) {
             EXPECT_EQ(e.parasiteTries, 1);
             EXPECT_EQ(e.vanishTiles.size(), 1u);
         }},
        {"leap without a next target", {}, [](MagicLevelData& l) { l.LeapTimes = 2; }, {}, 1,
         [](const HoldingEffect& e, const std::shared_ptr<NPC>& c) {
             EXPECT_TRUE(e.isFinished());
             EXPECT_TRUE(e.wasLeapHit(c));
             EXPECT_TRUE(e.vanishTiles.empty());
         }},
        {"vanish", {}, {}, {}, 1,
         [](const HoldingEffect& e, const std::shared_ptr<NPC>&) {
             ASSERT_EQ(e.vanishTiles.size(), 1u);
             EXPECT_EQ(e.vanishTiles[0], (TileCoord{9, 10}));
         }},
        {"pass-through", [](Magic& m) { m.PassThrough = 1; }, {}, {}, 1,
         [](const HoldingEffect& e, const std::shared_ptr<NPC>& c) {
             EXPECT_TRUE(e.wasPassThroughHit(c));
             EXPECT_TRUE(e.vanishTiles.empty());
             // Flies on from where it was, not from the hit.
             EXPECT_EQ(e.tile(), (TileCoord{8, 10}));
             EXPECT_EQ(e.offset(), (PointF{1.0f, 2.0f}));
         }},
    };
    for (const BranchCase& row : cases) {
        SCOPED_TRACE(row.name);
        auto target = addCharacter({10, 10});
        auto effect = addEffect({8, 10}, row.magic, row.level);
        effect->offsetX = 1.0f;
        effect->offsetY = 2.0f;
        if (row.setUp)
            row.setUp(*effect);
        EXPECT_TRUE(hitCharacterWithEffect(target, effect, {{9, 10}, {3.0f, 0.0f}}));
        ASSERT_EQ(hitsOn(*target), row.hits);
        for (const auto& hit : target->followUpHits) {
            EXPECT_EQ(hit.effect.lock(), effect);
            EXPECT_EQ(hit.roll, -1);
        }
        row.check(*effect, target);
        world->npcs->remove(target);
    }
}

TEST_F(HitBranchTest, ASkippingEffectIsNotMovedAndHitsNobody)
{
    auto target = addCharacter({10, 10});
    auto effect = addEffect({8, 10}, {}, [](MagicLevelData& l) { l.MoveKind = 23; });
    EXPECT_FALSE(hitCharacterWithEffect(target, effect, {{9, 10}, {3.0f, 0.0f}}));
    EXPECT_EQ(effect->tile(), (TileCoord{8, 10}));
    EXPECT_EQ(hitsOn(*target), 0u);
}

TEST_F(HitBranchTest, AStuckEffectHitsNobodyElseWhileItsTargetLives)
{
    auto first = addCharacter({10, 10});
    auto second = addCharacter({12, 10});
    auto effect = addEffect({8, 10}, [](Magic& m) { m.Sticky = 1; });
    ASSERT_TRUE(hitCharacterWithEffect(first, effect, {{10, 10}, {}}));
    EXPECT_FALSE(hitCharacterWithEffect(second, effect, {{12, 10}, {}}));
    EXPECT_FALSE(hitCharacterWithEffect(first, effect, {{10, 10}, {}}));
    EXPECT_EQ(hitsOn(*second), 0u);
    EXPECT_EQ(hitsOn(*first), 1u);
    // Both sides know of the hold.
    ASSERT_EQ(first->attachedEffects.size(), 1u);
    EXPECT_EQ(first->attachedEffects[0].lock(), effect);
}

TEST_F(HitBranchTest, MoveBackTurnsBackOnlyWithAUser)
{
    for (const bool withUser : {true, false}) {
        SCOPED_TRACE(withUser);
        auto target = addCharacter({10, 10});
        auto effect = addEffect({8, 10}, [](Magic& m) {
            m.Sticky = 1;
            m.MoveBack = 1;
        });
        if (!withUser)
            effect->User.reset();
        ASSERT_TRUE(effect->stickToCharacter(target));
        EXPECT_EQ(effect->MoveBackActive, withUser);
        world->npcs->remove(target);
    }
}

TEST_F(HitBranchTest, AttachingLetsEveryOtherEffectGoFirst)
{
    auto target = addCharacter({10, 10});
    auto first = addEffect({8, 10}, [](Magic& m) { m.Sticky = 1; });
    auto second = addEffect({9, 10}, [](Magic& m) { m.Sticky = 1; });
    ASSERT_TRUE(first->stickToCharacter(target));
    ASSERT_TRUE(second->stickToCharacter(target));
    EXPECT_EQ(first->StickyTarget.lock(), nullptr);
    EXPECT_TRUE(first->AttachedNPC.empty());
    EXPECT_EQ(second->StickyTarget.lock(), target);
    ASSERT_EQ(target->attachedEffects.size(), 1u);
    EXPECT_EQ(target->attachedEffects[0].lock(), second);
}

}  // namespace
