// The run and jump permissions, queueing, the touch move mode, cancelling,
// performing a queued action and handing a queued move over to the walk.

#include "CheatSwitches.h"
#include "NextActionFixture.h"

#include "MagicListBuilder.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"

namespace PlayerNextActionTest {

using QueuePermissionTest = NextActionFixture;

TEST_F(QueuePermissionTest, RunJumpAndFreeRunningFollowSwitchesSettingsAndCheats)
{
    struct Case {
        bool canRun, setting, feature;
        bool disabled;
    };
    // Each of the first three cases turns on a single source, which is enough to allow running.
    // Only with the three of them off is it disabled.
    for (const Case c : {Case{true, false, false, false}, Case{false, true, false, false},
                         Case{false, false, true, false}, Case{false, false, false, true}}) {
        player->CanRun = c.canRun;
        Config::settings().ignoreRunDisabled = c.setting;
        world.manager->global()->ignoreRunDisabled = c.feature;
        EXPECT_EQ(player->isRunDisabled(), c.disabled) << c.canRun << c.setting << c.feature;
    }
    // Jumping follows the same pattern: the character's own permission is missing, and the setting
    // alone overrides it.
    player->CanJump = false;
    EXPECT_TRUE(player->isJumpDisabled());
    Config::settings().ignoreJumpDisabled = true;
    EXPECT_FALSE(player->isJumpDisabled());

    struct Free {
        bool equipment, invincible, runCheat, useThew, fighting;
        bool free;
    };
    // Equipment, invincibility and the run cheat each make running free, even in a fight with the
    // thew switch on. Without them a run costs thew as soon as either the switch or fighting is
    // on, so only the case with both off is free.
    for (const Free c : {Free{true, false, false, true, true, true}, Free{false, true, false, true, true, true},
                         Free{false, false, true, true, true, true}, Free{false, false, false, true, false, false},
                         Free{false, false, false, false, false, true}, Free{false, false, false, false, true, false}}) {
        player->freeRunning = c.equipment;
        TestSupport::setCheats(*world.manager, c.invincible, c.runCheat);
        world.manager->global()->useThewWhenNormalRun = c.useThew;
        player->fighting = c.fighting;
        EXPECT_EQ(player->runCostsNoThew(), c.free)
            << c.equipment << c.invincible << c.runCheat << c.useThew << c.fighting;
        // One thew is less than the two a run takes, so the run is affordable exactly when it is
        // free.
        player->Thew = 1;
        EXPECT_EQ(player->canAffordRun(), c.free);
    }
}

// Without a game manager running stays disabled unless the character or
// the setting allows it, and costs thew unless equipment makes it free.
TEST(PlayerPermissionsWithoutWorld, RunIsDisabledAndCostsThew)
{
    // The permissions must cope with a missing manager. A manager left over from another test
    // would make the results below meaningless, so the test stops here before it touches the
    // settings.
    ASSERT_EQ(GameManager::getInstance(), nullptr);
    // This test has no fixture, and the settings are global. They are copied here and put back at
    // the end so that later tests see them unchanged.
    const ConfigSettings saved = Config::settings();
    auto lone = std::make_shared<Player>();
    lone->CanRun = false;
    Config::settings().ignoreRunDisabled = false;
    EXPECT_TRUE(lone->isRunDisabled());
    Config::settings().ignoreRunDisabled = true;
    EXPECT_FALSE(lone->isRunDisabled());
    Config::settings().ignoreRunDisabled = false;
    lone->CanRun = true;
    EXPECT_FALSE(lone->isRunDisabled());

    // Out of a fight a run would be free with the manager's thew switch off. With no manager to
    // ask, the cost applies, and only freeRunning lifts it.
    lone->fighting = false;
    EXPECT_FALSE(lone->runCostsNoThew());
    lone->freeRunning = true;
    EXPECT_TRUE(lone->runCostsNoThew());
    Config::settings() = saved;
}

using QueueTest = NextActionFixture;

TEST_F(QueueTest, WalkIsRunAndThewDecideTheStoredKind)
{
    auto walk = record(NPCActionKind::Walk, ahead(3));
    // WalkIsRun turns a requested walk into a run when the thew is there. Five thew covers the
    // price of two; one thew does not, and the walk is stored as asked.
    player->WalkIsRun = 1;
    player->Thew = 5;
    ASSERT_TRUE(player->queueNextAction(walk));
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Run);
    EXPECT_EQ(walk->kind, NPCActionKind::Walk) << "the caller's record is never changed";

