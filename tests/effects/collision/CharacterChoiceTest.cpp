// Which character an effect strikes in a frame: the earliest along its
// path, then the preferred target, then the first in visiting order; the
// characters' own movement of the frame; and the search box.
#include "CollisionFixture.h"

#include <gtest/gtest.h>

namespace {

using CollisionTest::CollisionPassTest;
using CollisionTest::flyingMagic;
using CollisionTest::PassEffect;

// The characters' side of the frame: an enemy casts, so that targets of
// two ranks exist (the player's side 0, a rival group 1).
class CharacterChoiceTest : public CollisionPassTest {
protected:
    std::shared_ptr<PassEffect> enemyMover(WorldPoint at)
    {
        auto caster = addTarget({30, 70});
        caster->Group = 1;
        auto effect = addMover(flyingMagic(), at);
        effect->User = caster;
        effect->Launcher = 1;
        return effect;
    }
};

TEST_F(CharacterChoiceTest, OverlapAtTheFrameStartHitsAtTimeZeroAndTheFlightEndsThere)
{
    auto npc = addTarget({10, 10});
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->script({{{{11, 10}, {}}, {}}});
    stepFrame();
    ASSERT_EQ(hitsOn(*npc), 1u);
    EXPECT_EQ(npc->followUpHits[0].effect.lock(), effect);
    EXPECT_EQ(npc->followUpHits[0].roll, -1);
    ASSERT_EQ(effect->vanishes.size(), 1u);
    EXPECT_EQ(effect->vanishes[0].tile, (TileCoord{10, 10}));
    EXPECT_TRUE(effect->vanishes[0].hasOffset);
    EXPECT_EQ(effect->vanishes[0].offset, (PointF{0.0f, 0.0f}));
    EXPECT_EQ(effect->tile(), (TileCoord{10, 10}));
}

TEST_F(CharacterChoiceTest, TheEarliestAlongThePathIsHit)
{
    auto far = addTarget({13, 10});
    auto near = addTarget({12, 10});
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->script({{{{14, 10}, {}}, {}}});
    stepFrame();
    EXPECT_EQ(hitsOn(*near), 1u);
    EXPECT_EQ(hitsOn(*far), 0u);
    // Touched when 0.65 tile units (14.7 iso pixels) short of its centre.
    ASSERT_EQ(effect->vanishes.size(), 1u);
    const PointF at = Effect::worldPixel(effect->vanishes[0].tile, effect->vanishes[0].offset);
    EXPECT_NEAR(at.x, Effect::worldPixel({12, 10}, {}).x - 2.0f * 0.65f * kTileUnitPixels, 0.01f);
}

TEST_F(CharacterChoiceTest, EqualTimeTakesTheSmallerRank)
{
    auto effect = enemyMover({{10, 10}, {}});
    auto rival = addTarget({10, 10}, NPCRelation::Enemy);
    rival->Group = 2;
    auto friendly = addTarget({10, 10}, NPCRelation::Friend, NPCKind::Fighter, {2.0f, 0.0f});
    effect->script({{{{11, 10}, {}}, {}}});
    stepFrame();
    EXPECT_EQ(hitsOn(*rival), 0u);
    EXPECT_EQ(hitsOn(*friendly), 1u);
}

TEST_F(CharacterChoiceTest, EqualTimeAndRankKeepTheFirstInRowColumnAndListOrder)
{
    struct Placement {
        const char* what;
        TileCoord first;
        PointF firstOffset;
    };
    // Each first character stands near (10, 10) but on a tile visited
    // before it; the second stands on (10, 10) itself.
    const Placement placements[] = {
        {"an earlier row", {10, 9}, {-30.0f, 14.0f}},
        {"an earlier column", {9, 10}, {62.0f, 0.0f}},
        {"earlier in the tile's list", {10, 10}, {1.0f, 0.0f}},
    };
    for (const Placement& p : placements) {
        auto first = addTarget(p.first, NPCRelation::Enemy, NPCKind::Fighter, p.firstOffset);
        auto second = addTarget({10, 10});
        auto effect = addMover(flyingMagic(), {{10, 10}, {}});
        effect->script({{{{11, 10}, {}}, {}}});
        stepFrame();
        EXPECT_EQ(hitsOn(*first), 1u) << p.what;
        EXPECT_EQ(hitsOn(*second), 0u) << p.what;
        world->npcs->remove(first);
        world->npcs->remove(second);
    }
}

TEST_F(CharacterChoiceTest, ACharacterInTwoCellsIsHitOnce)
{
    auto npc = addTarget({11, 10});
    // Standing on one tile and stepping into the next one along the path.
    npc->interruptedMoveActive = true;
    npc->interruptedReservedTile = {12, 10};
    npc->interruptedHasReservedTile = true;
    npc->refreshOccupancy();
    ASSERT_EQ(world->stepping({12, 10}), 1);
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->magic.PassThrough = 1;
    effect->script({{{{13, 10}, {}}, {}}});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 1u);
    EXPECT_EQ(effect->passedThrough.size(), 1u);
    // A pass-through effect flies on from where it was.
    EXPECT_EQ(effect->tile(), (TileCoord{13, 10}));
    EXPECT_TRUE(effect->vanishes.empty());
}

