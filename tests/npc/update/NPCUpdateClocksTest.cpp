// The character's frame, first half: poison ticks, the status clocks that
// drive the actions, the shield's time, the early ends of the frame and
// the overlay special action.
#include "CheatSwitches.h"
#include "UpdateFixture.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "MagicListBuilder.h"
#include "npc/core/NPCKinds.h"
#include "resources/profile/GameProfile.h"
#include "world/state/VariableList.h"

#include <string>
#include <vector>

namespace NpcUpdateTest {
namespace {

namespace Act = NPCActionKind;

// Runs one character through single frames of a chosen length and reads what `UpdateNpc` recorded
// on the way: `lifeChanges` for poison ticks, `ticks` for the milliseconds given to the action
// step, `deaths` for dying. An empty `ticks` therefore means that the frame held the action or
// ended before reaching it. The character's own clock starts at 10000, and comparing it with the
// frame's length shows how much time a status kept back. The rectangle and the life bar come late
// in the frame, so tests give them marker values to see whether a frame got that far.
class PoisonTest : public UpdateFixture {
protected:
    std::shared_ptr<UpdateNpc> poisoned(std::uint64_t remaining)
    {
        auto npc = addNpc({10, 20});
        npc->poisoned = true;
        npc->poisonRemaining = remaining;
        npc->IsPoisionVisualEffect = false;
        return npc;
    }
};

TEST_F(PoisonTest, TicksWhenTheAccumulatorPassesAQuarterSecond)
{
    auto npc = poisoned(5000);
    std::vector<int> tickFrames;
    for (int i = 1; i <= 10; ++i) {
        const std::size_t before = npc->lifeChanges.size();
        frame(*npc, 100);
        // At most one tick may fall into a frame, even when time is carried over.
        ASSERT_LE(npc->lifeChanges.size(), before + 1) << "two ticks in frame " << i;
        if (npc->lifeChanges.size() > before)
            tickFrames.push_back(i);
    }
    // 100, 200, 300 ticks in frame 3 and keeps 50; 150, 250 ticks in frame 5 and keeps 0; then the
    // pattern repeats for 8 and 10. Reaching exactly 250 is enough.
    EXPECT_EQ(tickFrames, (std::vector<int>{3, 5, 8, 10}));
    EXPECT_EQ(npc->lifeChanges, (std::vector<std::int32_t>{-10, -10, -10, -10}));
    EXPECT_EQ(npc->Life, 960);
}

TEST_F(PoisonTest, ALongFrameTicksOnce)
{
    auto npc = poisoned(5000);
    frame(*npc, 1000);
    EXPECT_EQ(npc->lifeChanges.size(), 1u);
    // The tick takes 250 off the 1000 and keeps the rest, which is why the short frame that
    // follows ticks again at 760.
    EXPECT_EQ(npc->poisonTickAccumulator, 750u);
    frame(*npc, 10);
    EXPECT_EQ(npc->lifeChanges.size(), 2u);
}

TEST_F(PoisonTest, EndsWithoutATickWhenItsTimeRunsOutBelowATick)
{
    auto npc = poisoned(100);
    // 149 + 100 is 249, one short of a tick, while the remaining 100 ms are used up in the same
    // frame.
    npc->poisonTickAccumulator = 149;
    frame(*npc, 100);
    EXPECT_TRUE(npc->lifeChanges.empty());
    EXPECT_FALSE(npc->poisoned);
    EXPECT_TRUE(npc->IsPoisionVisualEffect);

    // Less time left than the frame: it ends at once, no tick either.
    auto short1 = poisoned(50);
    // Even the 50 ms left would bring 240 to 290 and pay a tick, so this shows that the end is
    // handled before the tick.
    short1->poisonTickAccumulator = 240;
    frame(*short1, 100);
    EXPECT_TRUE(short1->lifeChanges.empty());
    EXPECT_FALSE(short1->poisoned);
}

TEST_F(PoisonTest, TheTickFollowsTheDamageProfileAndLevel)
{
    struct Case {
        std::int32_t profile;
        std::int32_t level;
        std::int32_t tick;
    };
    // The Lorun profile changes its tick between levels 15 and 16; the other profiles listed take
    // 10 at the levels tried.
    const Case cases[] = {
        {DamageProfile::Lorun, 15, -3}, {DamageProfile::Lorun, 16, -5}, {DamageProfile::Shared, 15, -10},
        {DamageProfile::Vesk2, 40, -10}, {DamageProfile::Tolm, 1, -10},
    };
    for (const Case& c : cases) {
        global().damageProfile = c.profile;
        auto npc = poisoned(5000);
        npc->Level = c.level;
        // 200 + 50 reaches 250, so each case sees exactly one tick in its single frame.
        npc->poisonTickAccumulator = 200;
        frame(*npc, 50);
        EXPECT_EQ(npc->lifeChanges, std::vector<std::int32_t>{c.tick}) << c.profile << " " << c.level;
    }
}

TEST_F(PoisonTest, ALethalTickEndsTheFrame)
{
    auto npc = poisoned(5000);
    npc->Life = 10;
    // A marker that does not match the life, so a frame that got as far as the life bar would
    // overwrite it.
    npc->lifeRatio = 0.5f;
    npc->poisonTickAccumulator = 240;
    frame(*npc, 100);
    EXPECT_EQ(npc->deaths, 1);
    EXPECT_FALSE(npc->poisoned);
    EXPECT_TRUE(npc->ticks.empty());        // no action step
    EXPECT_FLOAT_EQ(npc->lifeRatio, 0.5f);  // no life bar
}

TEST_F(PoisonTest, ADyingCharacterKeepsItsPoisonUntouched)
{
    auto npc = poisoned(5000);
    enterAction(*npc, Act::Death);
    // 500 ms would be plenty for a tick, so an untouched time and life show that the poison step
    // was skipped.
    frame(*npc, 500);
    EXPECT_TRUE(npc->poisoned);
    EXPECT_EQ(npc->poisonRemaining, 5000u);
    EXPECT_TRUE(npc->lifeChanges.empty());
}

// ---- Status clocks ----

class StatusClockTest : public UpdateFixture {
protected:
    std::shared_ptr<UpdateNpc> npc = addNpc({10, 20});
};

TEST_F(StatusClockTest, FrozenRunsTheClockAndTheActionsAtHalfSpeed)
{
    npc->frozen = true;
    npc->frozenRemaining = 1000;
    frame(*npc, 100);
    // The character's clock gets 50 of the 100 ms, while the freezing itself counts down by the
    // full 100.
    EXPECT_EQ(npc->time(), 10050u);
    EXPECT_EQ(npc->ticks, std::vector<std::uint64_t>{50});
    EXPECT_EQ(npc->frozenRemaining, 900u);

    // The last 60 ms: half of them held, the rest of the frame runs.
    npc->frozenRemaining = 60;
    npc->IsFronzenVisualEffect = false;
    frame(*npc, 100);
    // The last 60 ms at half speed give 30, and the 40 after them run in full, which makes 70.
    EXPECT_EQ(npc->time(), 10050u + 70u);
    EXPECT_EQ(npc->ticks.back(), 70u);
    EXPECT_FALSE(npc->frozen);
    EXPECT_TRUE(npc->IsFronzenVisualEffect);
}

TEST_F(StatusClockTest, PetrifiedAndImmobilizedStopTheClockAndTheActions)
{
    for (const bool petrify : {true, false}) {
        auto stopped = addNpc({12, 20});
        (petrify ? stopped->petrified : stopped->immobilized) = true;
        (petrify ? stopped->petrifiedRemaining : stopped->immobilizedRemaining) = 1000;
        stopped->fightingTimeLeft = 5000;
        frame(*stopped, 100);
        frame(*stopped, 100);
        // The status counts the frames' time, not the character's: its remaining time falls by 200
        // while the clock stays at 10000.
        EXPECT_EQ(stopped->time(), 10000u) << petrify;
        EXPECT_TRUE(stopped->ticks.empty()) << petrify;
        EXPECT_EQ(petrify ? stopped->petrifiedRemaining : stopped->immobilizedRemaining, 800u);
    }
}

TEST_F(StatusClockTest, PetrificationEndingMidFramePassesTheRestOn)
{
    npc->petrified = true;
    npc->petrifiedRemaining = 30;
    npc->IsPetrifiedVisualEffect = false;
    frame(*npc, 100);
    // The first 30 ms are held completely, not halved as in freezing, and the other 70 reach both
    // the clock and the action.
    EXPECT_EQ(npc->time(), 10070u);
    EXPECT_EQ(npc->ticks, std::vector<std::uint64_t>{70});
    EXPECT_FALSE(npc->petrified);
    EXPECT_TRUE(npc->IsPetrifiedVisualEffect);
}

TEST_F(StatusClockTest, PetrificationEndsFreezingAndImmobilization)
{
    npc->petrified = npc->frozen = npc->immobilized = true;
    npc->petrifiedRemaining = npc->frozenRemaining = npc->immobilizedRemaining = 1000;
    npc->IsFronzenVisualEffect = npc->IsImmobilizedVisualEffect = false;
    frame(*npc, 100);
    EXPECT_TRUE(npc->petrified);
    // Both had 1000 ms left, so they were ended by the petrification and did not run out.
    EXPECT_FALSE(npc->frozen || npc->immobilized);
    EXPECT_TRUE(npc->IsFronzenVisualEffect && npc->IsImmobilizedVisualEffect);
}

TEST_F(StatusClockTest, TheMoveLockHoldsOnlyAMovingCharacter)
{
    enterAction(*npc, Act::Walk);
    // The lock reaches 0 in this frame and still holds all of it; no rest is passed on as when
    // petrification ends.
    npc->disableMoveRemaining = 100;  // runs out in this very frame
    frame(*npc, 100);
    EXPECT_EQ(npc->time(), 10000u);
    EXPECT_TRUE(npc->ticks.empty());
    EXPECT_EQ(npc->disableMoveRemaining, 0u);

    auto standing = addNpc({12, 20});
    standing->disableMoveRemaining = 500;
    frame(*standing, 100);
    // The same lock leaves a standing character its full step, so the action kind decides and not
    // the lock alone.
    EXPECT_EQ(standing->ticks, std::vector<std::uint64_t>{100});
}

TEST_F(StatusClockTest, ADyingCharacterKeepsItsStoppingStatesButLosesFrozen)
{
    enterAction(*npc, Act::Death);
    npc->petrified = npc->immobilized = npc->frozen = true;
    npc->petrifiedRemaining = npc->immobilizedRemaining = npc->frozenRemaining = 1000;
    frame(*npc, 100);
    EXPECT_TRUE(npc->petrified && npc->immobilized);
    EXPECT_EQ(npc->petrifiedRemaining, 1000u);
    EXPECT_EQ(npc->immobilizedRemaining, 1000u);
    EXPECT_FALSE(npc->frozen);
    // The full 100 shows two things: the stopping states do not hold a dying character, and
    // freezing is gone before it could halve the step.
    EXPECT_EQ(npc->ticks, std::vector<std::uint64_t>{100});
}

TEST_F(StatusClockTest, TheInvincibilityCheatFreesThePlayersSide)
{
    TestSupport::setCheats(*world.manager, true);
    for (const std::int32_t kind : {NPCKind::Partner, NPCKind::Fighter}) {
        auto character = addNpc({12, 20}, kind);
        character->poisoned = character->petrified = true;
        character->poisonRemaining = character->petrifiedRemaining = 1000;
        character->disableMoveRemaining = character->disableSkillRemaining = 1000;
        frame(*character, 100);
        // The partner counts as the player's side and is freed; the fighter keeps its states, and
        // its skill lock just counts down from 1000 to 900.
        const bool freed = kind == NPCKind::Partner;
        EXPECT_EQ(character->poisoned, !freed) << kind;
        EXPECT_EQ(character->petrified, !freed) << kind;
        EXPECT_EQ(character->disableSkillRemaining, freed ? 0u : 900u) << kind;
    }
}

// ---- Shield ----

class ShieldTest : public UpdateFixture {
protected:
    void SetUp() override
    {
        // In this mode the experience for the shield is due when its effect ends, which is the
        // moment these tests watch.
        global().supportMagicExperienceMode = SupportMagicExperienceMode::OnEffectEnd;
        player->Level = 40;
        heal = TestSupport::MagicListBuilder::definition("shield.ini", "Shield", {1000, 1000});
        // Set on every level, so the choice of level does not change what kind of magic this is.
        for (MagicLevelData& level : heal->levels) {
            level.MoveKind = 13;
            level.SpecialKind = 11;
        }
        // The slot belongs to the magic manager's list; this is only a pointer for reading its
        // experience.
        slot = &TestSupport::MagicListBuilder(*world.manager->magicManager()).active(6, heal, 1);
        effect = std::make_shared<Effect>();
        effect->Level = 1;
        effect->setMagic(heal, nullptr);
        // The character's link does not keep the effect alive; the fixture's `effect` does.
        npc->shieldEffect = effect;
        npc->shieldCount = 300;
        npc->shieldDuration = 5000;
        npc->shieldStartTime = npc->time();
    }

