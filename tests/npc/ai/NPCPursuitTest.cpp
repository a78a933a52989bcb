// What a character sees, how long a sighting may be chased, and the
// pursuit check that keeps or drops targets and plans.
#include "AiFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace AiTest {
namespace {

// Checks the chain from seeing to pursuing. canSeeTile decides what is visible, a sighting is
// remembered with its tile and time, and canChaseLastSeen decides whether that memory may still be
// followed. updatePursuit builds on both: it keeps a recent plan against a visible or remembered
// target, and otherwise falls back on the targets being fought. The tests move characters, clocks
// and flags by hand to reach each limit from both sides.
class AiVisionTest : public AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};
};

TEST_F(AiVisionTest, SightEndsAtTheVisionRadius)
{
    auto npc = character(kOwn);
    // The radius is inclusive and holds downwards as well as sideways: 5 tiles are seen, 6 are
    // not.
    npc->VisionRadius = 5;
    EXPECT_TRUE(npc->canSeeTile(kOwn));
    EXPECT_TRUE(npc->canSeeTile(below(kOwn, 5)));
    EXPECT_FALSE(npc->canSeeTile(below(kOwn, 6)));
    EXPECT_TRUE(npc->canSeeTile({25, 40}));
    EXPECT_FALSE(npc->canSeeTile({26, 40}));
}

TEST_F(AiVisionTest, BlindCharactersSeeNothingButThePlayerStillSees)
{
    auto npc = character(kOwn);
    npc->blindRemaining = 1;
    EXPECT_FALSE(npc->canSeeTile(kOwn)) << "not even at distance 0";
    // The blind time is still set; only the kind has changed, so blindness is ignored for the
    // player's kind.
    npc->Kind = NPCKind::Player;
    EXPECT_TRUE(npc->canSeeTile(kOwn));
    EXPECT_TRUE(npc->canSeeTile(below(kOwn, 3)));
}

TEST_F(AiVisionTest, AWallBlocksSight)
{
    // A single wall tile may not be enough, since sight is also tried from the neighbouring tile
    // toward the target. The extra walls close the way around the middle one.
    load(MoveTest::Layout(40, 80).wall(below(kOwn, 2)).wall({20, 41}).wall({19, 41}).wall({19, 43}).wall({20, 43}));
    auto npc = character(kOwn);
    EXPECT_FALSE(npc->canSeeTile(below(kOwn, 4)));
    EXPECT_TRUE(npc->canSeeTile({24, 40})) << "sideways is open";
}

// The line from the own tile to the target is blocked, but the line from
// the neighbour toward the target is open: the character looks past the
// obstacle. Which wall does that depends on the line walk, so the case is
// searched among walls near the character and then checked both ways.
TEST_F(AiVisionTest, LooksPastAnObstacleFromTheNeighbouringTile)
{
    const TileCoord targets[] = {{22, 46}, {23, 45}, {21, 47}, {24, 44}};
    bool found = false;
    for (const TileCoord target : targets) {
        // This is the first tile on the way to the target, from which the second line of sight is
        // drawn.
        const TileCoord beside = neighborTile(kOwn, directionBetweenTiles(kOwn, target));
        for (std::int32_t y = 36; y <= 46 && !found; ++y) {
            for (std::int32_t x = 17; x <= 24 && !found; ++x) {
                const TileCoord wall{x, y};
                // A wall on one of the three tiles in question would test something else than an
                // obstacle between them.
                if (wall == kOwn || wall == beside || wall == target)
                    continue;
                load(MoveTest::Layout(40, 80).wall(wall));
                // A candidate counts only if it blocks the line from the own tile and leaves the
                // line from the neighbour open.
                if (world_.map->hasLineOfSight(kOwn, target) || !world_.map->hasLineOfSight(beside, target))
                    continue;
                found = true;
                auto npc = character(kOwn);
                EXPECT_TRUE(npc->canSeeTile(target)) << "wall " << x << "," << y;
                // A neighbour that does not let sight through gives nothing.
                load(MoveTest::Layout(40, 80).wall(wall).wall(beside));
                EXPECT_FALSE(npc->canSeeTile(target));
            }
        }
        if (found)
            break;
    }
    ASSERT_TRUE(found) << "no wall hides a target from the own tile only";
}

