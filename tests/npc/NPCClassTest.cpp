// The character as constructed, and the tests on its current action that
// every other part of the game asks.
#include "TestActionState.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

TEST(NPCConstructionTest, TheDefaultsTableHoldsWhole)
{
    // Capturing has to start before the character is built, or whatever its constructor writes
    // would be missed.
    testing::internal::CaptureStderr();
    auto npc = std::make_shared<NPC>();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no file is read, nothing is logged";

    // The element.
    EXPECT_EQ(npc->name, "npc");
    EXPECT_EQ(npc->priority, 90);
    EXPECT_EQ(npc->w, 44);
    EXPECT_EQ(npc->h, 80);
    EXPECT_EQ(npc->tile(), (TileCoord{0, 0}));
    EXPECT_EQ(npc->offset(), (PointF{0.0f, 0.0f}));
    EXPECT_EQ(npc->timeFactor, 1.0f);
    EXPECT_EQ(npc->collisionRadius, 0.4f);

    // The rows of the defaults table.
    EXPECT_EQ(npc->Life, 1000);
    EXPECT_EQ(npc->LifeMax, 1000);
    EXPECT_EQ(npc->Thew, 100);
    EXPECT_EQ(npc->ThewMax, 100);
    EXPECT_EQ(npc->Mana, 100);
    EXPECT_EQ(npc->ManaMax, 100);
    EXPECT_EQ(npc->lifeRatio, 1.0f);
    EXPECT_EQ(npc->Level, 1);
    EXPECT_EQ(npc->AttackLevel, 1);
    EXPECT_EQ(npc->WalkSpeed, 1);
    EXPECT_EQ(npc->AttackSpeed, 1);
    EXPECT_EQ(npc->runSpeed, 3);
    EXPECT_EQ(npc->jumpSpeed, 10.0f);
    EXPECT_EQ(npc->StandSpeed, 20);
    EXPECT_EQ(npc->DialogRadius, 1);
    EXPECT_EQ(npc->VisionRadius, 18);
    EXPECT_EQ(npc->AttackRadius, 3);
    EXPECT_TRUE(npc->isPresent);
    EXPECT_EQ(npc->TimerScriptInterval, 1000u);
    EXPECT_EQ(npc->HurtPlayerRadius, 1);
    EXPECT_EQ(npc->LifeLowPercent, 20);
    EXPECT_TRUE(npc->IsFronzenVisualEffect);
    EXPECT_TRUE(npc->IsImmobilizedVisualEffect);
    EXPECT_TRUE(npc->IsPoisionVisualEffect);
    EXPECT_TRUE(npc->IsPetrifiedVisualEffect);
    // The largest 32-bit int, so no distance compared with it can be greater. freeResource puts
    // the same value back.
    EXPECT_EQ(npc->regroupBestDistance, 2147483647);
    EXPECT_TRUE(npc->partnerEquipmentValid);
    EXPECT_EQ(npc->actionSoundChannel.slot, -1);
    EXPECT_TRUE(npc->actionSoundChannel.isNone());
    EXPECT_EQ(npc->partnerIndex, -1);
    EXPECT_EQ(npc->partnerMagicIndex, -1);
    // The records with their own starting values.
    EXPECT_EQ(npc->forcedMove.forcedMoveSpeed, 32.0f);
    EXPECT_EQ(npc->forcedMove.forcedMoveLevel, 1);
    EXPECT_EQ(npc->forcedMove.forcedMoveLauncher, 3);
    EXPECT_EQ(npc->knockBack.bounceLauncher, 3);
    EXPECT_EQ(npc->preparedMagic.pendingSlotIndex, -1);
    // This flag starts out true, so a reset that merely clears the plan to false would be wrong.
    // The release test checks that freeResource leaves it true as well.
    EXPECT_TRUE(npc->actionPlan.option.notSelfCast);
    EXPECT_EQ(npc->attackLaunch.attackTargetMode, 1);

    // Everything else zero, empty, false or none.
    EXPECT_EQ(npc->Kind, NPCKind::Plain);
    EXPECT_EQ(npc->Relation, NPCRelation::Friend);
    EXPECT_EQ(npc->Name, "");
    EXPECT_EQ(npc->NPCIni, "");
    EXPECT_EQ(npc->Attack, 0);
    EXPECT_EQ(npc->Defend, 0);
    EXPECT_EQ(npc->Evade, 0);
    EXPECT_EQ(npc->Exp, 0);
    EXPECT_EQ(npc->Invincible, 0);
    EXPECT_FALSE(npc->isWithdrawn);
    EXPECT_FALSE(npc->isHovered);
    EXPECT_FALSE(npc->fighting);
    EXPECT_FALSE(npc->frozen);
    EXPECT_FALSE(npc->poisoned);
    EXPECT_FALSE(npc->petrified);
    EXPECT_FALSE(npc->immobilized);
    EXPECT_TRUE(npc->path.empty());
    EXPECT_TRUE(npc->levelTable.empty());
    EXPECT_FALSE(npc->interruptedMoveActive);
    EXPECT_EQ(npc->knockBack.bounceDistance, 0.0f);
    EXPECT_FALSE(npc->forcedMove.forcedMoveActive);
    EXPECT_EQ(npc->weakMagic, nullptr);
    EXPECT_EQ(npc->summonExperienceOwner, nullptr);
    // The character was made directly and added to no list, so it has no manager to point at.
    EXPECT_TRUE(npc->ownerManager.expired());
    for (const NPCActionResource& record : npc->actionResources) {
        EXPECT_EQ(record.imageFile, "");
        EXPECT_EQ(record.image, nullptr);
    }
    EXPECT_EQ(npc->overlaySpecialResource.image, nullptr);
    EXPECT_EQ(npc->flags, 0u);
}

