// The player's frame, each step alone: the cheat, cooldowns, the waiting
// death script, shield, poison, the status clocks that drive the action,
// knock-back and forced move, and the next-action step.
#include "CheatSwitches.h"
#include "PlayerFixture.h"

#include "MagicListBuilder.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "resources/profile/GameProfile.h"

namespace PlayerCoreTest {
namespace {

namespace Act = NPCActionKind;

using PlayerUpdateTest = PlayerFixture;

TEST_F(PlayerUpdateTest, TheCheatClearsStatusesAndLocksAndCooldownsFall)
{
    // The slot is a reference into the magic manager's own list, so the fall of its cooldown can
    // be read after each frame: 100 - 30 = 70, then 70 - 30 = 40.
    MagicSlot& slot = TestSupport::MagicListBuilder(*world.manager->magicManager()).active(36, "quick.ini");
    slot.cooldownMs = 100;
    enterAction(Act::Stand);
    // A lambda because the states are set up twice: before the frame without the cheat, and again
    // after the switch, which has just cleared them.
    const auto holdEverything = [this] {
        player->frozen = true;
        player->frozenRemaining = 5000;
        player->poisoned = true;
        player->poisonRemaining = 5000;
        player->petrified = true;
        player->petrifiedRemaining = 5000;
        player->immobilized = true;
        player->immobilizedRemaining = 5000;
        player->disableMoveRemaining = 900;
        player->disableSkillRemaining = 900;
    };
    holdEverything();

    frame(30);
    EXPECT_EQ(slot.cooldownMs, 70u);
    EXPECT_TRUE(player->petrified) << "no cheat, no release";

    // Switching the cheat on ends the states itself; the frame must end
    // the ones that arise while it holds.
    TestSupport::setCheats(*world.manager, true);
    holdEverything();
    frame(30);
    EXPECT_EQ(slot.cooldownMs, 40u);
    EXPECT_FALSE(player->frozen || player->poisoned || player->petrified || player->immobilized);
    EXPECT_EQ(player->disableMoveRemaining, 0u);
    EXPECT_EQ(player->disableSkillRemaining, 0u);
    // One entry covers both frames. The first, held by the statuses, gave the action no time; the
    // second gave it the full 30 ms, so the statuses ended before the action was advanced.
    EXPECT_EQ(player->ticks, (std::vector<std::uint64_t>{30})) << "the freed action runs on";
}

TEST_F(PlayerUpdateTest, AWaitingDeathScriptHoldsEverythingButTheCooldowns)
{
    MagicSlot& slot = TestSupport::MagicListBuilder(*world.manager->magicManager()).active(36, "quick.ini");
    slot.cooldownMs = 100;
    enterAction(Act::Stand);
    player->poisoned = true;
    player->poisonRemaining = 5000;
    // Two bits go in and one must come out. The check after the frame compares the whole word, so
    // a leftover 0x4 or a lost pending bit would both fail.
    player->flags = NPCFlags::DeathScriptPending | 0x4u;

    frame(40);
    EXPECT_EQ(player->flags, NPCFlags::DeathScriptPending) << "the bit is put back, the event bit consumed";
    EXPECT_EQ(player->poisonRemaining, 5000u);
    EXPECT_TRUE(player->ticks.empty());
    EXPECT_TRUE(player->log.empty());
    EXPECT_EQ(slot.cooldownMs, 60u);

    // The same frame with the finished bit in place of the pending one: the action runs again. Its
    // single entry of 40 also confirms that the waiting frame before it added none.
    player->flags = NPCFlags::DeathFinished | 0x4u;
    frame(40);
    EXPECT_EQ(player->flags, NPCFlags::DeathFinished) << "a finished death is state, not an event";
    EXPECT_EQ(player->ticks, (std::vector<std::uint64_t>{40}));
}

// Sets up a level 1 shield that is halfway between its two ends: 300 points still to absorb, and
// 1000 ms to run from the player's present time. The tests below let it end by time or by use, and
// tell the two apart by the experience paid.
class PlayerShieldTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        // Experience has to be due at the end of the effect, or the expiry test would have no
        // payment to count.
        global().supportMagicExperienceMode = SupportMagicExperienceMode::OnEffectEnd;
        player->Level = 40;
        auto shield = TestSupport::MagicListBuilder::definition("shield.ini", "Shield", {1000, 1000});
        // The kinds are written into every level of the definition, so the effect finds them
        // whichever level it reads.
        for (MagicLevelData& level : shield->levels) {
            level.MoveKind = 13;
            level.SpecialKind = 11;
        }
        slot = &TestSupport::MagicListBuilder(*world.manager->magicManager()).active(6, shield, 1);
        effect = std::make_shared<Effect>();
        effect->Level = 1;
        effect->setMagic(shield, nullptr);
        // The player's link can expire, so it does not own the effect. The fixture's shared
        // pointer keeps the effect alive; an expired link in the tests therefore means that the
        // player let go of it, and Vanishing can still be read afterwards.
        player->shieldEffect = effect;
        player->shieldCount = 300;
        player->shieldDuration = 1000;
        player->shieldStartTime = player->time();
        enterAction(Act::Stand);
    }

