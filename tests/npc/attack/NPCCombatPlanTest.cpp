// The attack plan a character makes against a visible target, its refresh
// while the target stays near, and the combat step that backs off, walks
// to the stand tile or attacks.
#include "../ai/AiFixture.h"

#include "ScriptedRandom.h"

#include "magic/definition/Magic.h"
#include "npc/magicuse/MagicReach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CombatPlanTest {
namespace {

// Drives a character by hand through engageTarget, which makes, refreshes or drops actionPlan, and
// combatStep, which acts on that plan. The results are read back from the plan's fields, the
// current action, the recorded back-offs and the path. Options are built with the same move kind
// and region at every magic level, so regionReach, taken at level 1, fits the magic. The character
// stands at kOwn and the foe is put a chosen number of steps below it. combatStep returns false
// without an active plan, so engageTarget or setActionPlan has to come first.
AttackOption planOption(const std::string& name, std::int32_t moveKind, std::int32_t reach, std::int32_t priority = 0,
                        std::int32_t region = 0)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = name;
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = moveKind;
        level.Region = region;
        level.LifeFrame = 10;
    }
    AttackOption option;
    option.magic = magic;
    option.distance = reach;
    // A reach of 0 means that no distance was given, as for the line options, which leaves
    // regionReach as the only reach they carry.
    option.distanceGiven = reach > 0;
    option.moveKind = moveKind;
    option.region = region;
    option.regionReach = magicReachByLevel(moveKind, region, 1);
    option.priority = priority;
    option.notSelfCast = moveKind != 13;
    return option;
}

// Both characters are member initialisers, so they exist before SetUp loads the map. Each test
// gets a fresh fixture, so changed radii and options do not carry over.
class CombatPlanFixture : public AiTest::AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};

    void SetUp() override { load(MoveTest::Layout(40, 80)); }

    // Steps count from kOwn, not from the character's current tile. The two agree as long as no
    // test lets the character walk off.
    void putFoe(std::int32_t steps)
    {
        place(*foe, below(kOwn, steps));
    }
    std::int32_t currentKind() const { return npc->actionController->currentKind(); }
    // Moves the clock only. No update runs, so the plan grows older while nothing else about the
    // character changes.
    void advance(std::uint64_t ms) { npc->setTime(npc->time() + ms); }

    std::shared_ptr<AiTest::AiNpc> npc = configured(character(kOwn));
    std::shared_ptr<AiTest::AiNpc> foe = character(below(kOwn, 2), NPCKind::Fighter, NPCRelation::Friend);

private:
    // Static because it runs in a member initialiser. VisionRadius 10 gives a chase range of 20,
    // and the single option reaches 3, so a foe at 2 can be hit and one at 6 has to be approached.
    static std::shared_ptr<AiTest::AiNpc> configured(std::shared_ptr<AiTest::AiNpc> made)
    {
        made->AttackLevel = 1;
        made->AttackRadius = 0;
        made->VisionRadius = 10;
        made->attackOptions = {planOption("melee.ini", 1, 3)};
        return made;
    }
};

TEST_F(CombatPlanFixture, EngagesATargetInSight)
{
    // Sight ends at VisionRadius, well inside the plan's range of twice
    // that, so the edge of sight is the edge of engagement.
    npc->VisionRadius = 5;
    // Five steps equal the sight limit and still count as seen, but the option reaches only 3.
    putFoe(5);
    enter(*npc, NPCActionKind::Walk);
    EXPECT_TRUE(npc->engageTarget(foe));
    EXPECT_TRUE(npc->actionPlan.active);
    EXPECT_EQ(npc->actionPlan.kind, 1) << "out of reach: move first";
    EXPECT_EQ(npc->actionPlan.targetTileAtPlan, foe->tile());
    EXPECT_EQ(npc->actionPlan.npcTileAtRefresh, kOwn);
    EXPECT_EQ(npc->currentCombatTarget.lock(), foe);

    // One step past sight is refused although the plan is new and the target has barely moved: a
    // running plan does not excuse a target from the sight check.
    putFoe(6);
    EXPECT_FALSE(npc->engageTarget(foe));
    EXPECT_FALSE(npc->actionPlan.active);

    putFoe(2);
    EXPECT_TRUE(npc->engageTarget(foe));
    EXPECT_EQ(npc->actionPlan.kind, 2) << "in reach: attack from here";
    EXPECT_EQ(npc->actionPlan.standTile, kOwn);
}