TEST(NPCConstructionTest, ItStandsWithoutHavingEnteredStand)
{
    auto npc = std::make_shared<NPC>();
    ASSERT_NE(npc->actionController, nullptr);
    // The controller already reports Stand while its change counter is 0: the first state is set
    // in place and not entered through a request, so no start time is recorded either.
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
    EXPECT_EQ(npc->actionController->changeCounter(), 0u);
    EXPECT_EQ(npc->actionKind, 0);
    EXPECT_EQ(npc->actionStartTime, 0u);
    EXPECT_TRUE(npc->isIdleOrForcedMoving());
}

TEST(NPCConstructionTest, WithoutSpritesItCanOnlyBeMoved)
{
    auto npc = std::make_shared<NPC>();
    // Runs one past both ends of the byte range, so 255, the hidden value, and the unused values
    // between 26 and 255 are covered too.
    for (std::int32_t kind = -1; kind <= 256; ++kind) {
        const bool movedByOthers = kind == NPCActionKind::Bounce || kind == NPCActionKind::MagicForcedMove;
        EXPECT_EQ(npc->canPerformAction(kind), movedByOthers) << kind;
        // Even the two permitted kinds give 0, because they borrow their length from the stand
        // sprite and there is none. A length of 0 therefore does not prove that a kind is refused.
        EXPECT_EQ(npc->actionDuration(kind), 0u) << kind;
    }
}

// ---- The state tests ----

struct StateRow {
    const char* name;
    // A member pointer lets one loop call every test on the same character. isBouncing takes an
    // argument and does not fit this type, so it has a test of its own.
    bool (NPC::*test)() const;
    // The set must be complete: the loop expects false for each value that is not in it.
    std::set<std::int32_t> mirrors;  // the mirror values that make it true
};

// Sweeps six controller kinds against 258 mirror values for every row, so a test that answers true
// for one value too many fails as surely as one that misses a value.
TEST(NPCStateTest, TheTestsReadTheMirrorAndTheController)
{
    const StateRow rows[] = {
        {"sitting", &NPC::isSitting, {10, 13}},
        {"walking", &NPC::isWalking, {2, 21}},
        {"running", &NPC::isRunning, {3, 22}},
        {"jumping", &NPC::isJumping, {4, 23}},
        {"attacking", &NPC::isAttacking, {5, 6, 7, 24}},
        {"casting", &NPC::isCasting, {8}},
        {"hurt", &NPC::isHurt, {9}},
        {"dying", &NPC::isInDeathAction, {11}},
        {"hidden", &NPC::isHidden, {255}},
        {"playing special", &NPC::isPlayingSpecial, {12}},
        // 14 to 19 are plain stands without a sprite; only 20 counts.
        {"idle or forced", &NPC::isIdleOrForcedMoving, {0, 1, 20}},
    };
    auto npc = std::make_shared<NPC>();
    // Under every controller kind the mirror decides, except that a Bounce
    // or a forced move under the controller makes the character idle.
    for (const std::int32_t controllerKind : {0, 2, 9, 11, 25, 26}) {
        npc->actionController->forceAction(controllerKind);
        for (std::int32_t mirror = -1; mirror <= 256; ++mirror) {
            // Written after forceAction, so the value under test stands whatever forcing the
            // controller did to the mirror.
            npc->actionKind = mirror;
            for (const StateRow& row : rows) {
                bool expected = row.mirrors.count(mirror) != 0;
                // Singles out the one row in which the controller has a say. With controller 25
                // and mirror 2 the character counts as walking and as idle or forced at the same
                // time.
                if (row.test == &NPC::isIdleOrForcedMoving && (controllerKind == 25 || controllerKind == 26))
                    expected = true;
                EXPECT_EQ((npc.get()->*row.test)(), expected)
                    << row.name << ": mirror " << mirror << ", controller " << controllerKind;
            }
        }
    }
}

TEST(NPCStateTest, AnOverlaySpecialPlaysWhateverTheMirrorSays)
{
    auto npc = std::make_shared<NPC>();
    // Of the mirror values only 12 makes isPlayingSpecial true by itself, and it is not among the
    // four tried, so the answer has to come from this flag.
    npc->overlayActive = true;
    for (const std::int32_t mirror : {0, 2, 11, 255})
    {
        npc->actionKind = mirror;
        EXPECT_TRUE(npc->isPlayingSpecial()) << mirror;
    }
}

TEST(NPCStateTest, BouncingReportsTheRemainingDistance)
{
    auto npc = std::make_shared<NPC>();
    // Starting at -1 shows that isBouncing writes the distance even when it answers false: the 0
    // expected below cannot be left over.
    float distance = -1.0f;
    EXPECT_FALSE(npc->isBouncing(&distance));
    EXPECT_EQ(distance, 0.0f);
    npc->knockBack.bounceDistance = 12.5f;
    EXPECT_TRUE(npc->isBouncing(&distance));
    EXPECT_EQ(distance, 12.5f);
}

TEST(NPCStateTest, HoverFollowsThePointer)
{
    auto npc = std::make_shared<NPC>();
    npc->hoverId = Element::kMousePointer;
    npc->onEventsDone();
    EXPECT_TRUE(npc->isHovered);
    // The flag has to drop on leaving, without another onEventsDone.
    npc->onPointerLeave();
    EXPECT_FALSE(npc->isHovered);
    // Set by hand, so that the false expected below must have been written by onEventsDone and was
    // not there already.
    npc->isHovered = true;
    npc->hoverId = Element::kNoPointer;
    npc->onEventsDone();
    EXPECT_FALSE(npc->isHovered);
    EXPECT_FALSE(npc->hitTest(0, 0)) << "no sprite hit test yet";
}

}  // namespace