    // Points into the magic manager's list and owns nothing; it is used to read the experience of
    // the shield's magic.
    MagicSlot* slot = nullptr;
    std::shared_ptr<Effect> effect;
};

TEST_F(PlayerShieldTest, ExpiresAfterItsTimeUnderAHeldClockAndPaysOnce)
{
    // The hold of 100000 ms outlasts the twelve frames here, so the action stays held throughout.
    // The shield's time must pass all the same.
    player->immobilized = true;
    player->immobilizedRemaining = 100000;
    // Ten frames of 100 ms reach exactly 1000 ms, and the shield still stands at its full
    // duration. The eleventh frame goes past it and ends the shield.
    for (int i = 0; i < 10; ++i)
        frame(100);
    EXPECT_EQ(player->shieldCount, 300);
    EXPECT_FALSE(effect->Vanishing);

    frame(100);
    EXPECT_EQ(player->shieldCount, 0);
    EXPECT_TRUE(effect->Vanishing);
    EXPECT_TRUE(player->shieldEffect.expired());
    EXPECT_EQ(slot->Exp, 61);
    // A further frame finds no shield to end, so the experience stays at 61 instead of being paid
    // again.
    frame(100);
    EXPECT_EQ(slot->Exp, 61);
}

TEST_F(PlayerShieldTest, AUsedUpShieldVanishesOnceWithoutExperience)
{
    // With no points left, the shield ends after 40 ms of its 1000, so it is the empty count and
    // not the clock that ends it.
    player->shieldCount = 0;
    frame(40);
    EXPECT_TRUE(effect->Vanishing);
    EXPECT_TRUE(player->shieldEffect.expired());
    EXPECT_EQ(slot->Exp, 0);
    EXPECT_EQ(player->ticks, (std::vector<std::uint64_t>{40})) << "the frame goes on";
}

// Starts each test poisoned with an empty tick accumulator, so the first loss of life depends on
// nothing but the frames the test runs. The 10000 ms of poison outlast them, and 1000 life is far
// more than a tick takes.
class PlayerPoisonTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        setMaxima(1000, 100, 100);
        player->Life = 1000;
        player->poisoned = true;
        player->poisonRemaining = 10000;
        player->poisonTickAccumulator = 0;
        player->IsPoisionVisualEffect = false;
        enterAction(Act::Stand);
    }
};

TEST_F(PlayerPoisonTest, CostsTenEveryQuarterSecondOrThreeAndFiveUnderTheLevelProfile)
{
    struct Case {
        std::int32_t profile;
        std::int32_t level;
        std::int32_t loss;
    };
    // Levels 15 and 16 stand on either side of the step from 3 to 5. The shared profile takes 10
    // even at level 1.
    const Case cases[] = {{DamageProfile::Shared, 1, 10}, {DamageProfile::Lorun, 15, 3}, {DamageProfile::Lorun, 16, 5}};
    for (const Case& c : cases) {
        // SetUp just rewrites fields of the existing player, so it serves as a reset between
        // cases. Without it, the 10 ms left in the accumulator would carry into the next case.
        SetUp();
        global().damageProfile = c.profile;
        player->Level = c.level;
        player->lifeChanges.clear();
        // 200 ms is short of the 250 ms interval, so nothing is lost yet. With 60 more the total
        // is 260: one tick falls due, and the 10 ms beyond it are kept for the next.
        frame(200);
        EXPECT_TRUE(player->lifeChanges.empty());
        frame(60);
        EXPECT_EQ(player->lifeChanges, std::vector<std::int32_t>{-c.loss})
            << "profile " << c.profile << " level " << c.level;
        EXPECT_EQ(player->poisonTickAccumulator, 10u);
    }
}