    player->Thew = 1;
    ASSERT_TRUE(player->queueNextAction(walk));
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Walk);
    // The player asked for a walk, so falling back to one is no failure and needs no notice.
    EXPECT_EQ(thewNotices(), 0);
}

// A run that can't be paid for is still queued, but as a walk. The notice is limited by time, so
// repeated clicks do not flood the screen.
TEST_F(QueueTest, AnExplicitRunWithoutThewShowsTheNoticeOnceIn3500Ms)
{
    player->Thew = 1;
    const std::uint64_t start = player->time();
    player->queueNextAction(record(NPCActionKind::Run, ahead(3)));
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Walk);
    EXPECT_EQ(thewNotices(), 1);
    // At 3499 ms the notice is held back, and that silent attempt does not restart the interval:
    // one millisecond later, 3500 ms after the first notice, it shows again.
    player->setTime(start + 3499);
    player->queueNextAction(record(NPCActionKind::Run, ahead(3)));
    EXPECT_EQ(thewNotices(), 1);
    player->setTime(start + 3500);
    player->queueNextAction(record(NPCActionKind::Run, ahead(3)));
    EXPECT_EQ(thewNotices(), 2);
}

TEST_F(QueueTest, AWalkToAnUnwalkableTileIsRefusedAndKeepsThePreviousRecord)
{
    ASSERT_TRUE(player->queueNextAction(record(NPCActionKind::Walk, ahead(2))));
    // The tile lies off the map. The check has to come before the new record is stored, or a bad
    // click would wipe out the order already waiting.
    EXPECT_FALSE(player->queueNextAction(record(NPCActionKind::Walk, {-5, -5})));
    ASSERT_TRUE(player->nextAction);
    EXPECT_EQ(player->nextAction->tile, ahead(2));
}

// The stored targetCheck survives only when the magic in the chosen bottom slot has MoveKind 13
// and a nonzero SpecialKind, and the target can receive it. Otherwise the cast is still queued,
// just without the check.
TEST_F(QueueTest, ACastChecksItsTargetOnlyForASelfSpecialKindAndKeepsTheWalk)
{
    MagicManager& magics = *world.manager->magicManager();
    // Records name a magic by its bottom slot position, while the list uses its own index, so slot
    // 0 is converted before the magic is placed there.
    const std::int32_t slotIndex = magics.bottomSlotToIndex(0);
    auto heal = TestSupport::MagicListBuilder::definition("heal.ini");
    TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(slotIndex), heal);
    const auto ally = world.addNpc(ahead(2), NPCKind::Fighter);
    ally->Relation = NPCRelation::Friend;
    const auto bystander = world.addNpc(ahead(3));

    struct Case {
        const char* label;
        std::int32_t moveKind, specialKind, position;
        std::shared_ptr<NPC> target;
        bool check;
    };
    // The first two cases keep the check with SpecialKind 1 and 9. The others each spoil one
    // condition: the special kind, the move kind, the target's relation, and the slot, where -1
    // finds no magic to look at.
    for (const Case& c : {Case{"self special kind, ally", 13, 1, 0, ally, true},
                          Case{"self special kind 9", 13, 9, 0, ally, true},
                          Case{"not a special kind", 13, 0, 0, ally, false},
                          Case{"another move kind", 1, 1, 0, ally, false},
                          Case{"target cannot receive it", 13, 1, 0, bystander, false},
                          Case{"no bottom slot", 13, 1, -1, ally, false}}) {
        SCOPED_TRACE(c.label);
        // The magic definition is shared by the cases, so both fields are set anew on each pass.
        heal->levels[1].MoveKind = c.moveKind;
        heal->levels[1].SpecialKind = c.specialKind;
        // The walk from the previous case is still going; forcing Stand lets the next one start
        // cleanly.
        player->actionController->forceAction(NPCActionKind::Stand);
        ASSERT_TRUE(player->requestWalk(ahead(5)));
        player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
        auto cast = record(NPCActionKind::Magic, ahead(2));
        cast->magicIndex = c.position;
        cast->target = c.target;
        // The caller asks for the check in each case, so a false result in the stored record comes
        // from the queue dropping it.
        cast->targetCheck = true;
        ASSERT_TRUE(player->queueNextAction(cast));
        EXPECT_EQ(player->nextAction->targetCheck, c.check);
        EXPECT_TRUE(cast->targetCheck) << "the caller's record is never changed";
        EXPECT_TRUE(player->isWalking()) << "a cast does not stop the walk";
        EXPECT_EQ(player->pendingInteraction.mode, 0) << "the cancellable interaction is dropped";
    }
}

