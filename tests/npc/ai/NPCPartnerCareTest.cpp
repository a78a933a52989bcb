// A partner's regroup with the player and its out-of-combat recovery.
#include "AiFixture.h"
#include "ScriptRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>

namespace AiTest {
namespace {

// Checks how a partner breaks off a fight to return to the player, and how it regains life, thew
// and mana once combat is over. Both are driven by repeated calls that keep state on the partner:
// regrouping remembers its best distance, when that was reached and when it may try again, while
// recovery counts quiet time and carries fractions of points. The tests advance the clock or pass
// elapsed milliseconds themselves, then compare that state. When a required condition fails, the
// state is reset rather than paused.
constexpr std::int32_t kNoDistance = std::numeric_limits<std::int32_t>::max();

class AiPartnerFixture : public AiFixture {
public:
    static constexpr TileCoord kPlayer{20, 10};

    // The world and both characters exist before this body runs. The partner's start tile is
    // therefore computed from kPlayer, not from the player's current tile.
    AiPartnerFixture()
    {
        place(*world_.player, kPlayer);
        global().partnerFollowRadiusTiles = 2;
    }

    // Puts the partner `steps` steps below the player.
    void partnerAt(std::int32_t steps)
    {
        place(*partner, below(kPlayer, steps));
        // The thresholds are measured with tileStepDistance, so this makes sure that `steps` tiles
        // down really is that distance.
        ASSERT_EQ(tileStepDistance(partner->tile(), kPlayer), steps);
    }