TEST_F(PlayerPoisonTest, ALethalTickDiesAndEndsTheFrame)
{
    // 5 life is less than the 10 of a tick, and a frame of exactly 250 ms is already enough for
    // one.
    player->Life = 5;
    frame(250);
    // The lethal life change and the poison's own death call both ask; the
    // real death runs once (a second call finds the player dying or dead).
    EXPECT_GE(player->deaths, 1);
    EXPECT_FALSE(player->poisoned);
    // Both records stay empty: the frame stopped at the death, before the action and the
    // next-action step.
    EXPECT_TRUE(player->ticks.empty());
    EXPECT_TRUE(player->log.empty());
}

TEST_F(PlayerUpdateTest, StatusClocksHoldOrSlowTheAction)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        std::function<void(Player&)> set;
        std::vector<std::uint64_t> ticks;  // over three frames of 40 ms
    };
    // A hold takes its time out of the frame and leaves the rest to the action. Petrified for 70:
    // the first frame uses 40, the second 30, leaving 10, and the third runs in full. A move lock
    // of 80 uses up two frames. Freezing halves time instead: 60 gives 20 for the first frame,
    // then 20 frozen ms count 10 and the other 20 in full, making 30.
    const Case cases[] = {
        {"move lock while walking", Act::Walk, [](Player& p) { p.disableMoveRemaining = 80; }, {40}},
        {"move lock while standing", Act::Stand, [](Player& p) { p.disableMoveRemaining = 100; }, {40, 40, 40}},
        {"petrified", Act::Stand,
         [](Player& p) {
             p.petrified = true;
             p.petrifiedRemaining = 70;
         },
         {10, 40}},
        {"immobilized", Act::Stand,
         [](Player& p) {
             p.immobilized = true;
             p.immobilizedRemaining = 50;
         },
         {30, 40}},
        {"frozen", Act::Stand,
         [](Player& p) {
             p.frozen = true;
             p.frozenRemaining = 60;
         },
         {20, 30, 40}},
    };
    for (const Case& c : cases) {
        enterAction(c.kind);
        // Cleared after the new action is entered, so the comparison covers the three frames below
        // and no earlier case.
        player->ticks.clear();
        c.set(*player);
        for (int i = 0; i < 3; ++i)
            frame(40);
        EXPECT_EQ(player->ticks, c.ticks) << c.name;
    }
}

TEST_F(PlayerUpdateTest, AHeldFrameSetsTheClockBack)
{
    enterAction(Act::Stand);
    player->immobilized = true;
    // 1000 ms is well over the 40 of the frame, so the whole frame is held and the player's time
    // must show no net gain.
    player->immobilizedRemaining = 1000;
    const std::uint64_t before = player->time();
    frame(40);
    EXPECT_EQ(player->time(), before);
}

