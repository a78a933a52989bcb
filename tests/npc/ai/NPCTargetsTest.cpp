// Whom a character fights: the AI switch, hostility, liveness, taking up a
// target or a one-option plan, forgetting them, and the fighting time.
#include "AiFixture.h"

#include "effects/Effect.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace AiTest {
namespace {

// Checks how a character takes up, keeps and loses the one it fights. The fixture puts a character
// on a fixed tile and an enemy two steps below it, and the tests drive the real calls and read the
// character's public fields straight afterwards. Taking up a target or a plan starts the fight and
// its clock, clearing the target undoes both, and switching the AI off or letting the clock run
// out leads to the same cleared state. Liveness and hostility are asked separately and depend on
// the other's current fields. The fighting-time tests build on the same pair, but start with the
// target already taken up.
class AiTargetsTest : public AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};
    std::shared_ptr<AiNpc> npc = character(kOwn);
    std::shared_ptr<AiNpc> enemy = character(below(kOwn, 2), NPCKind::Fighter, NPCRelation::Friend);
};

// Only the step from enabled to disabled clears anything. A call that repeats the present value
// returns with targets and think times untouched, and enabling keeps them too.
TEST_F(AiTargetsTest, DisablingTheAIForgetsTargetsButTheSameValueChangesNothing)
{
    // The think times get odd non-zero values so that a reset to 0 can be told from a field that
    // was never touched.
    npc->setAttackTarget(enemy);
    npc->nextIdleThinkTime = 5;
    npc->lastCombatThinkTime = 6;

    npc->setAIDisabled(false);
    EXPECT_TRUE(npc->fighting);
    EXPECT_EQ(npc->currentCombatTarget.lock(), enemy);
    EXPECT_EQ(npc->nextIdleThinkTime, 5u);

    npc->setAIDisabled(true);
    EXPECT_TRUE(npc->IsAIDisabled);
    EXPECT_FALSE(npc->fighting);
    EXPECT_TRUE(npc->currentCombatTarget.expired());
    EXPECT_FALSE(npc->hasLastSeen);
    EXPECT_EQ(npc->nextIdleThinkTime, 0u);
    EXPECT_EQ(npc->lastCombatThinkTime, 0u);

    // A target can be taken up while the AI is off. It is set here so that the repeated disable
    // below has something it could wrongly clear.
    npc->setAttackTarget(enemy);
    npc->nextIdleThinkTime = 7;
    npc->setAIDisabled(true);
    EXPECT_EQ(npc->currentCombatTarget.lock(), enemy) << "already disabled: kept";
    EXPECT_EQ(npc->nextIdleThinkTime, 7u);
    npc->setAIDisabled(false);
    EXPECT_FALSE(npc->IsAIDisabled);
    EXPECT_EQ(npc->currentCombatTarget.lock(), enemy) << "enabling keeps the targets";
}

TEST_F(AiTargetsTest, HostilityIsAFightersView)
{
    // Kinds and relations are kept as plain numbers so that the table can also hold pairs that
    // differ in one value only.
    struct Row {
        std::int32_t ownKind, ownRelation, otherKind, otherRelation;
        bool hostile;
    };
    // A row is hostile only if the own Kind is 1, the other's Kind is 1 or 2 and the relations
    // differ. So 1/1 against 1/0 is hostile, 1/1 against 1/1 is not, and 1/1 against 3/0 is not
    // although the relations differ.
    const Row rows[] = {
        {1, 1, 1, 0, true},  {1, 1, 1, 1, false}, {1, 0, 1, 2, true},  {1, 3, 1, 3, false},
        {1, 1, 2, 0, true},  {1, 2, 2, 0, true},  {1, 0, 2, 0, false}, {1, 1, 0, 0, false},
        {1, 1, 3, 0, false}, {1, 1, 5, 0, false}, {1, 1, 6, 0, false}, {0, 1, 1, 0, false},
        {3, 0, 1, 1, false}, {2, 0, 1, 1, false}, {6, 1, 2, 0, false},
    };
    for (const Row& row : rows) {
        // The same two characters are rewritten for each row, so the answer has to come from their
        // present fields and not from an earlier verdict.
        npc->Kind = row.ownKind;
        npc->Relation = row.ownRelation;
        enemy->Kind = row.otherKind;
        enemy->Relation = row.otherRelation;
        EXPECT_EQ(npc->isHostileTo(enemy), row.hostile)
            << row.ownKind << "/" << row.ownRelation << " against " << row.otherKind << "/" << row.otherRelation;
    }
    // The last row leaves the character as 6/1, which is hostile to nobody here, so it is made a
    // fighter again before the remaining checks.
    npc->Kind = NPCKind::Fighter;
    npc->Relation = NPCRelation::Enemy;
    EXPECT_TRUE(npc->isHostileTo(world_.player)) << "the world's player is Kind 2";
    EXPECT_FALSE(npc->isHostileTo(nullptr));
    EXPECT_FALSE(npc->isHostileTo(std::make_shared<Effect>())) << "not a character";
}