    std::shared_ptr<Magic> heal;
    MagicSlot* slot = nullptr;
    std::shared_ptr<Effect> effect;
    std::shared_ptr<UpdateNpc> npc = addNpc({10, 20});
};

TEST_F(ShieldTest, LastsItsTimeUnderAHeldClockAndPaysOnce)
{
    // Petrified the whole time: the clock stands still while the shield's
    // start moves on with the frames.
    npc->petrified = true;
    // Far longer than the 51 frames that matter, so the petrification cannot end first and let the
    // clock run.
    npc->petrifiedRemaining = 100000;
    for (int i = 0; i < 50; ++i)
        frame(*npc, 100);
    // 50 frames make exactly 5000 ms, the shield's full duration, and it still stands. It goes in
    // the next frame, once the time is exceeded.
    EXPECT_EQ(npc->shieldCount, 300);
    EXPECT_FALSE(effect->Vanishing);
    EXPECT_EQ(slot->Exp, 0);

    frame(*npc, 100);
    EXPECT_EQ(npc->shieldCount, 0);
    EXPECT_TRUE(effect->Vanishing);
    EXPECT_TRUE(npc->shieldEffect.expired());
    EXPECT_EQ(slot->Exp, 61);
    frame(*npc, 100);
    // The link to the effect is already cut, so another frame must not pay a second time.
    EXPECT_EQ(slot->Exp, 61);
}

TEST_F(ShieldTest, AUsedUpShieldGoesWithoutExperience)
{
    // A shield with nothing left goes in the next frame, long before its 5000 ms are over.
    npc->shieldCount = 0;
    frame(*npc, 100);
    EXPECT_TRUE(effect->Vanishing);
    EXPECT_TRUE(npc->shieldEffect.expired());
    EXPECT_EQ(slot->Exp, 0);
}

// ---- Early ends ----

class EarlyEndTest : public UpdateFixture {
protected:
    // Marks the steps at the end of a frame: a rectangle and a life bar
    // that a full frame would change.
    void markLateSteps()
    {
        npc->x = 7;
        npc->y = 7;
        // Half the life with a full bar: a frame that reaches the life bar has to lower the ratio.
        npc->Life = 500;
        npc->lifeRatio = 1.0f;
    }
    void expectLateStepsSkipped()
    {
        EXPECT_EQ(npc->x, 7);
        EXPECT_EQ(npc->y, 7);
        EXPECT_FLOAT_EQ(npc->lifeRatio, 1.0f);
    }