// The mode replaces the kind of a plain move: a run becomes a walk, a walk becomes a run, and
// Automatic stores a run marked as automatic. The last case carries an attack, and its run stays a
// run although the mode is Walk.
TEST_F(QueueTest, TouchMoveModeAppliesOnlyToPlainPointerMoves)
{
    struct Case {
        TouchMoveMode mode;
        std::int32_t kind, interaction;
        std::int32_t storedKind;
        bool automatic;
    };
    // Without this permission a stored walk could also come from running being disabled.
    player->CanRun = true;
    for (const Case c : {Case{TouchMoveMode::Walk, NPCActionKind::Run, 0, NPCActionKind::Walk, false},
                         Case{TouchMoveMode::Run, NPCActionKind::Walk, 0, NPCActionKind::Run, false},
                         Case{TouchMoveMode::Automatic, NPCActionKind::Walk, 0, NPCActionKind::Run, true},
                         Case{TouchMoveMode::Walk, NPCActionKind::Run, NextAction::kAttack, NPCActionKind::Run,
                              false}}) {
        Config::settings().touchMoveMode = c.mode;
        auto r = record(c.kind, ahead(2), c.interaction);
        ASSERT_TRUE(player->requestNextAction(r));
        EXPECT_EQ(player->nextAction->kind, c.storedKind) << static_cast<int>(c.mode);
        EXPECT_EQ(player->nextAction->automaticMove, c.automatic) << static_cast<int>(c.mode);
    }
}

using CancelTest = NextActionFixture;

// The first argument limits the cancel to cancellable interactions, the second also stops the
// movement. The walk here is marked cancellable but has no interaction, so there is nothing to
// cancel and it stays queued.
TEST_F(CancelTest, ACancellableCancelKeepsAPlainWalkAndAFullCancelDropsATalk)
{
    auto walk = record(NPCActionKind::Walk, ahead(2));
    walk->cancellable = true;
    player->queueNextAction(walk);
    player->cancelNextAction(true, true);
    EXPECT_TRUE(player->hasQueuedNextAction());

    const auto other = world.addNpc(ahead(4));
    auto talk = record(NPCActionKind::Walk, ahead(4), NextAction::kTalk);
    talk->target = other;
    player->queueNextAction(talk);
    // Setting the pending mode and the target by hand imitates a talk already under way. The full
    // cancel has to clear the queued record, the pending mode and the target together, or the
    // player would still talk on arrival.
    player->pendingInteraction.mode = NextAction::kTalk;
    player->targetRef = other;
    player->cancelNextAction(false, true);
    EXPECT_FALSE(player->hasQueuedNextAction());
    EXPECT_EQ(player->pendingInteraction.mode, 0);
    EXPECT_TRUE(player->targetRef.expired());
}

TEST_F(CancelTest, TheControlledCharactersQueueIsCancelledAlike)
{
    const auto servant = world.addNpc(ahead(3));
    for (std::size_t i : {ActionResourceIndex::Stand, ActionResourceIndex::Walk})
        servant->actionResources[i].image = nextActionSprite(8);
    player->controlled = servant;
    const auto other = world.addNpc(ahead(6));
    // Puts a command straight into the controlled character's queue, past the queueing rules, and
    // returns it so that a test can tell whether the very same record is still there.
    auto command = [&](std::int32_t mode, bool cancellable) {
        auto r = record(NPCActionKind::Walk, ahead(6), mode);
        r->target = other;
        r->cancellable = cancellable;
        player->controlledNextAction = r;
        return r;
    };

    // Mode 0 is a bare move. It stays although it is cancellable and the cancel is a full one.
    const auto plain = command(0, true);
    player->cancelNextAction(false, true);
    EXPECT_EQ(player->controlledNextAction, plain) << "a command without a target is never dropped here";

    const auto held = command(NextAction::kTalk, false);
    player->cancelNextAction(true, true);
    EXPECT_EQ(player->controlledNextAction, held) << "only cancellable commands go on a cancellable cancel";

    // The character needs to be moving so that the next two cancels can show the effect of the
    // stop-moving argument.
    servant->walkTo(neighborTile(ahead(3), 2));
    ASSERT_TRUE(servant->isWalking());
    command(NextAction::kTalk, true);
    player->cancelNextAction(true, false);
    EXPECT_EQ(player->controlledNextAction, nullptr);
    EXPECT_TRUE(servant->isWalking()) << "without stop-moving the character walks on";

    command(NextAction::kTalk, false);
    player->cancelNextAction(false, true);
    EXPECT_EQ(player->controlledNextAction, nullptr);
    EXPECT_FALSE(servant->isWalking());

    // The command's target is another character, so it is dropped because its performer is
    // leaving, not because its target is.
    command(NextAction::kAttack, false);
    player->releaseReferencesTo(*servant);
    EXPECT_EQ(player->controlledNextAction, nullptr) << "the character leaving the world drops its command";
}