TEST_F(AiTargetsTest, TargetLiveness)
{
    // An empty reference counts as not alive, just like an expired one.
    EXPECT_FALSE(npc->isTargetAlive({}));
    {
        // The world's list holds the character as well, so it must be removed there and the local
        // pointer reset before the weak reference can expire.
        auto gone = character({5, 5});
        std::weak_ptr<GameElement> reference = gone;
        world_.npcs->remove(gone);
        gone.reset();
        EXPECT_FALSE(npc->isTargetAlive(reference)) << "expired";
    }
    // The temporary lives until the end of the full expression, so the reference is still valid
    // during the call.
    EXPECT_TRUE(npc->isTargetAlive(std::make_shared<Effect>())) << "any other element lives";
    EXPECT_TRUE(npc->isTargetAlive(enemy));
    enter(*enemy, NPCActionKind::Death);
    EXPECT_FALSE(npc->isTargetAlive(enemy));
    enter(*enemy, NPCActionKind::Hide);
    EXPECT_FALSE(npc->isTargetAlive(enemy));
    // Back to standing, so that from here on only Life and Kind can decide the answer.
    enter(*enemy, NPCActionKind::Stand);
    enemy->Life = 0;
    EXPECT_TRUE(npc->isTargetAlive(enemy)) << "only the player dies by its Life";
    // Life is still 0. Changing the Kind alone turns the answer from alive to dead.
    enemy->Kind = NPCKind::Player;
    EXPECT_FALSE(npc->isTargetAlive(enemy));
    enemy->Life = 1;
    EXPECT_TRUE(npc->isTargetAlive(enemy));
}

TEST_F(AiTargetsTest, TakingUpATargetRemembersItOnlyWhenSeen)
{
    // With a radius of 3 the enemy at two steps is seen, while the character placed at four steps
    // further down is not.
    npc->VisionRadius = 3;
    // A null target starts no fight.
    npc->setAttackTarget(nullptr);
    EXPECT_FALSE(npc->fighting);

    // The time is moved off kStart so that the stamps checked below must come from the moment of
    // the call.
    npc->setTime(kStart + 40);
    npc->setAttackTarget(enemy);
    EXPECT_TRUE(npc->fighting);
    EXPECT_EQ(npc->fightingTimeLeft, 10000u);
    EXPECT_EQ(npc->currentCombatTarget.lock(), enemy);
    EXPECT_EQ(npc->currentCombatTargetTime, kStart + 40);
    EXPECT_TRUE(npc->hasLastSeen);
    EXPECT_EQ(npc->lastSeenTarget.lock(), enemy);
    EXPECT_EQ(npc->lastSeenTile, enemy->tile());
    EXPECT_EQ(npc->lastSeenTime, kStart + 40);

    // The current target and the last sighting are separate records. An unseen target replaces the
    // first and its time, but leaves the tile, time and character of the second.
    auto far = character(below(kOwn, 4));
    npc->setTime(kStart + 90);
    npc->setAttackTarget(far);
    EXPECT_EQ(npc->currentCombatTarget.lock(), far);
    EXPECT_EQ(npc->currentCombatTargetTime, kStart + 90);
    EXPECT_EQ(npc->lastSeenTarget.lock(), enemy) << "out of sight: the old sighting stays";
    EXPECT_EQ(npc->lastSeenTime, kStart + 40);
}