    std::shared_ptr<UpdateNpc> npc = addNpc({10, 20});
};

TEST_F(EarlyEndTest, AFullFrameRunsTheLateSteps)
{
    // The counterpart for the tests below: it proves that the markers do change in a full frame,
    // without which unchanged markers would mean nothing.
    markLateSteps();
    frame(*npc, 100);
    EXPECT_NE(npc->x, 7);
    EXPECT_LT(npc->lifeRatio, 1.0f);
}

TEST_F(EarlyEndTest, AnAbsentCharacterOnlyHoldsItsOverlayOrRunsItsSpecialAction)
{
    // Nothing has given the variable a value yet, so it cannot match the 1 and the character
    // counts as absent.
    npc->VisibleVariableName = "shown";
    npc->VisibleVariableValue = 1;
    markLateSteps();
    frame(*npc, 100);
    EXPECT_FALSE(npc->isPresent);
    EXPECT_TRUE(npc->ticks.empty());
    expectLateStepsSkipped();

    npc->overlayActive = true;
    npc->actionStartTime = 500;
    frame(*npc, 100);
    // The action's start moves on by the frame's 100 ms, so the action does not age while the
    // overlay plays.
    EXPECT_EQ(npc->actionStartTime, 600u);
    EXPECT_TRUE(npc->ticks.empty());

    npc->overlayActive = false;
    enterAction(*npc, Act::Special);
    frame(*npc, 100);
    // The special action is the one that still gets its step while the character is absent.
    EXPECT_EQ(npc->ticks, std::vector<std::uint64_t>{100});
    expectLateStepsSkipped();

    // The variable makes it present again.
    world.manager->variableList()->ensureStore();
    world.manager->variableList()->setInt("shown", 1);
    frame(*npc, 100);
    EXPECT_TRUE(npc->isPresent);
}

TEST_F(EarlyEndTest, TheReviveWaitRevivesAStandingRegisteredCharacter)
{
    enterAction(*npc, Act::Hide);
    // Taken off the tile first, so the count of 1 at the end shows that reviving registers the
    // character again.
    npc->removeFromOccupancy();
    npc->Life = 0;
    npc->LeftMillisecondsToRevive = 150;
    npc->UseSpecialDeath = true;
    npc->flags = NPCFlags::DeathFinished;
    markLateSteps();
    // `markLateSteps` has just set the life to 500, so it must go back to 0 for a dead body.
    npc->Life = 0;
    frame(*npc, 100);
    EXPECT_EQ(npc->LeftMillisecondsToRevive, 50u);
    EXPECT_TRUE(npc->ticks.empty());  // a hidden body only counts down
    EXPECT_EQ(world.standing({10, 20}), 0);

    frame(*npc, 100);
    // 50 ms were left and the frame has 100: the wait stops at 0 and the character revives in this
    // same frame.
    EXPECT_EQ(npc->LeftMillisecondsToRevive, 0u);
    EXPECT_EQ(npc->Life, npc->lifeMax());
    EXPECT_FLOAT_EQ(npc->lifeRatio, 1.0f);
    EXPECT_FALSE(npc->UseSpecialDeath);
    EXPECT_EQ(npc->flags & NPCFlags::DeathFinished, 0u);
    EXPECT_EQ(npc->actionController->currentKind(), Act::Stand);
    EXPECT_EQ(world.standing({10, 20}), 1);
    // The reviving frame ends early too, so the rectangle keeps its marker.
    EXPECT_EQ(npc->x, 7);
}

TEST_F(EarlyEndTest, ALimitedLifeEndsInTheFrameThatReachesIt)
{
    npc->LifeMilliseconds = 500;
    for (int i = 1; i <= 4; ++i)
        frame(*npc, 100);
    EXPECT_EQ(npc->deaths, 0);
    EXPECT_EQ(npc->LifeMilliseconds, 100u);
    markLateSteps();
    frame(*npc, 100);
    EXPECT_EQ(npc->deaths, 1);
    EXPECT_EQ(npc->LifeMilliseconds, 0u);
    // Four frames acted; the fifth used up the last 100 ms and ended in death before its action
    // step.
    EXPECT_EQ(npc->ticks.size(), 4u);
    expectLateStepsSkipped();
}

// ---- Overlay special action ----

class OverlayTest : public UpdateFixture {
protected:
    void SetUp() override
    {
        npc->overlayActive = true;
        npc->overlayDuration = 300;
        // The saved direction differs from the current one, so a 5 afterwards proves that the end
        // of the overlay restored it.
        npc->overlaySavedDir = 5;
        npc->direction = 2;
        // The overlay remembers the action counter from its start; a different count later tells
        // it that the action was switched.
        npc->overlayActionSerial = npc->actionController->changeCounter();
        npc->actionStartTime = 1000;
        npc->overlayElapsed = 0;
        npc->overlayInterrupted = false;
    }