TEST_F(QueueTest, ControllingACharacterKeepsTheRecordAsAsked)
{
    const auto servant = world.addNpc(ahead(3));
    player->controlled = servant;
    // The player may run and the touch mode asks for it, so a stored walk shows that neither is
    // applied while another character is controlled.
    player->CanRun = true;
    Config::settings().touchMoveMode = TouchMoveMode::Run;
    auto walk = record(NPCActionKind::Walk, ahead(5));
    walk->automaticMove = true;
    ASSERT_TRUE(player->requestNextAction(walk));
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Walk) << "no touch mode, and the character cannot run";
    EXPECT_FALSE(player->nextAction->automaticMove) << "automatic moves are the player's own";
    // The walkable-tile check still holds for a controlled character.
    EXPECT_FALSE(player->queueNextAction(record(NPCActionKind::Walk, {-5, -5})));
}

using PerformTest = NextActionFixture;

TEST_F(PerformTest, EachKindReachesItsRequest)
{
    struct Case {
        std::int32_t kind;
        std::string logged;
    };
    // The log shows the request reached and the x of the tile, 7 from {7, 9}. Attack and
    // SpecialAttack end in the same request.
    for (const Case& c : {Case{NPCActionKind::Attack, "attack 7"}, Case{NPCActionKind::SpecialAttack, "attack 7"},
                          Case{NPCActionKind::Magic, "cast 7"}, Case{NPCActionKind::Hurt, "hurt"},
                          Case{NPCActionKind::Death, "die"}, Case{NPCActionKind::Special, "special"}}) {
        // Clearing first means a size of one proves that the kind made exactly one request.
        player->log.clear();
        player->performNextAction(record(c.kind, {7, 9}));
        ASSERT_EQ(player->log.size(), 1u) << c.kind;
        EXPECT_EQ(player->log[0], c.logged);
    }
    player->CanFight = false;
    player->log.clear();
    player->performNextAction(record(NPCActionKind::Attack, {7, 9}));
    player->performNextAction(record(NPCActionKind::Magic, {7, 9}));
    EXPECT_TRUE(player->log.empty()) << "attack and cast need CanFight";
}

TEST_F(PerformTest, JumpSitAndAutomaticMovesReachTheirRequests)
{
    const auto other = world.addNpc(ahead(6));
    other->ScriptFile = "talk.lua";
    player->targetRef = other;
    // A jump drops the earlier target, so landing does not resume an interaction the player has
    // left.
    player->performNextAction(record(NPCActionKind::Jump, ahead(2)));
    EXPECT_TRUE(player->actionController->isCurrentKind(NPCActionKind::Jump));
    EXPECT_TRUE(player->targetRef.expired());

    // Both kinds lead to the same sitting request. The target is set again on each pass because
    // the pass before has cleared it.
    for (const std::int32_t kind : {NPCActionKind::Sit, NPCActionKind::Seated}) {
        player->actionController->forceAction(NPCActionKind::Stand);
        player->targetRef = other;
        player->performNextAction(record(kind, kHome));
        EXPECT_TRUE(NPCActionKind::isSitKind(player->actionController->currentKind())) << kind;
        EXPECT_TRUE(player->targetRef.expired());
    }

    player->actionController->forceAction(NPCActionKind::Stand);
    // An automatic move still carries its interaction: mode and target become the pending ones,
    // and the path is marked automatic.
    auto automatic = record(NPCActionKind::Walk, ahead(6), NextAction::kTalk);
    automatic->target = other;
    automatic->automaticMove = true;
    automatic->cancellable = true;
    player->performNextAction(automatic);
    EXPECT_EQ(player->pendingInteraction.mode, NextAction::kTalk);
    EXPECT_EQ(player->targetRef.lock(), other);
    EXPECT_TRUE(player->automaticMove);
    EXPECT_FALSE(player->path.empty());
}