TEST_F(CombatPlanFixture, DeadOrUnseenTargetsResetThePlan)
{
    EXPECT_TRUE(npc->engageTarget(foe));
    // The action kind alone marks the foe as dead here; its life is not touched.
    foe->actionKind = NPCActionKind::Death;
    EXPECT_FALSE(npc->engageTarget(foe));
    EXPECT_FALSE(npc->actionPlan.active);
    foe->actionKind = NPCActionKind::Stand;
    EXPECT_TRUE(npc->engageTarget(foe));
    // The foe still stands 2 steps away, so a radius of 1 loses it without moving anyone.
    npc->VisionRadius = 1;
    EXPECT_FALSE(npc->engageTarget(foe)) << "out of sight";
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_FALSE(npc->engageTarget(nullptr));
}

TEST_F(CombatPlanFixture, YoungPlanIsRefreshedWhileTheTargetStaysNear)
{
    putFoe(6);
    ASSERT_TRUE(npc->engageTarget(foe));
    const std::uint64_t made = npc->actionPlan.createdTime;
    // One millisecond below the age limit, together with a move of 3 steps, tests both refresh
    // limits at their last allowed value.
    advance(1999);
    putFoe(9);
    EXPECT_TRUE(npc->engageTarget(foe));
    EXPECT_EQ(npc->actionPlan.createdTime, made) << "moved 3: refreshed";
    EXPECT_EQ(npc->actionPlan.standTile, foe->tile()) << "the stand tile follows the target";

    // The move is measured from targetTileAtPlan, which the refresh left at step 6: 10 - 6 = 4,
    // although the foe went only one step since the last call. Ten steps is also the last distance
    // in sight.
    putFoe(10);
    EXPECT_TRUE(npc->engageTarget(foe));
    EXPECT_EQ(npc->actionPlan.createdTime, made + 1999) << "moved 4: made afresh";
    EXPECT_EQ(npc->actionPlan.targetTileAtPlan, foe->tile());

    const std::uint64_t second = npc->actionPlan.createdTime;
    // The foe does not move this time, so age alone forces the new plan. A plan must be younger
    // than 2000 ms to be refreshed.
    advance(2000);
    EXPECT_TRUE(npc->engageTarget(foe));
    EXPECT_EQ(npc->actionPlan.createdTime, second + 2000) << "2000 ms old: made afresh";
}

TEST_F(CombatPlanFixture, StandTileBeyondTheChaseRangeStopsTheWalker)
{
    putFoe(6);
    ASSERT_TRUE(npc->engageTarget(foe));
    // The foe itself is still in sight at 6 steps, so only the displaced stand tile can make the
    // next call fail.
    npc->actionPlan.standTile = below(foe->tile(), 21);  // 21 > 2 x 10
    enter(*npc, NPCActionKind::Walk);
    EXPECT_FALSE(npc->engageTarget(foe));
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_EQ(currentKind(), NPCActionKind::Stand);

    // The combat step judges the same way.
    ASSERT_TRUE(npc->engageTarget(foe));
    npc->actionPlan.standTile = below(foe->tile(), 21);
    enter(*npc, NPCActionKind::Walk);
    EXPECT_FALSE(npc->combatStep());
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_EQ(currentKind(), NPCActionKind::Stand);
}

TEST_F(CombatPlanFixture, LineAimPlanIsRemadeWhenItsStandTileNoLongerHits)
{
    npc->PathFinder = 1;
    npc->attackOptions = {planOption("line.ini", 11, 0, 0, 2)};
    putFoe(3);
    ASSERT_TRUE(npc->engageTarget(foe));
    ASSERT_TRUE(npc->actionPlan.standTileIsLineAim);
    const std::uint64_t made = npc->actionPlan.createdTime;
    // Ten milliseconds and a single step are far inside the refresh limits, so if the plan is
    // remade below, the lost line of attack is the reason.
    advance(10);
    EXPECT_TRUE(npc->engageTarget(foe));
    EXPECT_EQ(npc->actionPlan.createdTime, made) << "still hits from the stand tile";
    // One step moves the target off the stand tile's diagonals.
    place(*foe, neighborTile(foe->tile(), 0));
    EXPECT_TRUE(npc->engageTarget(foe));
    EXPECT_EQ(npc->actionPlan.createdTime, made + 10);
}