TEST_F(PlayerUpdateTest, KnockBackAndForcedMoveAdvanceOnlyOutsideTheirOwnActions)
{
    player->tileX = 10;
    player->tileY = 20;
    // The same knock-back is tried under a foreign action and under its own. In the second case
    // the frame's knock-back step has to leave it alone.
    for (const std::int32_t kind : {Act::Stand, Act::Bounce}) {
        enterAction(kind);
        player->setOffset({}, true);
        player->knockBack.bounceDistance = 10.0f;
        player->knockBack.bounceDirection = {1.0f, 0.0f};
        frame(40);
        // Any of three signs counts as progress: distance used up, an offset within the tile, or a
        // new tile. Checking one alone could miss a step that crossed a tile border.
        const bool advanced = player->knockBack.bounceDistance != 10.0f || player->offsetX != 0.0f
                              || player->tile() != TileCoord{10, 20};
        EXPECT_EQ(advanced, kind != Act::Bounce) << "kind " << kind;
        // Ends the knock-back and returns to the start tile, as the next case compares against
        // {10, 20} again.
        player->endBounce();
        player->moveToTile({10, 20}, true, false);
    }
    for (const std::int32_t kind : {Act::Stand, Act::MagicForcedMove}) {
        enterAction(kind);
        player->setOffset({}, true);
        player->forcedMove.forcedMoveActive = true;
        // The destination lies in the same column, ten rows on, which is why the check below looks
        // at offsetY.
        player->forcedMove.forcedMoveDestination = {10, 30};
        frame(40);
        const bool advanced = !player->forcedMove.forcedMoveActive || player->offsetY != 0.0f
                              || player->tile() != TileCoord{10, 20};
        EXPECT_EQ(advanced, kind != Act::MagicForcedMove) << "kind " << kind;
        player->endForcedMove();
        player->moveToTile({10, 20}, true, false);
    }
}

std::shared_ptr<NextAction> queued(std::int32_t kind)
{
    auto action = std::make_shared<NextAction>();
    action->kind = kind;
    return action;
}

TEST_F(PlayerUpdateTest, AnIdlePlayerPerformsItsQueuedActionOnce)
{
    enterAction(Act::Walk);
    // Queued once and never again in this test: the busy frame must leave it in place for the idle
    // part below.
    player->nextAction = queued(Act::Run);
    frame(40);
    EXPECT_EQ(player->log, (std::vector<std::string>{"control"})) << "busy: it waits";

    enterAction(Act::Stand);
    player->log.clear();
    frame(40);
    frame(40);
    // Two idle frames give one "perform 3", the number being the kind of Act::Run. The second
    // frame finds the queue empty.
    EXPECT_EQ(player->log, (std::vector<std::string>{"control", "perform 3", "control"}));
    EXPECT_EQ(player->nextAction, nullptr);
}

TEST_F(PlayerUpdateTest, AControlledCharacterTakesTheQueuedCommand)
{
    player->controlled = world.addNpc({12, 20});
    enterAction(Act::Stand);
    // The player is idle and a talk is pending, which would normally log "arrive" and "approach".
    // Here the first frame logs just "control".
    player->pendingInteraction.mode = NextAction::kTalk;
    frame(40);
    player->nextAction = queued(Act::Walk);
    frame(40);
    // The queued walk, kind 2, is passed on as a command in the second frame; a "perform" entry
    // would mean that the player had walked itself.
    EXPECT_EQ(player->log, (std::vector<std::string>{"control", "control", "command 2"}))
        << "no interaction of the player's own while it controls";
    EXPECT_EQ(player->nextAction, nullptr);
}

TEST_F(PlayerUpdateTest, APendingInteractionArrivesOrApproachesWhenTalkOrCancellable)
{
    struct Case {
        std::int32_t mode;
        bool cancellable;
        bool arrivalActs;
        std::vector<std::string> log;
    };
    // A talk is followed up even when not cancellable, an object only when it is. When the arrival
    // acts, as in the attack case, no approach follows. Without an interaction, the cancellable
    // flag alone starts nothing.
    const Case cases[] = {
        {NextAction::kTalk, false, false, {"control", "arrive", "approach"}},
        {NextAction::kUseObject, true, false, {"control", "arrive", "approach"}},
        {NextAction::kUseObject, false, false, {"control"}},
        {NextAction::kAttack, true, true, {"control", "arrive"}},
        {NextAction::kNoInteraction, true, false, {"control"}},
    };
    for (const Case& c : cases) {
        enterAction(Act::Stand);
        player->log.clear();
        player->pendingInteraction.mode = c.mode;
        player->pendingInteraction.cancellable = c.cancellable;
        player->arrivalActs = c.arrivalActs;
        frame(40);
        EXPECT_EQ(player->log, c.log) << "mode " << c.mode << " cancellable " << c.cancellable;
    }
}

}  // namespace
}  // namespace PlayerCoreTest