TEST_F(PerformTest, AWalkOrRunCarriesItsInteractionIntoThePendingOne)
{
    const auto other = world.addNpc(ahead(6));
    other->ScriptFileRight = "right.lua";
    // With a radius of 1 and the target six tiles away the player has to walk first, so the
    // interaction stays pending instead of starting at once.
    other->DialogRadius = 1;
    for (const std::int32_t kind : {NPCActionKind::Walk, NPCActionKind::Run}) {
        auto r = record(kind, ahead(6), NextAction::kTalk);
        r->target = other;
        r->rightButton = true;
        r->cancellable = true;
        player->performNextAction(r);
        EXPECT_EQ(player->pendingInteraction.mode, NextAction::kTalk);
        EXPECT_TRUE(player->pendingInteraction.rightButton);
        EXPECT_TRUE(player->pendingInteraction.cancellable);
        // The pending interaction remembers whether it was reached by running, so the flag follows
        // the kind on both passes.
        EXPECT_EQ(player->pendingInteraction.run, kind == NPCActionKind::Run);
        EXPECT_EQ(player->targetRef.lock(), other);
        EXPECT_FALSE(player->path.empty());
    }
}

// The target is alive when the record is made and dead when it is performed. The check therefore
// has to be made at performing time, and it gives the player a notice instead of a cast.
TEST_F(PerformTest, ACastWhoseCheckedTargetDiedCastsNothing)
{
    const auto ally = world.addNpc(ahead(2));
    auto cast = record(NPCActionKind::Magic, {7, 9});
    cast->target = ally;
    cast->targetCheck = true;
    ally->Life = 0;
    ally->actionController->forceAction(NPCActionKind::Death);
    player->performNextAction(cast);
    EXPECT_TRUE(player->log.empty());
    ASSERT_FALSE(game->notices.empty());
    EXPECT_EQ(game->notices.back(), "施法目标已失效");
}

using HandOverTest = NextActionFixture;

TEST_F(HandOverTest, OnlyWalksAndAllowedRunsAreHandedOver)
{
    // An attack is no move, so the walk leaves it in the queue for the normal path.
    player->queueNextAction(record(NPCActionKind::Attack, ahead(2)));
    EXPECT_FALSE(player->handOverQueuedMove(false, false));
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Attack);

    auto run = std::make_shared<NextAction>(*record(NPCActionKind::Run, ahead(2)));
    // Assigned directly because queueNextAction stores its own copy. The test needs the same
    // object in the queue so that the later flag change reaches it.
    player->nextAction = run;
    player->CanRun = false;
    EXPECT_FALSE(player->handOverQueuedMove(false, false));
    EXPECT_EQ(player->nextAction, run) << "a disabled run stays queued";
    // The automatic flag lets the run through with CanRun still false, and a successful hand-over
    // empties the queue.
    run->automaticMove = true;
    EXPECT_TRUE(player->handOverQueuedMove(false, false));
    EXPECT_FALSE(player->hasQueuedNextAction());
}

TEST_F(HandOverTest, AtThePathEndWithNothingStartedThePlayerStopsInPlace)
{
    // The walk's last step is reserved; the queued walk may not re-plan yet.
    ASSERT_TRUE(player->requestWalk(ahead(1)));
    // Starting a walk reserves the tile being stepped onto, counted as 1 here. The reservation has
    // to be given back when the walk is dropped.
    ASSERT_EQ(world.stepping(ahead(1)), 1);
    player->setOffset({3.0f, 2.0f}, false);
    player->nextAction = record(NPCActionKind::Walk, kHome);
    // A failure stamped with the current time makes the re-plan refuse at once, so the hand-over
    // at the path end can't start anything.
    player->lastPathFailureTime = player->time();
    // With no move to follow, the player must not be left halfway: the path is emptied, the offset
    // returns to zero and the reserved tile is released. A reservation left behind would keep the
    // tile occupied by nobody.
    EXPECT_FALSE(player->handOverQueuedMove(true, false));
    EXPECT_TRUE(player->path.empty());
    EXPECT_EQ(player->offset().x, 0.0f);
    EXPECT_EQ(player->offset().y, 0.0f);
    EXPECT_EQ(world.stepping(ahead(1)), 0) << "no reserved tile";
}

}  // namespace PlayerNextActionTest