TEST_F(AiTargetsTest, ActionPlanFillsEveryField)
{
    struct Row {
        std::int32_t moveKind, region;
        bool lineAim;
    };
    // A stand tile counts as a line aim only for move kind 11 together with region 2 or 5. The
    // false rows break one half at a time: 11/1 has the wrong region, 10/2 the wrong kind.
    const Row rows[] = {{11, 2, true}, {11, 5, true}, {11, 1, false}, {11, 3, false}, {10, 2, false}, {0, 5, false}};
    for (const Row& row : rows) {
        // Each round starts from a cleared target, and the flag is then set by hand so that
        // setActionPlan has to put it back to false itself.
        npc->clearTarget();
        npc->actionPlan.standTileCannotHit = true;
        AttackOption option;
        option.magic = NpcTest::standInMagic();
        option.distance = 4;
        option.moveKind = row.moveKind;
        option.region = row.region;
        option.level = 3;
        npc->setTime(kStart + 7);
        // The target's tile is handed in separately and kept as given, while the stand tile and
        // the refresh tile come from the character's own position.
        npc->setActionPlan(enemy, option, {21, 43});
        const AIActionPlan& plan = npc->actionPlan;
        EXPECT_EQ(plan.kind, 2);
        EXPECT_EQ(plan.option.magic, option.magic);
        EXPECT_EQ(plan.option.distance, 4);
        EXPECT_EQ(plan.option.level, 3);
        EXPECT_TRUE(plan.active);
        EXPECT_EQ(plan.target.lock(), enemy);
        EXPECT_EQ(plan.createdTime, kStart + 7);
        EXPECT_EQ(plan.standTile, kOwn);
        EXPECT_EQ(plan.standTileIsLineAim, row.lineAim) << row.moveKind << "/" << row.region;
        EXPECT_FALSE(plan.standTileCannotHit);
        EXPECT_EQ(plan.targetTileAtPlan, (TileCoord{21, 43}));
        EXPECT_EQ(plan.npcTileAtRefresh, kOwn);
        EXPECT_TRUE(npc->fighting);
        EXPECT_EQ(npc->fightingTimeLeft, 10000u);
        EXPECT_EQ(npc->currentCombatTarget.lock(), enemy);
        EXPECT_EQ(npc->currentCombatTargetTime, kStart + 7);
        EXPECT_FALSE(npc->hasLastSeen) << "a plan is no sighting";
    }
}

TEST_F(AiTargetsTest, ClearTargetClearsExactlyItsFields)
{
    // The order fills all groups of fields: the attack target leaves a sighting behind, and the
    // plan set afterwards adds its own fields without removing that sighting.
    npc->setAttackTarget(enemy);
    npc->lastCombatTarget = enemy;
    npc->lastCombatTargetTime = 3;
    npc->lastHitDirection = {1, -1};
    npc->hasLastHitDirection = true;
    npc->setActionPlan(enemy, AttackOption{}, enemy->tile());
    // The default is true, so only a false value here can show that the plan's option was really
    // reset.
    npc->actionPlan.option.notSelfCast = false;
    npc->followElement = enemy;
    npc->fearedCharacter = enemy;
    npc->nextIdleThinkTime = 11;
    npc->lastCombatThinkTime = 12;
    npc->followTargetName = "Guide";

    npc->clearTarget();
    EXPECT_FALSE(npc->fighting);
    EXPECT_EQ(npc->fightingTimeLeft, 0u);
    EXPECT_TRUE(npc->lastCombatTarget.expired());
    EXPECT_EQ(npc->lastCombatTargetTime, 0u);
    EXPECT_EQ(npc->lastHitDirection, (PointI{}));
    EXPECT_FALSE(npc->hasLastHitDirection);
    EXPECT_TRUE(npc->currentCombatTarget.expired());
    EXPECT_EQ(npc->currentCombatTargetTime, 0u);
    EXPECT_TRUE(npc->lastSeenTarget.expired());
    EXPECT_EQ(npc->lastSeenTime, 0u);
    EXPECT_EQ(npc->lastSeenTile, (TileCoord{}));
    EXPECT_FALSE(npc->hasLastSeen);
    EXPECT_EQ(npc->actionPlan.kind, 0);
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_TRUE(npc->actionPlan.target.expired());
    EXPECT_TRUE(npc->actionPlan.option.notSelfCast) << "a reset plan casts not on itself";
    EXPECT_EQ(npc->actionPlan.createdTime, 0u);
    // Not target fields.
    EXPECT_EQ(npc->followElement.lock(), enemy);
    EXPECT_EQ(npc->fearedCharacter.lock(), enemy);
    // clearTarget leaves the think times alone, whereas disabling the AI sets both to 0.
    EXPECT_EQ(npc->nextIdleThinkTime, 11u);
    EXPECT_EQ(npc->lastCombatThinkTime, 12u);
    EXPECT_EQ(npc->followTargetName, "Guide");
}

