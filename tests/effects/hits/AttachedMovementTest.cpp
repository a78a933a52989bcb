// Characters an effect holds follow it each frame: kept in place relative
// to a carrying effect, dropped at walls a carried group may not cross,
// through walls when pinned, and let go when they die or the effect ends.
#include "HitsFixture.h"

#include "actors/actions/NPCActionKind.h"

#include <gtest/gtest.h>

namespace {

using HitsTest::HoldingEffect;

// Hooks a character to an effect, moves the effect by hand and calls moveAttachedCharacters for
// that frame. The step the effect made is passed on to the character, whose tile and offset are
// then checked. How the character is held decides what walls do: one swept up by a carrying effect
// is dropped and the effect vanishes, while a pinned one goes through. A hold is noted on both
// sides, in the effect's AttachedNPC and the character's attachedEffects, so the tests for letting
// go look at both.
class AttachedMovementTest : public HitsTest::HoldsTest {
protected:
    // A CarryUser-4 effect carrying the player, with `character` swept up.
    std::shared_ptr<HoldingEffect> carrying(TileCoord at, const std::shared_ptr<NPC>& character)
    {
        auto effect = addEffect(at, [](Magic& m) { m.CarryUser = 4; });
        // The carrying state is set directly because beginCarryingUser would sweep up nearby
        // characters by itself. This way the group holds just the one passed in.
        effect->CarryUserActive = true;
        effect->CarriedUser = world->player;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and would not
        // compile in a function that returns one.
        EXPECT_TRUE(effect->sweepUpCharacter(character));
        return effect;
    }

    static void moveEffect(Effect& effect, TileCoord tile, PointF offset = {})
    {
        effect.tileX = tile.x;
        effect.tileY = tile.y;
        effect.offsetX = offset.x;
        effect.offsetY = offset.y;
        // Drops tiles noted on the way, so the frame is judged by the place set here and not by
        // leftovers.
        effect.passedTiles.clear();
    }

    // Joins tile and offset into one pixel position, so places on different tiles can be compared.
    // The cast is unchecked: the element has to be a GameElement.
    static PointF pixelOf(const Element& element)
    {
        const auto& e = static_cast<const GameElement&>(element);
        return Effect::worldPixel(e.tile(), e.offset());
    }
};

TEST_F(AttachedMovementTest, APreservedOffsetKeepsThePixelPlacementAcrossRowParities)
{
    // Attached on an even and an odd row, carried to an odd and an even one.
    for (const std::int32_t startRow : {10, 11}) {
        // Steps of 1 and 3 rows change the parity of the row and a step of 2 keeps it, so both
        // starting rows meet both cases.
        for (const std::int32_t rows : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << startRow << " +" << rows);
            auto character = addCharacter({12, startRow + 1}, NPCRelation::Enemy, {3.0f, -2.0f});
            auto effect = carrying({10, startRow}, character);
            // Both positions are read after the hold begins and before the effect moves. The
            // character has to cover the same pixel distance as the effect, whatever tile and
            // offset that works out to.
            const PointF before = pixelOf(*character);
            const PointF effectBefore = pixelOf(*effect);
            moveEffect(*effect, {11, startRow + rows}, {4.0f, 1.0f});
            effect->moveAttachedCharacters();
            const PointF after = pixelOf(*character);
            const PointF effectAfter = pixelOf(*effect);
            EXPECT_NEAR(after.x - before.x, effectAfter.x - effectBefore.x, 0.01f);
            EXPECT_NEAR(after.y - before.y, effectAfter.y - effectBefore.y, 0.01f);
            EXPECT_TRUE(effect->AttachedNPC[0].HasMoved);
            // Taken out of the world so that it can't stand in the way of the next round's
            // character.
            world->npcs->remove(character);
        }
    }
}

// A shift of 4 pixels moves the character but is too small to count as having moved. A whole tile
// does count.
TEST_F(AttachedMovementTest, HasMovedOnlyPastHalfATile)
{
    auto character = addCharacter({10, 10});
    auto effect = addEffect({10, 10}, [](Magic& m) { m.Sticky = 1; });
    ASSERT_TRUE(effect->stickToCharacter(character));
    moveEffect(*effect, {10, 10}, {4.0f, 0.0f});
    effect->moveAttachedCharacters();
    EXPECT_EQ(character->offset(), (PointF{4.0f, 0.0f}));
    EXPECT_FALSE(effect->AttachedNPC[0].HasMoved);
    moveEffect(*effect, {11, 10});
    effect->moveAttachedCharacters();
    EXPECT_EQ(character->tile(), (TileCoord{11, 10}));
    EXPECT_TRUE(effect->AttachedNPC[0].HasMoved);
}

