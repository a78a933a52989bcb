// Letting go: a character leaving the world drops out of every hold of an
// effect, and an ending effect leaves nothing in the world referring to it.
#include "HitsFixture.h"

#include <gtest/gtest.h>

namespace {

using HitsTest::HoldingEffect;

// Ends holds from either side and checks that neither keeps a trace of the other. A character
// leaves through detachNpc or detachAllEffects, while an effect lets go through its release
// methods or by being destroyed. An effect can hold one character in several ways at once, yet the
// character keeps a single entry for it, which may go only when the last of those holds ends.
class EffectReleaseTest : public HitsTest::HoldsTest {};

TEST_F(EffectReleaseTest, DetachingACharacterDropsEachHoldOnItAndKeepsTheOthersInOrder)
{
    // Swept in cell order: rows outer, columns inner.
    auto third = addCharacter({2, 2});
    // Added against the sweep order, so the order checked below has to come from the cells: (2,
    // 1), then (1, 2), then (2, 2).
    auto second = addCharacter({1, 2});
    auto first = addCharacter({2, 1});
    auto effect = addEffect({1, 1}, [](Magic& m) {
        m.CarryUser = 4;
        m.HideUserWhenCarry = 1;
    });
    effect->beginCarryingUser(world->player);
    effect->magic.Sticky = 1;
    // Puts a character that was already swept up under a second hold, so one detach has to clear
    // both.
    effect->StickyTarget = second;
    ASSERT_EQ(effect->AttachedNPC.size(), 3u);
    EXPECT_TRUE(world->player->isHiddenByCarrier());

    effect->detachNpc(second);
    ASSERT_EQ(effect->AttachedNPC.size(), 2u);
    EXPECT_EQ(effect->AttachedNPC[0].character.lock(), first);
    EXPECT_EQ(effect->AttachedNPC[1].character.lock(), third);
    EXPECT_EQ(effect->StickyTarget.lock(), nullptr);
    EXPECT_TRUE(second->attachedEffects.empty());

    // Detaching the carried user ends the carrying and shows the player again, but the effect
    // itself goes on.
    effect->detachNpc(world->player);
    EXPECT_FALSE(effect->CarryUserActive);
    EXPECT_EQ(effect->CarriedUser.lock(), nullptr);
    EXPECT_FALSE(world->player->isHiddenByCarrier());
    EXPECT_TRUE(world->player->attachedEffects.empty());
    EXPECT_FALSE(effect->isFinished());
}

TEST_F(EffectReleaseTest, LettingGoOfATransportsUserEndsTheTransport)
{
    auto effect = addEffect({1, 1}, {}, [](MagicLevelData& l) { l.MoveKind = Effect::kTransportMoveKind; });
    world->player->attachEffect(effect);
    ASSERT_TRUE(world->player->isInTransport());
    // Called from the character's side, this reaches back to the effect and finishes it. A
    // transport has no purpose without its user, unlike the carrying effect above.
    world->player->detachAllEffects();
    EXPECT_TRUE(effect->isFinished());
    EXPECT_TRUE(effect->transportFinished);
    EXPECT_FALSE(world->player->isInTransport());
}

TEST_F(EffectReleaseTest, ACharacterCarriedAndPinnedKeepsItsEntryUntilBothHoldsEnd)
{
    auto effect = addEffect({1, 1}, [](Magic& m) {
        m.CarryUser = 1;
        m.Sticky = 1;
    });
    effect->beginCarryingUser(world->player);
    ASSERT_TRUE(effect->stickToCharacter(world->player));
    // The player is both carried and pinned here. Dropping the entry along with the first hold
    // would leave the pin without a way back to its effect.
    effect->releaseCarriedUser();
    ASSERT_EQ(world->player->attachedEffects.size(), 1u);
    effect->releaseHeldCharacters();
    EXPECT_TRUE(world->player->attachedEffects.empty());
}

TEST_F(EffectReleaseTest, ReleasingAllLeavesNoReferenceAndRepeatsHarmlessly)
{
    auto pinned = addCharacter({2, 2});
    auto effect = addEffect({1, 1}, [](Magic& m) {
        m.CarryUser = 4;
        m.HideUserWhenCarry = 1;
        m.Sticky = 1;
    });
    world->player->shieldEffect = effect;
    world->player->shieldCount = 50;
    world->player->shieldDuration = 3000;
    // One live and one empty reference: the release has to clear out both for the list to end up
    // empty.
    world->player->protectionEffects = {effect, std::weak_ptr<Effect>()};
    effect->beginCarryingUser(world->player);
    ASSERT_EQ(effect->AttachedNPC.size(), 1u);
    // These targets are set directly, without the usual attaching, so the release has to cope with
    // a target that has no entry for the effect.
    effect->StickyTarget = pinned;
    effect->ParasiticTarget = pinned;
    effect->ParasiticTotalEffect = 7;

    // The second round runs on an effect that has already let go and has no user, and it must end
    // in the same state.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        effect->releaseAll();
        EXPECT_EQ(world->player->shieldEffect.lock(), nullptr);
        EXPECT_EQ(world->player->shieldCount, 0);
        EXPECT_EQ(world->player->shieldDuration, 0u);
        EXPECT_TRUE(world->player->protectionEffects.empty());
        EXPECT_TRUE(world->player->attachedEffects.empty());
        EXPECT_FALSE(world->player->isHiddenByCarrier());
        EXPECT_TRUE(pinned->attachedEffects.empty());
        EXPECT_TRUE(effect->AttachedNPC.empty());
        EXPECT_EQ(effect->StickyTarget.lock(), nullptr);
        EXPECT_EQ(effect->ParasiticTarget.lock(), nullptr);
        EXPECT_EQ(effect->ParasiticTotalEffect, 0);
        EXPECT_EQ(effect->User, nullptr);
    }
}

TEST_F(EffectReleaseTest, AnEffectDestroyedWhileHoldingLeavesNoEntry)
{
    auto pinned = addCharacter({2, 2});
    {
        // No release method is called. The effect ends with this inner scope, and its destruction
        // alone has to remove the entry from the character, which lives on.
        auto effect = addEffect({2, 2}, [](Magic& m) { m.Sticky = 1; });
        ASSERT_TRUE(effect->stickToCharacter(pinned));
    }
    EXPECT_TRUE(pinned->attachedEffects.empty());
}

}  // namespace