TEST_F(CombatPlanFixture, ReplanPrefersHittingThenCostThenTheLastOption)
{
    putFoe(5);
    // Both reach 3 short of 5 at the same cost: the last used one first, no draw.
    npc->attackOptions = {planOption("a.ini", 1, 3, 0), planOption("b.ini", 1, 3, 1), planOption("c.ini", 1, 1, 2)};
    // From 5 steps away a.ini and b.ini each need 2 steps to get in reach, while c.ini needs 4 and
    // drops out. Having been used last then settles the tie for b.ini.
    npc->lastUsedAttackOption = npc->attackOptions[1];
    npc->hasLastUsedAttackOption = true;
    EngineTest::ScriptedRandom draws({0});
    ASSERT_TRUE(npc->engageTarget(foe));
    EXPECT_EQ(npc->actionPlan.option.magic->fileName, "b.ini");
    // No draw taken shows that the tie was settled before chance came into it.
    EXPECT_EQ(draws.draws(), 0u);

    // Two that hit now tie whatever their cost elsewhere: the draw decides.
    npc->attackOptions = {planOption("a.ini", 1, 6, 0), planOption("b.ini", 1, 3, 1), planOption("c.ini", 1, 5, 2)};
    // At 5 steps a.ini (6) and c.ini (5) hit at once. b.ini (3) does not, so having been used last
    // no longer helps it. Draw 0 takes a.ini, draws 1 and 2 take c.ini.
    for (const int draw : {0, 1, 2}) {
        draws.script({draw});
        // Without the reset the young plan would only be refreshed and would keep its option, so
        // the new draw would never be used.
        npc->actionPlan.reset();
        ASSERT_TRUE(npc->engageTarget(foe));
        EXPECT_EQ(npc->actionPlan.option.magic->fileName, draw == 0 ? "a.ini" : "c.ini") << draw;
        EXPECT_EQ(npc->actionPlan.kind, 2);
    }
    EXPECT_TRUE(npc->fighting);
    // The clock stands still in this test, so the full time is left.
    EXPECT_EQ(npc->fightingTimeLeft, 10000u);

    npc->attackOptions = {};
    npc->actionPlan.reset();
    EXPECT_FALSE(npc->engageTarget(foe)) << "no options even after the rebuild";
}

class CombatStepFixture : public CombatPlanFixture {
protected:
    // Returns the step's answer only. A failed engagement is reported by EXPECT, since ASSERT
    // cannot be used in a function that returns a value, and the step still runs.
    bool engageAndStep()
    {
        EXPECT_TRUE(npc->engageTarget(foe));
        return npc->combatStep();
    }
};

TEST_F(CombatStepFixture, TooCloseBacksOffWithTheReach)
{
    // The foe at 2 steps is well inside the reach of 6, which counts as too close for this option.
    npc->attackOptions = {planOption("far.ini", 8, 6)};
    putFoe(2);
    for (const std::int32_t pathFinder : {0, 1}) {
        npc->PathFinder = pathFinder;
        // Cleared so that the size check below counts this round's back-off alone.
        npc->backOffs.clear();
        enter(*npc, NPCActionKind::Stand);
        EXPECT_TRUE(engageAndStep());
        ASSERT_EQ(npc->backOffs.size(), 1u);
        EXPECT_EQ(npc->backOffs[0].approach, pathFinder == 1);
        // The distance asked for is the whole reach, not the 4 steps missing from it.
        EXPECT_EQ(npc->backOffs[0].distance, 6);
        EXPECT_EQ(npc->actionPlan.kind, 1);
    }
    // Nothing to back off to, but it hits: it attacks.
    npc->backOffAnswer = false;
    enter(*npc, NPCActionKind::Stand);
    EXPECT_TRUE(engageAndStep());
    EXPECT_EQ(currentKind(), NPCActionKind::Attack);
}