class AiChaseTest : public AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};
    void SetUp() override
    {
        npc->VisionRadius = 4;
        // Setting the target also records the sighting: the enemy's tile two steps down, at
        // kStart. The chase tests measure age and distance from these two values.
        npc->setAttackTarget(enemy);
        ASSERT_TRUE(npc->hasLastSeen);
    }
    std::shared_ptr<AiNpc> npc = character(kOwn);
    std::shared_ptr<AiNpc> enemy = character(below(kOwn, 2), NPCKind::Fighter, NPCRelation::Friend);
};

TEST_F(AiChaseTest, ASightingLastsEightSeconds)
{
    // The limit is inclusive, 8000 ms after the sighting. The remembered tile is handed out under
    // the same limit and is empty one millisecond later.
    npc->setTime(kStart + 8000);
    EXPECT_TRUE(npc->canChaseLastSeen(enemy));
    EXPECT_EQ(npc->lastSeenTargetTile(enemy), std::optional<TileCoord>(below(kOwn, 2)));
    npc->setTime(kStart + 8001);
    EXPECT_FALSE(npc->canChaseLastSeen(enemy));
    EXPECT_EQ(npc->lastSeenTargetTile(enemy), std::nullopt);
}

TEST_F(AiChaseTest, ASightingReachesTwiceTheVisionRadius)
{
    // The sighting lies two steps below; eight steps from it still chase.
    place(*npc, below(kOwn, 10));
    EXPECT_TRUE(npc->canChaseLastSeen(enemy));
    place(*npc, below(kOwn, 11));
    EXPECT_FALSE(npc->canChaseLastSeen(enemy));
    // This range check compares the two tiles it is given; the character, now 11 steps down,
    // supplies only its vision radius.
    EXPECT_TRUE(npc->isWithinChaseRange(kOwn, below(kOwn, 8)));
    EXPECT_FALSE(npc->isWithinChaseRange(kOwn, below(kOwn, 9)));
    EXPECT_TRUE(npc->isWithinChaseRange({0, 0}, {8, 0}));
    EXPECT_FALSE(npc->isWithinChaseRange({0, 0}, {9, 0}));
}

TEST_F(AiChaseTest, OnlyTheTargetBeingFoughtMayBeChased)
{
    npc->currentCombatTarget.reset();
    EXPECT_FALSE(npc->canChaseLastSeen(enemy));
    npc->lastCombatTarget = enemy;
    EXPECT_TRUE(npc->canChaseLastSeen(enemy)) << "the last combat target counts";

    auto other = character(below(kOwn, 1));
    // `other` is now the target being fought, but the sighting belongs to `enemy`, and a sighting
    // is not passed from one character to another.
    npc->currentCombatTarget = other;
    EXPECT_FALSE(npc->canChaseLastSeen(other)) << "seen was someone else";
    EXPECT_FALSE(npc->canChaseLastSeen(nullptr));

    enter(*enemy, NPCActionKind::Death);
    EXPECT_FALSE(npc->canChaseLastSeen(enemy)) << "dead";
    // The enemy is made able to act again and passes once more, so the failures below are due to
    // the sighting's fields alone.
    enter(*enemy, NPCActionKind::Stand);
    EXPECT_TRUE(npc->canChaseLastSeen(enemy));

    npc->lastSeenTime = 0;
    EXPECT_FALSE(npc->canChaseLastSeen(enemy)) << "a time never set";
    npc->lastSeenTime = kStart;
    npc->hasLastSeen = false;
    EXPECT_FALSE(npc->canChaseLastSeen(enemy));
}

class AiPursuitTest : public AiChaseTest {};

TEST_F(AiPursuitTest, ACharacterWithoutAIDropsItsTargets)
{
    struct Row {
        const char* pending;
        void (*set)(NPC&);
        // A pending scripted movement may still need the element it follows, so that pointer must
        // survive while the combat targets are dropped.
        bool keepsFollowElement;
    };
    const Row rows[] = {
        {"nothing", [](NPC&) {}, false},
        {"script move", [](NPC& n) { n.scriptMoveActive = true; }, true},
        {"scripted walk", [](NPC& n) { n.destinationWalkActive = true; }, true},
        {"destination", [](NPC& n) { n.setDestination({3, 4}); }, true},
    };
    for (const Row& row : rows) {
        // The previous row's call cleared the targets, so they are set afresh. The enemy itself
        // stays alive, so an expired followElement below means that the pointer was reset.
        npc->setAttackTarget(enemy);
        npc->followElement = enemy;
        npc->IsAIDisabled = true;
        npc->scriptMoveActive = false;
        npc->destinationWalkActive = false;
        npc->clearDestination();
        row.set(*npc);
        EXPECT_FALSE(npc->updatePursuit()) << row.pending;
        EXPECT_FALSE(npc->fighting) << row.pending;
        EXPECT_TRUE(npc->currentCombatTarget.expired()) << row.pending;
        EXPECT_EQ(npc->followElement.expired(), !row.keepsFollowElement) << row.pending;
    }
}