    std::shared_ptr<AiNpc> partner = character(below(kPlayer, 1), NPCKind::Partner, NPCRelation::Friend);
    std::shared_ptr<AiNpc> enemy = character({30, 30});
};

class AiRegroupTest : public AiPartnerFixture {};

// The start and end limits differ on purpose in what they test: regrouping begins above 10 steps
// but ends at the follow radius of 2. Between them the outcome depends on whether it is already
// running, so the partner does not flip back and forth at a single border.
TEST_F(AiRegroupTest, StartsBeyondTenStepsAndEndsWithinTheFollowRadius)
{
    partner->setAttackTarget(enemy);
    partnerAt(10);
    EXPECT_FALSE(partner->updatePartnerRegroup());
    EXPECT_FALSE(partner->regrouping);
    EXPECT_TRUE(partner->fighting) << "10 steps keep the fight";

    partnerAt(11);
    partner->setTime(kStart + 10);
    EXPECT_TRUE(partner->updatePartnerRegroup());
    EXPECT_TRUE(partner->regrouping);
    // The best distance and its time form the progress mark against which later calls are
    // measured.
    EXPECT_EQ(partner->regroupBestDistance, 11);
    EXPECT_EQ(partner->regroupBestTime, kStart + 10);
    EXPECT_FALSE(partner->fighting);
    EXPECT_TRUE(partner->currentCombatTarget.expired());
    EXPECT_EQ(partner->nextIdleThinkTime, kStart + 10) << "the follow step runs at once";

    // 5 is nearer than the best of 11, so both the distance and the time of the mark move on. The
    // target is set again to show that running calls clear it too, not just the starting one.
    partnerAt(5);
    partner->setTime(kStart + 900);
    partner->setAttackTarget(enemy);
    EXPECT_TRUE(partner->updatePartnerRegroup());
    EXPECT_EQ(partner->regroupBestDistance, 5);
    EXPECT_EQ(partner->regroupBestTime, kStart + 900);
    EXPECT_TRUE(partner->currentCombatTarget.expired()) << "no fighting while regrouping";

    // 3 steps are still outside the radius of 2; the end comes at 2, where the whole state returns
    // to its defaults.
    partnerAt(3);
    EXPECT_TRUE(partner->updatePartnerRegroup());
    partnerAt(2);
    EXPECT_FALSE(partner->updatePartnerRegroup());
    EXPECT_FALSE(partner->regrouping);
    EXPECT_EQ(partner->regroupBestDistance, kNoDistance);
    EXPECT_EQ(partner->regroupBestTime, 0u);
    EXPECT_EQ(partner->regroupRetryTime, 0u);
}

TEST_F(AiRegroupTest, GivesUpAfterThreeSecondsWithoutProgressAndWaitsTwo)
{
    // The first call sets the mark to 12 at kStart. Moving out to 13 is no progress, so the mark
    // keeps its time and the three seconds count from kStart.
    partnerAt(12);
    ASSERT_TRUE(partner->updatePartnerRegroup());
    partnerAt(13);
    partner->setTime(kStart + 2999);
    EXPECT_TRUE(partner->updatePartnerRegroup()) << "2999 ms keep it";
    EXPECT_EQ(partner->regroupBestDistance, 12);
    partner->setTime(kStart + 3000);
    EXPECT_FALSE(partner->updatePartnerRegroup()) << "3000 ms end it";
    EXPECT_FALSE(partner->regrouping);
    // The retry time is the moment of giving up plus two seconds: 3000 + 2000 = 5000 after kStart.
    EXPECT_EQ(partner->regroupRetryTime, kStart + 5000);

    partner->setTime(kStart + 4999);
    EXPECT_FALSE(partner->updatePartnerRegroup()) << "the retry time blocks a new start";
    EXPECT_FALSE(partner->regrouping);
    // At 13 steps the distance still calls for a regroup, and the retry time itself is already
    // allowed. The new start also clears the retry time.
    partner->setTime(kStart + 5000);
    EXPECT_TRUE(partner->updatePartnerRegroup());
    EXPECT_TRUE(partner->regrouping);
    EXPECT_EQ(partner->regroupRetryTime, 0u);
}

TEST_F(AiRegroupTest, CloseEnoughClearsAPendingRetryOnlyWithinTheFollowRadius)
{
    partner->regroupRetryTime = kStart + 1000;
    // 6 steps are too near to start and too far to count as back with the player, so the pending
    // retry is left alone.
    partnerAt(6);
    EXPECT_FALSE(partner->updatePartnerRegroup());
    EXPECT_EQ(partner->regroupRetryTime, kStart + 1000);
    partnerAt(2);
    EXPECT_FALSE(partner->updatePartnerRegroup());
    EXPECT_EQ(partner->regroupRetryTime, 0u);
}

TEST_F(AiRegroupTest, EachMissingConditionResetsTheState)
{
    // The functions take the test itself, which lets one table change the partner, the global
    // switches and the player. `undo` keeps a row from affecting the next.
    struct Row {
        const char* name;
        std::function<void(AiRegroupTest&)> set, undo;
    };
    const Row rows[] = {
        {"AI disabled", [](AiRegroupTest& t) { t.partner->IsAIDisabled = true; },
         [](AiRegroupTest& t) { t.partner->IsAIDisabled = false; }},
        {"NPCAI off", [](AiRegroupTest& t) { t.global().npcAIEnabled = false; },
         [](AiRegroupTest& t) { t.global().npcAIEnabled = true; }},
        {"controlled", [](AiRegroupTest& t) { t.player().controlled = t.partner; },
         [](AiRegroupTest& t) { t.player().controlled.reset(); }},
        {"not a partner", [](AiRegroupTest& t) { t.partner->Kind = NPCKind::Fighter; },
         [](AiRegroupTest& t) { t.partner->Kind = NPCKind::Partner; }},
        {"PartnerCombat off", [](AiRegroupTest& t) { t.global().partnerCombat = false; },
         [](AiRegroupTest& t) { t.global().partnerCombat = true; }},
        {"told to stay", [](AiRegroupTest& t) { t.partner->partnerStays = true; },
         [](AiRegroupTest& t) { t.partner->partnerStays = false; }},
    };
    // 14 steps would start a regroup, so a false answer in the loop comes from the broken
    // condition and not from the distance.
    partnerAt(14);
    for (const Row& row : rows) {
        // Values that differ from the defaults are planted first; otherwise the checks below could
        // pass without any reset.
        partner->regrouping = true;
        partner->regroupBestDistance = 13;
        partner->regroupBestTime = 5;
        partner->regroupRetryTime = 9;
        partner->setAttackTarget(enemy);
        row.set(*this);
        EXPECT_FALSE(partner->updatePartnerRegroup()) << row.name;
        EXPECT_FALSE(partner->regrouping) << row.name;
        EXPECT_EQ(partner->regroupBestDistance, kNoDistance) << row.name;
        EXPECT_EQ(partner->regroupBestTime, 0u) << row.name;
        EXPECT_EQ(partner->regroupRetryTime, 0u) << row.name;
        EXPECT_TRUE(partner->fighting) << row.name << ": the fight is not touched";
        row.undo(*this);
    }
    EXPECT_TRUE(partner->updatePartnerRegroup()) << "all conditions back";
}

class AiRecoveryTest : public AiPartnerFixture {
public:
    void SetUp() override { fill(*partner); }

