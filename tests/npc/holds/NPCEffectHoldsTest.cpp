// Effects holding a character: attaching, the carrier and the holder, their
// release, everything letting go at once, the queries over them, the
// frame-start snapshot and the display offset.
#include "../NpcStandIns.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using TestSupport::GameWorld;


// Not merely expired: no longer refers to any effect at all.
bool isCleared(const std::weak_ptr<Effect>& reference)
{
    // expired() is true both for an empty reference and for one whose effect has died. A dead one
    // still has its control block, which owner_before can tell from none at all; if neither orders
    // before the other, the reference is really empty.
    const std::weak_ptr<Effect> empty;
    return !reference.owner_before(empty) && !empty.owner_before(reference);
}

class EffectHolds : public testing::Test {
protected:
    GameWorld world;
    std::shared_ptr<NPC> npc = world.addNpc({5, 5});
};

// Contrasts the two ways in: addAttachedEffect just adds an entry, while attachEffect also makes
// the effect the holder and, if it was not attached yet, drops the others first.
TEST_F(EffectHolds, AttachingTwiceKeepsOneEntryAndTheOthers)
{
    auto pin = NpcTest::effectOfKind(1);
    auto transport = NpcTest::effectOfKind(Effect::kTransportMoveKind);
    npc->addAttachedEffect(pin);
    npc->attachEffect(transport);
    ASSERT_EQ(npc->attachedEffects.size(), 1u) << "a new effect makes the others let go";
    npc->addAttachedEffect(pin);
    // Set so that its clearing by attachEffect can be seen.
    npc->isHovered = true;
    npc->attachEffect(transport);
    ASSERT_EQ(npc->attachedEffects.size(), 2u) << "an attached effect does not";
    EXPECT_EQ(npc->attachedEffects[0].lock(), transport);
    EXPECT_EQ(npc->attachedEffects[1].lock(), pin);
    EXPECT_EQ(npc->holderEffect.lock(), transport);
    EXPECT_FALSE(npc->isHovered);
    EXPECT_TRUE(npc->isInTransport());
    // A null effect changes nothing, neither the list nor its length.
    npc->attachEffect(nullptr);
    EXPECT_EQ(npc->attachedEffects.size(), 2u);
}

// The list holds weak references, so effects that have ended leave dead entries behind. Adding and
// releasing both sweep them out and keep the order of the rest.
TEST_F(EffectHolds, AddPrunesExpiredEntriesAndReleaseRemovesThem)
{
    auto first = NpcTest::effectOfKind(1);
    auto expiring = NpcTest::effectOfKind(1);
    auto last = NpcTest::effectOfKind(1);
    npc->addAttachedEffect(first);
    npc->addAttachedEffect(expiring);
    npc->addAttachedEffect(last);
    npc->addAttachedEffect(nullptr);
    // Drops the only owner, so the middle entry dies in place. The next add leaves first, last and
    // added: three entries, not four.
    expiring.reset();
    auto added = NpcTest::effectOfKind(1);
    npc->addAttachedEffect(added);
    ASSERT_EQ(npc->attachedEffects.size(), 3u);
    EXPECT_EQ(npc->attachedEffects[1].lock(), last) << "the order of the others stays";

    auto gone = NpcTest::effectOfKind(1);
    npc->addAttachedEffect(gone);
    gone.reset();
    // Removes two entries at once, the named one and the dead one, which takes the list from four
    // to two.
    npc->releaseAttachedEffect(last);
    ASSERT_EQ(npc->attachedEffects.size(), 2u);
    EXPECT_EQ(npc->attachedEffects[0].lock(), first);
    EXPECT_EQ(npc->attachedEffects[1].lock(), added);
}

// A release is meant for one effect. It must not cut a bond that has since passed to another one,
// but it does clear a reference whose effect is already gone.
TEST_F(EffectHolds, CarrierAndHolderClearOnlyForTheirOwnRelease)
{
    auto carrier = NpcTest::effectOfKind(1);
    auto other = NpcTest::effectOfKind(1);
    // Member pointers let the same steps run for the carrier and for the holder.
    struct Release {
        void (NPC::*release)(const std::shared_ptr<Effect>&);
        std::weak_ptr<Effect> NPC::*reference;
    };
    for (const Release r : {Release{&NPC::releaseCarrierEffect, &NPC::carrierEffect},
                            Release{&NPC::releaseHolderEffect, &NPC::holderEffect}}) {
        (*npc).*r.reference = carrier;
        ((*npc).*r.release)(other);
        EXPECT_EQ(((*npc).*r.reference).lock(), carrier) << "another effect's release leaves it";
        ((*npc).*r.release)(carrier);
        EXPECT_TRUE(((*npc).*r.reference).expired());
        (*npc).*r.reference = carrier;
        ((*npc).*r.release)(nullptr);
        EXPECT_TRUE(((*npc).*r.reference).expired()) << "an empty argument clears";
        auto expiring = NpcTest::effectOfKind(1);
        (*npc).*r.reference = expiring;
        expiring.reset();
        ((*npc).*r.release)(other);
        // Checking expired() would not be enough, since it was already true before the release.
        EXPECT_TRUE(isCleared((*npc).*r.reference)) << "an expired reference is cleared";
    }
    npc->setCarrierEffect(carrier);
    EXPECT_EQ(npc->carrierEffect.lock(), carrier);
}