TEST_F(AiPursuitTest, TheNPCAISwitchAlsoStopsIt)
{
    global().npcAIEnabled = false;
    EXPECT_FALSE(npc->updatePursuit());
    EXPECT_TRUE(npc->currentCombatTarget.expired());
}

TEST_F(AiPursuitTest, TheControlledCharacterGoesOn)
{
    // Control by the player also makes isAIEnabled() false, so the pursuit check cannot rely on
    // that answer alone: it would drop the target the player is fighting.
    player().controlled = npc;
    ASSERT_FALSE(npc->isAIEnabled());
    EXPECT_TRUE(npc->updatePursuit());
    EXPECT_EQ(npc->currentCombatTarget.lock(), enemy);
}

TEST_F(AiPursuitTest, APlanIsTrustedForTwoSeconds)
{
    // Clearing the target leaves the plan as the only reason to go on. It is made at kStart, so it
    // holds at 1999 ms and is reset at 2000.
    npc->clearTarget();
    npc->setActionPlan(enemy, AttackOption{}, enemy->tile());
    npc->setTime(kStart + 1999);
    EXPECT_TRUE(npc->updatePursuit()) << "visible target";
    EXPECT_EQ(npc->actionPlan.kind, 2);
    npc->setTime(kStart + 2000);
    EXPECT_FALSE(npc->updatePursuit()) << "no sighting to fall back on";
    EXPECT_EQ(npc->actionPlan.kind, 0);
    EXPECT_FALSE(npc->actionPlan.active);
}

TEST_F(AiPursuitTest, APlanAgainstADeadTargetResets)
{
    npc->setActionPlan(enemy, AttackOption{}, enemy->tile());
    enter(*enemy, NPCActionKind::Death);
    // Half a second is well within the plan's two seconds, so the reset is caused by the target's
    // death and not by age.
    npc->setTime(kStart + 500);
    EXPECT_FALSE(npc->updatePursuit());
    EXPECT_EQ(npc->actionPlan.kind, 0);
}

TEST_F(AiPursuitTest, AnUnseenPlanTargetNeedsASighting)
{
    // Out of sight now, but remembered: the plan stays.
    npc->setActionPlan(enemy, AttackOption{}, enemy->tile());
    // The distance to the enemy is now 9 - 2 = 7 steps, beyond the vision radius of 4 but within
    // the chase range of 8.
    place(*npc, below(kOwn, 9));
    ASSERT_FALSE(npc->canSeeTile(enemy->tile()));
    EXPECT_TRUE(npc->updatePursuit());
    EXPECT_EQ(npc->actionPlan.kind, 2);
    // Without the sighting it goes.
    npc->hasLastSeen = false;
    EXPECT_FALSE(npc->updatePursuit());
    EXPECT_EQ(npc->actionPlan.kind, 0);
}

TEST_F(AiPursuitTest, FallsBackOnTheCurrentThenTheLastCombatTarget)
{
    // No plan is set in this test, so the answer rests on the sighting together with whichever
    // combat target is still held.
    EXPECT_TRUE(npc->updatePursuit()) << "current target remembered";
    npc->currentCombatTarget.reset();
    EXPECT_FALSE(npc->updatePursuit());
    npc->lastCombatTarget = enemy;
    EXPECT_TRUE(npc->updatePursuit()) << "last combat target remembered";
    // One millisecond past the sighting's eight seconds, the last combat target no longer counts,
    // though its pointer is kept.
    npc->setTime(kStart + 8001);
    EXPECT_FALSE(npc->updatePursuit()) << "forgotten";
    EXPECT_EQ(npc->lastCombatTarget.lock(), enemy) << "the pursuit check drops no target itself";
}

}  // namespace
}  // namespace AiTest