    // With maxima of 100, one second of recovery is worth 2 life, 4 thew and 3 mana, that is 2 %,
    // 4 % and 3 %. Starting at 50 leaves room to see gains as well as the stop at the maximum.
    static void fill(NPC& npc)
    {
        npc.LifeMax = 100;
        npc.Life = 50;
        npc.ThewMax = 100;
        npc.Thew = 50;
        npc.ManaMax = 100;
        npc.Mana = 50;
    }
    static std::array<std::int32_t, 3> pools(const NPC& npc) { return {npc.Life, npc.Thew, npc.Mana}; }
};

TEST_F(AiRecoveryTest, StartsAfterFiveQuietSeconds)
{
    // 4999 + 1 reaches the quiet time exactly and gives nothing yet; only time beyond 5000 ms
    // recovers. The counter then stays at 5000.
    partner->regenerateOutOfCombat(4999);
    partner->regenerateOutOfCombat(1);
    EXPECT_EQ(partner->outOfCombatTime, 5000u);
    EXPECT_EQ(pools(*partner), (std::array<std::int32_t, 3>{50, 50, 50}));
    partner->regenerateOutOfCombat(1000);
    EXPECT_EQ(pools(*partner), (std::array<std::int32_t, 3>{52, 54, 53}));
    EXPECT_EQ(partner->outOfCombatTime, 5000u);
}

TEST_F(AiRecoveryTest, OneLongFrameAfterNothingRecoversTheSecondPastTheQuietTime)
{
    partner->LifeMax = 1000;
    partner->Life = 500;
    // Of the 6000 ms, 5000 fill the quiet time and 1000 recover: 2 % of 1000 is 20 life, while
    // thew and mana still gain 4 and 3 on their maxima of 100.
    partner->regenerateOutOfCombat(6000);
    EXPECT_EQ(pools(*partner), (std::array<std::int32_t, 3>{520, 54, 53}));
    EXPECT_EQ(partner->regenCarry, (std::array<double, 3>{}));
}

TEST_F(AiRecoveryTest, ShortFramesAddWhatOneLongFrameAdds)
{
    auto twin = character(below(kPlayer, 2), NPCKind::Partner, NPCRelation::Friend);
    fill(*twin);
    partner->regenerateOutOfCombat(5000);
    // 13 frames of 125 ms are 1625 ms, the same as the twin's 6625 less the 5000 quiet ones.
    for (int i = 0; i < 13; ++i)
        partner->regenerateOutOfCombat(125);
    twin->regenerateOutOfCombat(6625);
    // 1.625 s: life 3.25, thew 6.5, mana 4.875.
    EXPECT_EQ(pools(*partner), (std::array<std::int32_t, 3>{53, 56, 54}));
    EXPECT_EQ(pools(*twin), pools(*partner));
    // Exact comparison works because the shares of a 125 ms frame, 0.25, 0.5 and 0.375, have exact
    // binary forms and add up without rounding.
    EXPECT_EQ(twin->regenCarry, partner->regenCarry);
    EXPECT_DOUBLE_EQ(partner->regenCarry[0], 0.25);
    EXPECT_DOUBLE_EQ(partner->regenCarry[1], 0.5);
    EXPECT_DOUBLE_EQ(partner->regenCarry[2], 0.875);
}

TEST_F(AiRecoveryTest, FullPoolsCarryNothing)
{
    // Three cases at once: life is at its maximum, thew is one point short and mana lies above its
    // maximum. Thew stops at 100 although 4.5 is due, and mana keeps its 150 instead of being cut
    // to 100. The leftover fractions are dropped, so they cannot be paid out after a later loss.
    partner->Life = 100;
    partner->Thew = 99;
    partner->Mana = 150;
    partner->regenCarry = {0.5, 0.5, 0.5};
    partner->outOfCombatTime = 5000;
    partner->regenerateOutOfCombat(1000);
    EXPECT_EQ(pools(*partner), (std::array<std::int32_t, 3>{100, 100, 150}));
    EXPECT_EQ(partner->regenCarry, (std::array<double, 3>{}));
}

TEST_F(AiRecoveryTest, NegativePoolsAndHugeMaximaStayInRange)
{
    // A partner with Life below 1 is not active; thew and mana may be negative.
    partner->Mana = -50;
    partner->outOfCombatTime = 5000;
    partner->regenerateOutOfCombat(1000);
    EXPECT_EQ(partner->Mana, -47);

    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    partner->ManaMax = kMax;
    // The gap between this value and the maximum does not fit in 32 bits, so the missing amount
    // must be computed in a wider type.
    partner->Mana = std::numeric_limits<std::int32_t>::min() + 1;
    partner->regenCarry = {};
    partner->regenerateOutOfCombat(1000);
    EXPECT_EQ(partner->Mana, std::numeric_limits<std::int32_t>::min() + 1 + 64424509) << "3 % of INT_MAX";
    partner->LifeMax = kMax;
    partner->Life = 1;
    // The largest possible frame would wrap if it were simply added to the quiet time already
    // counted.
    partner->regenerateOutOfCombat(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(partner->Life, kMax) << "a huge frame fills, never wraps";
    EXPECT_EQ(partner->Mana, kMax);
    EXPECT_EQ(partner->regenCarry[0], 0.0);
    EXPECT_EQ(partner->regenCarry[2], 0.0);

    partner->ThewMax = -10;
    partner->Thew = -20;
    partner->regenerateOutOfCombat(1000);
    EXPECT_EQ(partner->Thew, -20) << "a negative maximum counts as 0: nothing to gain";
}

TEST_F(AiRecoveryTest, EachBlockingConditionZeroesTheState)
{
    using Setter = std::function<void(AiRecoveryTest&)>;
    struct Row {
        std::string name;
        Setter set;
    };
    // Unlike the regroup table, these rows have no undo, because every row gets its own partner. A
    // live target blocks recovery both as the current and as the last combat target.
    std::vector<Row> rows = {
        {"enemy side", [](AiRecoveryTest& t) { t.partner->Relation = NPCRelation::Enemy; }},
        {"not a partner", [](AiRecoveryTest& t) { t.partner->Kind = NPCKind::Fighter; }},
        {"withdrawn", [](AiRecoveryTest& t) { t.partner->isWithdrawn = true; }},
        {"AI disabled", [](AiRecoveryTest& t) { t.partner->IsAIDisabled = true; }},
        {"controlled", [](AiRecoveryTest& t) { t.player().controlled = t.partner; }},
        {"script move", [](AiRecoveryTest& t) { t.partner->scriptMoveActive = true; }},
        {"scripted walk", [](AiRecoveryTest& t) { t.partner->destinationWalkActive = true; }},
        {"overlay", [](AiRecoveryTest& t) { t.partner->overlayActive = true; }},
        {"destination", [](AiRecoveryTest& t) { t.partner->setDestination({3, 3}); }},
        {"frozen", [](AiRecoveryTest& t) { t.partner->frozen = true; }},
        {"poisoned", [](AiRecoveryTest& t) { t.partner->poisoned = true; }},
        {"petrified", [](AiRecoveryTest& t) { t.partner->petrified = true; }},
        {"live target", [](AiRecoveryTest& t) { t.partner->currentCombatTarget = t.enemy; }},
        {"live last target", [](AiRecoveryTest& t) { t.partner->lastCombatTarget = t.enemy; }},
    };
    // These action kinds block recovery by themselves, with no target or status set.
    for (const std::int32_t kind : {5, 6, 7, 8, 9, 12, 24})
        rows.push_back({"action " + std::to_string(kind), [kind](AiRecoveryTest& t) { enter(*t.partner, kind); }});
    for (const Row& row : rows) {
        auto npc = character(below(kPlayer, 3), NPCKind::Partner, NPCRelation::Friend);
        fill(*npc);
        // The setters reach the character through the test's `partner` member, so it must point to
        // the new one before `set` runs.
        partner = npc;
        // The quiet time is already complete, so the 3000 ms below would raise all three pools if
        // the row's condition did not block them.
        npc->outOfCombatTime = 5000;
        npc->regenCarry = {0.5, 0.5, 0.5};
        row.set(*this);
        npc->regenerateOutOfCombat(3000);
        EXPECT_EQ(npc->outOfCombatTime, 0u) << row.name;
        EXPECT_EQ(npc->regenCarry, (std::array<double, 3>{})) << row.name;
        EXPECT_EQ(pools(*npc), (std::array<std::int32_t, 3>{50, 50, 50})) << row.name;
        // The player is shared by all rows, so control is released here; the used character also
        // leaves the world's list.
        player().controlled.reset();
        world_.npcs->remove(npc);
    }
}

TEST_F(AiRecoveryTest, ARunningScriptOrADeadTargetMatter)
{
    // A game script running stops it.
    TestSupport::ScriptRecorder scripts(*world_.manager);
    scripts.script("x.txt");
    // The callback runs inside runNpcScript, which puts the recovery call at a moment when a
    // script is active. Without the block the counter would read 4100.
    scripts.onRun = [this](const std::shared_ptr<NPC>&, const std::string&) {
        partner->outOfCombatTime = 4000;
        partner->regenerateOutOfCombat(100);
    };
    world_.manager->runNpcScript(partner, "x.txt", false);
    EXPECT_EQ(partner->outOfCombatTime, 0u);

    // A dead target does not keep the partner in combat.
    partner->currentCombatTarget = enemy;
    // The target pointer stays set and only its action changes to Death, so the counter can run
    // from 0 to 100 again.
    enter(*enemy, NPCActionKind::Death);
    partner->regenerateOutOfCombat(100);
    EXPECT_EQ(partner->outOfCombatTime, 100u);
}

TEST_F(AiRecoveryTest, ALossOfLifeStartsTheQuietTimeAgain)
{
    // This leaves the counter at 5000 and half a second of recovery, in which mana gains 1.5 and
    // carries 0.5. The loss of life must therefore clear a real fraction as well as the time.
    partner->regenerateOutOfCombat(5500);
    partner->addLife(-1);
    EXPECT_EQ(partner->outOfCombatTime, 0u);
    EXPECT_EQ(partner->regenCarry, (std::array<double, 3>{}));
}

}  // namespace
}  // namespace AiTest