// Sets up each kind of hold and both kinds of forced movement, then expects a single call to end
// them all.
TEST_F(EffectHolds, DetachAllLetsEverythingGo)
{
    auto carrier = NpcTest::effectOfKind(1, 1);
    auto transport = NpcTest::effectOfKind(Effect::kTransportMoveKind);
    // Comes before the carrier is added, because attaching a new effect would make the others let
    // go.
    npc->attachEffect(transport);
    npc->addAttachedEffect(carrier);
    npc->setCarrierEffect(carrier);
    npc->knockBack.bounceDistance = 40.0f;
    npc->forcedMove.forcedMoveActive = true;
    npc->detachAllEffects();
    EXPECT_TRUE(npc->attachedEffects.empty());
    EXPECT_TRUE(npc->carrierEffect.expired());
    EXPECT_TRUE(npc->holderEffect.expired());
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_FALSE(npc->isMagicForcedMoving());
    EXPECT_FALSE(npc->isInTransport());
}

// The first row hides; the others change one field of it. Doing 1 still hides while Doing 2 does
// not, and a vanishing or finished carrier no longer hides even with its active flag set.
TEST_F(EffectHolds, HidingCarrierHidesOnlyWhileActive)
{
    struct Case {
        std::int32_t hide;
        bool active;
        std::int32_t doing;
        bool vanishing;
        bool finished;
        bool hidden;
    };
    const Case cases[] = {
        {1, true, 0, false, false, true},  {0, true, 0, false, false, false}, {1, false, 0, false, false, false},
        {1, true, 2, false, false, false}, {1, true, 1, false, false, true},  {1, true, 0, true, false, false},
        {1, true, 0, false, true, false},
    };
    for (const Case& c : cases) {
        auto carrier = NpcTest::effectOfKind(1, c.hide);
        carrier->CarryUserActive = c.active;
        carrier->Doing = c.doing;
        carrier->Vanishing = c.vanishing;
        carrier->flags = c.finished ? Effect::kFinishedState : 0;
        // The new carrier simply replaces the one from the row before, so nothing has to be
        // cleared between rows.
        npc->setCarrierEffect(carrier);
        EXPECT_EQ(npc->isHiddenByCarrier(), c.hidden)
            << "hide " << c.hide << " active " << c.active << " Doing " << c.doing << " vanishing " << c.vanishing
            << " finished " << c.finished;
    }
    npc->clearCarrierEffect();
    EXPECT_FALSE(npc->isHiddenByCarrier());
}

// The kinds above 20 matter most: the character was in transport one step earlier, so false for 21
// shows that the new holder took the place of the old.
TEST_F(EffectHolds, OnlyMoveKind20HoldsInTransport)
{
    for (const std::int32_t kind : {1, 19, 20, 21, 23}) {
        auto holder = NpcTest::effectOfKind(kind);
        npc->attachEffect(holder);
        EXPECT_EQ(npc->isInTransport(), kind == 20) << "MoveKind " << kind;
    }
}

// ---- Snapshot ----

TEST_F(EffectHolds, SnapshotIsValidOnlyForACharacterEffectsMayHit)
{
    // `make` receives a second argument to hand back an effect that must outlive the lambda.
    struct Case {
        const char* label;
        std::function<void(NPC&, std::shared_ptr<Effect>&)> make;
    };
    const Case cases[] = {
        {"present", [](NPC&, std::shared_ptr<Effect>&) {}},
        {"absent", [](NPC& n, std::shared_ptr<Effect>&) { n.isPresent = false; }},
        {"withdrawn", [](NPC& n, std::shared_ptr<Effect>&) { n.isWithdrawn = true; }},
        {"in transport",
         [](NPC& n, std::shared_ptr<Effect>& e) {
             e = NpcTest::effectOfKind(Effect::kTransportMoveKind);
             n.holderEffect = e;
         }},
        {"dying", [](NPC& n, std::shared_ptr<Effect>&) { n.actionKind = NPCActionKind::Death; }},
        {"hidden", [](NPC& n, std::shared_ptr<Effect>&) { n.actionKind = NPCActionKind::Hide; }},
        {"airborne", [](NPC& n, std::shared_ptr<Effect>&) { n.jumpPhase = 1; }},
    };
    // A new character for each case, so that no disabling state carries over.
    for (const Case& c : cases) {
        auto character = world.addNpc({7, 8});
        character->offsetX = 3.5f;
        character->offsetY = -2.0f;
        // The holder is a weak reference. Without this owner the transport effect would die when
        // the lambda returns, and the character would count as free.
        std::shared_ptr<Effect> keep;
        c.make(*character, keep);
        character->snapshotFrameStart(12);
        EXPECT_EQ(character->collisionSnapshot.valid, std::string(c.label) == "present") << c.label;
        // Serial and tile are stored for an invalid snapshot as well; only the valid flag tells
        // the cases apart.
        EXPECT_EQ(character->collisionSnapshot.serial, 12u) << c.label;
        EXPECT_EQ(character->collisionSnapshot.tile, (TileCoord{7, 8})) << c.label;
    }
}