TEST_F(CharacterChoiceTest, ACharacterMovingInTheFrameIsSweptByTheRelativeMotion)
{
    auto npc = addTarget({11, 10});
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->script({{{{11, 10}, {}}, {}}});
    stepFrame([&] { place(*npc, {10, 10}); });
    ASSERT_EQ(hitsOn(*npc), 1u);
    // Both close in on each other: they meet after (32 - 14.7) of 64
    // relative iso pixels, 17.3 screen pixels into the effect's flight.
    ASSERT_EQ(effect->vanishes.size(), 1u);
    const PointF at = Effect::worldPixel(effect->vanishes[0].tile, effect->vanishes[0].offset);
    EXPECT_NEAR(at.x - Effect::worldPixel({10, 10}, {}).x, 64.0f * (32.0f - 0.65f * kTileUnitPixels) / 64.0f, 0.01f);
}

TEST_F(CharacterChoiceTest, AnEffectNewThisFrameMeetsCharactersWhereTheyStand)
{
    for (const bool spawned : {true, false}) {
        auto npc = addTarget({11, 10});
        std::shared_ptr<PassEffect> effect;
        if (!spawned)
            effect = addMover(flyingMagic(), {{10, 10}, {}});
        stepFrame([&] {
            place(*npc, {10, 10});
            if (spawned) {
                effect = addMover(flyingMagic(), {{10, 10}, {}});
            } else {
                // Its wait ended in this frame.
                effect->flightStartFrameSerial = manager->frameSerial();
            }
            effect->script({{{{11, 10}, {}}, {}}});
        });
        ASSERT_EQ(hitsOn(*npc), 1u) << spawned;
        ASSERT_EQ(effect->vanishes.size(), 1u) << spawned;
        EXPECT_EQ(effect->vanishes[0].tile, (TileCoord{10, 10})) << spawned;
        EXPECT_EQ(effect->vanishes[0].offset, (PointF{0.0f, 0.0f})) << spawned;
        world->npcs->remove(npc);
    }
}

TEST_F(CharacterChoiceTest, AFastCharacterCrossingThePathIsStillHit)
{
    auto npc = addTarget({10, 4});
    auto effect = addMover(flyingMagic(), {{10, 20}, {}});
    // The character runs 32 rows in one frame, through the effect.
    effect->script({{{{10, 20}, {4.0f, 0.0f}}, {}}});
    stepFrame([&] { place(*npc, {10, 36}); });
    EXPECT_EQ(hitsOn(*npc), 1u);
}

TEST_F(CharacterChoiceTest, MissesWhatThePathDoesNotReach)
{
    auto npc = addTarget({10, 14});
    auto effect = addMover(flyingMagic(), {{10, 10}, {}});
    effect->script({{{{14, 10}, {}}, {}}});
    stepFrame();
    EXPECT_EQ(hitsOn(*npc), 0u);
    EXPECT_TRUE(effect->vanishes.empty());
    EXPECT_EQ(effect->tile(), (TileCoord{14, 10}));
}

}  // namespace