TEST_F(AiTargetsTest, DisplayNamePrefersShowName)
{
    npc->Name = "guard01";
    EXPECT_EQ(npc->displayName(), "guard01");
    npc->ShowName = "Guard";
    EXPECT_EQ(npc->displayName(), "Guard");
}

// Starts each test in a fight with a full clock of 10000. The standing action records every delta
// it is given, which shows whether the controller still ran.
class AiFightingTimeTest : public AiTargetsTest {
protected:
    void SetUp() override
    {
        state = enter(*npc, NPCActionKind::Stand);
        state->onUpdate = [this](std::uint64_t delta) { controllerDeltas.push_back(delta); };
        npc->setAttackTarget(enemy);
    }
    std::shared_ptr<TestSupport::TestActionState> state;
    std::vector<std::uint64_t> controllerDeltas;
};

TEST_F(AiFightingTimeTest, CountsDownThenDropsTheTarget)
{
    // 10000 less 9999 leaves 1, which is still a fight. The next tick of 1 reaches 0 and drops the
    // target with its sighting.
    npc->tickTargetTimer(9999);
    EXPECT_TRUE(npc->fighting);
    EXPECT_EQ(npc->fightingTimeLeft, 1u);
    EXPECT_EQ(npc->currentCombatTarget.lock(), enemy);
    npc->tickTargetTimer(1);
    EXPECT_FALSE(npc->fighting);
    EXPECT_EQ(npc->fightingTimeLeft, 0u);
    EXPECT_TRUE(npc->currentCombatTarget.expired());
    EXPECT_FALSE(npc->hasLastSeen);
    // No fight is left to count down, yet the delta must still reach the controller.
    npc->tickTargetTimer(30);
    EXPECT_EQ(controllerDeltas, (std::vector<std::uint64_t>{9999, 1, 30})) << "the controller runs every time";
}

TEST_F(AiFightingTimeTest, ALongFrameDropsTheTargetAtOnce)
{
    // A plain unsigned subtraction of this delta from 10000 would wrap round to 10001 and keep the
    // fight going.
    npc->tickTargetTimer(std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(npc->fighting);
    EXPECT_TRUE(npc->currentCombatTarget.expired());
}

TEST_F(AiFightingTimeTest, FramesCountItExceptWhilePetrified)
{
    frame(*npc, 4000);
    EXPECT_EQ(npc->fightingTimeLeft, 6000u);
    npc->petrified = true;
    // Long enough to outlast the two frames below. Their 10000 together would have used up the
    // remaining 6000 if the clock had run.
    npc->petrifiedRemaining = 60000;
    frame(*npc, 5000);
    frame(*npc, 5000);
    EXPECT_EQ(npc->fightingTimeLeft, 6000u) << "a petrified character's clock stands";
    EXPECT_TRUE(npc->fighting);
    npc->clearPetrified();
    // Exactly the remaining 6000, so the clock reaches 0 in this frame.
    frame(*npc, 6000);
    EXPECT_FALSE(npc->fighting);
    EXPECT_TRUE(npc->currentCombatTarget.expired());
}

}  // namespace
}  // namespace AiTest