TEST_F(EffectHolds, FrameStartPositionAnswersOnlyForItsFrame)
{
    npc->offsetX = 4.0f;
    npc->offsetY = 1.5f;
    npc->snapshotFrameStart(7);
    // Moved after the snapshot, so the tile (5, 5) read below can only come from the stored frame
    // start and not from the live position.
    npc->tileX = 9;
    TileCoord tile{-1, -1};
    PointF offset{-1.0f, -1.0f};
    // The serial must match exactly. On a mismatch the caller's values are left alone, so it may
    // fill them with a fallback first.
    EXPECT_FALSE(npc->frameStartPosition(6, tile, offset));
    EXPECT_EQ(tile, (TileCoord{-1, -1})) << "outputs untouched";
    ASSERT_TRUE(npc->frameStartPosition(7, tile, offset));
    EXPECT_EQ(tile, (TileCoord{5, 5}));
    EXPECT_EQ(offset.x, 4.0f);
    EXPECT_EQ(offset.y, 1.5f);
    // A character keeps one snapshot: taking the one for frame 8 makes frame 7 unanswerable.
    npc->snapshotFrameStart(8);
    EXPECT_FALSE(npc->frameStartPosition(7, tile, offset)) << "the previous frame's serial";
}

// The displacement is already set while the move is inactive and must not show yet. Once active it
// is added to the character's own offset: 2 + 10 = 12 and 3 - 4 = -1.
TEST_F(EffectHolds, VisualOffsetAddsARunningForcedMove)
{
    npc->offsetX = 2.0f;
    npc->offsetY = 3.0f;
    npc->forcedMove.forcedMoveDisplayOffset = {10.0f, -4.0f};
    EXPECT_EQ(npc->visualOffset().x, 2.0f);
    npc->forcedMove.forcedMoveActive = true;
    EXPECT_EQ(npc->visualOffset().x, 12.0f);
    EXPECT_EQ(npc->visualOffset().y, -1.0f);
}

// ---- Experience owner ----

TEST_F(EffectHolds, ExperienceOwnerFollowsTheOwnerChain)
{
    // The chain is walked to its end: from the summon of a summon over the summon to the owner,
    // who has no owner and so answers for himself.
    auto owner = world.addNpc({1, 1});
    auto summon = world.addNpc({2, 2});
    auto summonOfSummon = world.addNpc({3, 3});
    summon->summonExperienceOwner = owner;
    summonOfSummon->summonExperienceOwner = summon;
    EXPECT_EQ(NPC::resolveExperienceOwner(owner), owner);
    EXPECT_EQ(NPC::resolveExperienceOwner(summonOfSummon), owner);
    EXPECT_EQ(NPC::resolveExperienceOwner(NpcTest::effectOfKind(1)), nullptr) << "not a character";
    EXPECT_EQ(NPC::resolveExperienceOwner(nullptr), nullptr);
}

// With no direct owner set, the link goes through the summoning effect to its user.
TEST_F(EffectHolds, ExperienceOwnerOfASummonIsItsSummoningEffectsUser)
{
    auto caster = world.addNpc({1, 1});
    auto summoning = NpcTest::effectOfKind(22);
    summoning->User = caster;
    npc->summoningEffect = summoning;
    EXPECT_EQ(NPC::resolveExperienceOwner(npc), caster);
    // A live summoning whose user is no character gives no owner at all; it does not fall back to
    // the summon.
    summoning->User = NpcTest::effectOfKind(1);
    EXPECT_EQ(NPC::resolveExperienceOwner(npc), nullptr) << "a user that is no character";
    // Ends the effect, and with it the link, so the summon now earns for itself.
    summoning.reset();
    EXPECT_EQ(NPC::resolveExperienceOwner(npc), npc) << "an ended summoning";
}

// The search must come to an end on a loop, and gives no owner from whichever side it starts.
TEST_F(EffectHolds, ExperienceOwnerCycleHasNoOwner)
{
    auto other = world.addNpc({1, 1});
    npc->summonExperienceOwner = other;
    other->summonExperienceOwner = npc;
    EXPECT_EQ(NPC::resolveExperienceOwner(npc), nullptr);
    EXPECT_EQ(NPC::resolveExperienceOwner(other), nullptr);
    // Break the cycle so the two can be freed.
    npc->summonExperienceOwner.reset();
}

}  // namespace