    std::shared_ptr<UpdateNpc> npc = addNpc({10, 20});
};

TEST_F(OverlayTest, PlaysOnWhileTheActionStandsStill)
{
    npc->Life = 500;
    frame(*npc, 100);
    frame(*npc, 100);
    EXPECT_TRUE(npc->overlayActive);
    EXPECT_EQ(npc->overlayElapsed, 200u);
    EXPECT_EQ(npc->actionStartTime, 1200u);
    EXPECT_TRUE(npc->ticks.empty());
    // The life is 500, so a bar still at 1 shows that the frames stopped before the late steps.
    EXPECT_FLOAT_EQ(npc->lifeRatio, 1.0f);

    frame(*npc, 100);  // 100 more would reach the end
    EXPECT_FALSE(npc->overlayActive);
    EXPECT_EQ(npc->overlayElapsed, 300u);
    EXPECT_EQ(npc->direction, 5);
    frame(*npc, 100);
    // A single step in total: the frame in which the overlay ended gave the action none, and only
    // the next one did.
    EXPECT_EQ(npc->ticks.size(), 1u);
}

TEST_F(OverlayTest, ASwitchToAWaitingActionSuspendsItUntilThatActionEnds)
{
    for (const std::int32_t kind : {Act::Jump, Act::Attack, Act::Magic, Act::Hurt, Act::Death, Act::Special, Act::Seated, Act::FightJump, Act::SpecialAttack}) {
        // Called by hand to arm the overlay again on the same character, since all the kinds share
        // one test.
        SetUp();
        enterAction(*npc, kind);
        npc->actionStartTime = npc->time();
        // With 150 ms, the action is still playing after the first frame at 100 and over after the
        // second at 200, so the overlay is first suspended and then ended.
        npc->GameElement::actionDuration = 150;
        frame(*npc, 100);
        EXPECT_TRUE(npc->overlayActive) << kind;
        EXPECT_TRUE(npc->overlayInterrupted) << kind;
        frame(*npc, 100);
        EXPECT_FALSE(npc->overlayActive) << kind;
        EXPECT_EQ(npc->direction, 5) << kind;
    }
}

TEST_F(OverlayTest, ASwitchToAnyOtherActionEndsIt)
{
    for (const std::int32_t kind : {Act::Stand, Act::Walk, Act::Run, Act::FightStand, Act::FightWalk, Act::FightRun, Act::Bounce}) {
        SetUp();
        enterAction(*npc, kind);
        // Much longer than the frame, so the overlay cannot have ended because the new action was
        // over.
        npc->GameElement::actionDuration = 1000;
        frame(*npc, 100);
        EXPECT_FALSE(npc->overlayActive) << kind;
        EXPECT_EQ(npc->direction, 5) << kind;
    }
}

}  // namespace
}  // namespace NpcUpdateTest
