// The run and jump permissions, queueing, the touch move mode, cancelling,
// performing a queued action and handing a queued move over to the walk.

#include "NextActionFixture.h"

namespace PlayerNextActionTest {

using QueuePermissionTest = NextActionFixture;

TEST_F(QueuePermissionTest, RunJumpAndFreeRunningFollowSwitchesSettingsAndCheats)
{
    struct Case {
        bool canRun, setting, feature;
        bool disabled;
    };
    for (const Case c : {Case{true, false, false, false}, Case{false, true, false, false},
                         Case{false, false, true, false}, Case{false, false, false, true}}) {
        player->CanRun = c.canRun;
        Config::settings().ignoreRunDisabled = c.setting;
        world.manager->global()->ignoreRunDisabled = c.feature;
        EXPECT_EQ(player->isRunDisabled(), c.disabled) << c.canRun << c.setting << c.feature;
    }
    player->CanJump = false;
    EXPECT_TRUE(player->isJumpDisabled());
    Config::settings().ignoreJumpDisabled = true;
    EXPECT_FALSE(player->isJumpDisabled());

    struct Free {
        bool equipment, cheat, useThew, fighting;
        bool free;
    };
    for (const Free c : {Free{true, false, true, true, true}, Free{false, true, true, true, true},
                         Free{false, false, true, false, false}, Free{false, false, false, false, true},
                         Free{false, false, false, true, false}}) {
        player->freeRunning = c.equipment;
        world.manager->setCheatInvincible(c.cheat);
        world.manager->global()->useThewWhenNormalRun = c.useThew;
        player->fighting = c.fighting;
        EXPECT_EQ(player->runCostsNoThew(), c.free) << c.equipment << c.cheat << c.useThew << c.fighting;
    }
}

using QueueTest = NextActionFixture;

TEST_F(QueueTest, WalkIsRunAndThewDecideTheStoredKind)
{
    auto walk = record(NPCActionKind::Walk, ahead(3));
    player->WalkIsRun = 1;
    player->Thew = 5;
    ASSERT_TRUE(player->queueNextAction(walk));
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Run);
    EXPECT_EQ(walk->kind, NPCActionKind::Walk) << "the caller's record is never changed";

    player->Thew = 1;
    ASSERT_TRUE(player->queueNextAction(walk));
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Walk);
    EXPECT_EQ(thewNotices(), 0);
}

TEST_F(QueueTest, AnExplicitRunWithoutThewShowsTheNoticeOnceIn3500Ms)
{
    player->Thew = 1;
    const std::uint64_t start = player->time();
    player->queueNextAction(record(NPCActionKind::Run, ahead(3)));
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Walk);
    EXPECT_EQ(thewNotices(), 1);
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
    EXPECT_FALSE(player->queueNextAction(record(NPCActionKind::Walk, {-5, -5})));
    ASSERT_TRUE(player->nextAction);
    EXPECT_EQ(player->nextAction->tile, ahead(2));
}

TEST_F(QueueTest, TouchMoveModeAppliesOnlyToPlainPointerMoves)
{
    struct Case {
        TouchMoveMode mode;
        std::int32_t kind, interaction;
        std::int32_t storedKind;
        bool automatic;
    };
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
    player->pendingInteraction.mode = NextAction::kTalk;
    player->targetRef = other;
    player->cancelNextAction(false, true);
    EXPECT_FALSE(player->hasQueuedNextAction());
    EXPECT_EQ(player->pendingInteraction.mode, 0);
    EXPECT_TRUE(player->targetRef.expired());
}

using PerformTest = NextActionFixture;

TEST_F(PerformTest, EachKindReachesItsRequest)
{
    struct Case {
        std::int32_t kind;
        std::string logged;
    };
    for (const Case& c : {Case{NPCActionKind::Attack, "attack 7"}, Case{NPCActionKind::SpecialAttack, "attack 7"},
                          Case{NPCActionKind::Magic, "cast 7"}, Case{NPCActionKind::Hurt, "hurt"},
                          Case{NPCActionKind::Death, "die"}, Case{NPCActionKind::Special, "special"}}) {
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

TEST_F(PerformTest, AWalkOrRunCarriesItsInteractionIntoThePendingOne)
{
    const auto other = world.addNpc(ahead(6));
    other->ScriptFileRight = "right.lua";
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
        EXPECT_EQ(player->pendingInteraction.run, kind == NPCActionKind::Run);
        EXPECT_EQ(player->targetRef.lock(), other);
        EXPECT_FALSE(player->path.empty());
    }
}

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
    player->queueNextAction(record(NPCActionKind::Attack, ahead(2)));
    EXPECT_FALSE(player->handOverQueuedMove(false, false));
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Attack);

    auto run = std::make_shared<NextAction>(*record(NPCActionKind::Run, ahead(2)));
    player->nextAction = run;
    player->CanRun = false;
    EXPECT_FALSE(player->handOverQueuedMove(false, false));
    EXPECT_EQ(player->nextAction, run) << "a disabled run stays queued";
    run->automaticMove = true;
    EXPECT_TRUE(player->handOverQueuedMove(false, false));
    EXPECT_FALSE(player->hasQueuedNextAction());
}

TEST_F(HandOverTest, AtThePathEndWithNothingStartedThePlayerStopsInPlace)
{
    // A walk to the tile under the player finds no path.
    player->path.assign(1, ahead(1));
    player->setOffset({3.0f, 2.0f}, false);
    player->nextAction = record(NPCActionKind::Walk, kHome);
    player->lastPathFailureTime = player->time();
    EXPECT_FALSE(player->handOverQueuedMove(true, false));
    EXPECT_TRUE(player->path.empty());
    EXPECT_EQ(player->offset().x, 0.0f);
    EXPECT_EQ(player->offset().y, 0.0f);
}

}  // namespace PlayerNextActionTest