TEST_F(CombatStepFixture, TooCloseAndCannotHitGivesUp)
{
    AttackOption line = planOption("line.ini", 11, 0, 0, 2);
    line.regionReach = 1;
    npc->attackOptions = {line};
    putFoe(1);
    npc->backOffAnswer = false;
    // Sets the plan directly, so engageTarget gets no chance to choose another stand tile or to
    // refuse the target.
    npc->setActionPlan(foe, line, foe->tile());
    EXPECT_FALSE(npc->combatStep());
    EXPECT_FALSE(npc->actionPlan.active);
}

TEST_F(CombatStepFixture, OutOfReachWalksToTheStandTile)
{
    npc->PathFinder = 1;
    putFoe(6);
    enter(*npc, NPCActionKind::Stand);
    EXPECT_TRUE(engageAndStep());
    EXPECT_EQ(currentKind(), NPCActionKind::Walk);
    // Has to be an ASSERT: back() on an empty path is undefined.
    ASSERT_FALSE(npc->path.empty());
    EXPECT_EQ(tileStepDistance(npc->path.back(), foe->tile()), 3) << "stops at the reach";
    EXPECT_EQ(npc->actionPlan.kind, 1);

    // A stand tile that cannot hit, stood on: the plan goes.
    npc->actionPlan.standTileCannotHit = true;
    // No frame has run since the walk began, so the character is still on kOwn and now counts as
    // having arrived.
    npc->actionPlan.standTile = kOwn;
    EXPECT_FALSE(npc->combatStep());
    EXPECT_FALSE(npc->actionPlan.active);
}

TEST_F(CombatStepFixture, AttackWaitsOutTheIdlePause)
{
    npc->Idle = 3;
    // One short of Idle: the step reports engaged but leaves the character standing. combatStep
    // does not count the pause up itself, so the test sets the counter by hand.
    npc->idleCounter = 2;
    enter(*npc, NPCActionKind::Stand);
    EXPECT_TRUE(engageAndStep());
    EXPECT_EQ(currentKind(), NPCActionKind::Stand);
    npc->idleCounter = 3;
    EXPECT_TRUE(npc->combatStep());
    EXPECT_EQ(currentKind(), NPCActionKind::Attack);
    EXPECT_EQ(npc->idleCounter, 0);
    EXPECT_FALSE(npc->actionPlan.active) << "the attack used the plan's option up";
}

// The frame's update counts the idle pause up and the think runs after it
// every frame: with Idle 3 the attacks start exactly three frames apart,
// the step reporting engaged in every frame between them.
TEST_F(CombatStepFixture, WithIdleThreeAttacksStartThreeUpdateFramesApart)
{
    npc->Idle = 3;
    npc->idleCounter = 0;
    enter(*npc, NPCActionKind::Stand);
    std::vector<int> attackFrames;
    for (int n = 1; n <= 12; ++n) {
        // The counter goes 1, 2, 3. At 3 the step attacks and sets it back to 0, which gives
        // frames 3, 6, 9 and 12.
        frame(*npc, 16);
        // Needed in every frame, because an attack uses up the plan and the next step would find
        // none.
        EXPECT_TRUE(npc->engageTarget(foe)) << n;
        EXPECT_TRUE(npc->combatStep()) << n;
        if (currentKind() == NPCActionKind::Attack) {
            attackFrames.push_back(n);
            // The blow is over at once; the character stands again.
            enter(*npc, NPCActionKind::Stand);
        } else {
            EXPECT_EQ(currentKind(), NPCActionKind::Stand) << n;
        }
    }
    EXPECT_EQ(attackFrames, (std::vector<int>{3, 6, 9, 12}));
}

TEST_F(CombatStepFixture, AttackThatDoesNotStartResetsThePlan)
{
    // With no image in any action record the attack state cannot be entered, though the foe is in
    // reach.
    for (NPCActionResource& record : npc->actionResources)
        record.image = nullptr;
    enter(*npc, NPCActionKind::Stand);
    EXPECT_FALSE(engageAndStep());
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_FALSE(npc->combatStep()) << "no plan";
}

}  // namespace
}  // namespace CombatPlanTest