// The effect goes two tiles, from 10 to 12, so the character at 11 would land on the wall at 13.
// It stays where it was, and both the drop and the vanish happen within this one call.
TEST_F(AttachedMovementTest, DraggedIntoAWallTheCharacterDropsAndTheEffectVanishesThatFrame)
{
    auto character = addCharacter({11, 10});
    auto effect = carrying({10, 10}, character);
    blockWalls({13, 10}, 0x40);  // walls for walking, not for flying
    moveEffect(*effect, {12, 10});
    effect->moveAttachedCharacters();
    EXPECT_EQ(character->tile(), (TileCoord{11, 10}));
    EXPECT_TRUE(effect->AttachedNPC.empty());
    EXPECT_TRUE(character->attachedEffects.empty());
    ASSERT_EQ(effect->vanishTiles.size(), 1u);
    EXPECT_EQ(effect->vanishTiles[0], (TileCoord{12, 10}));
}

// The character's target at 12 is free, but the way from 10 leads over the wall at 11. Checking
// the target alone would let the group slip through.
TEST_F(AttachedMovementTest, AWallBetweenTwoFreeTilesBlocksACarriedGroup)
{
    auto character = addCharacter({10, 10});
    auto effect = carrying({9, 10}, character);
    blockWalls({11, 10}, 0x40);
    moveEffect(*effect, {11, 10});  // the character's target is (12, 10)
    effect->moveAttachedCharacters();
    EXPECT_EQ(character->tile(), (TileCoord{10, 10}));
    EXPECT_EQ(effect->vanishTiles.size(), 1u);
}

// The same wall and the same two-tile step as for the carried group, but a pinned character is not
// stopped and the effect does not vanish.
TEST_F(AttachedMovementTest, APinnedCharacterFollowsThroughWalls)
{
    auto character = addCharacter({10, 10});
    auto effect = addEffect({10, 10}, [](Magic& m) { m.Sticky = 1; });
    ASSERT_TRUE(effect->stickToCharacter(character));
    blockWalls({11, 10}, 0x40);
    moveEffect(*effect, {12, 10});
    effect->moveAttachedCharacters();
    EXPECT_EQ(character->tile(), (TileCoord{12, 10}));
    EXPECT_TRUE(effect->vanishTiles.empty());
}

TEST_F(AttachedMovementTest, NothingMovesInAnObstacleFrame)
{
    auto character = addCharacter({10, 10});
    auto effect = addEffect({10, 10}, [](Magic& m) { m.Sticky = 1; });
    ASSERT_TRUE(effect->stickToCharacter(character));
    // The blocked tile is the effect's own this time. The whole frame is skipped, and the hold
    // stays in place for a later one.
    blockWalls({12, 10});
    moveEffect(*effect, {12, 10});
    effect->moveAttachedCharacters();
    EXPECT_EQ(character->tile(), (TileCoord{10, 10}));
    EXPECT_EQ(effect->StickyTarget.lock(), character);
}

TEST_F(AttachedMovementTest, AVanishingEffectLetsEveryoneGo)
{
    auto pinned = addCharacter({10, 10});
    auto swept = addCharacter({11, 10});
    auto effect = carrying({10, 10}, swept);
    // Turned on after the sweep, so the effect holds one character of each sort and both have to
    // be let go.
    effect->magic.Sticky = 1;
    ASSERT_TRUE(effect->stickToCharacter(pinned));
    // Doing 1 marks the effect as vanishing, which frees everyone instead of moving them.
    effect->Doing = 1;
    effect->moveAttachedCharacters();
    EXPECT_TRUE(effect->AttachedNPC.empty());
    EXPECT_EQ(effect->StickyTarget.lock(), nullptr);
    EXPECT_TRUE(pinned->attachedEffects.empty());
    EXPECT_TRUE(swept->attachedEffects.empty());
    EXPECT_EQ(pinned->tile(), (TileCoord{10, 10}));
}

TEST_F(AttachedMovementTest, ADyingCharacterIsDroppedAndNoLongerFollows)
{
    auto character = addCharacter({10, 10});
    auto effect = addEffect({10, 10}, [](Magic& m) { m.Sticky = 1; });
    ASSERT_TRUE(effect->stickToCharacter(character));
    // A character in its death action is let go before the step is applied, so it stays at 10
    // while the effect is at 12. The effect itself goes on, unlike after a wall.
    character->actionKind = NPCActionKind::Death;
    moveEffect(*effect, {12, 10});
    effect->moveAttachedCharacters();
    EXPECT_EQ(character->tile(), (TileCoord{10, 10}));
    EXPECT_TRUE(effect->AttachedNPC.empty());
    EXPECT_EQ(effect->StickyTarget.lock(), nullptr);
    EXPECT_TRUE(character->attachedEffects.empty());
    EXPECT_TRUE(effect->vanishTiles.empty());
}

}  // namespace
