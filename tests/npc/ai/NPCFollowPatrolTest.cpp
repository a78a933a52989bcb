// Following a leader, walking a patrol, scripted destinations and the tiles
// a character is about to step onto.
#include "AiFixture.h"

#include "effects/Effect.h"

#include <gtest/gtest.h>

#include <vector>

namespace AiTest {
namespace {

// Checks how a character moves when no fight drives it: whether it has someone to follow, which
// patrol waypoint it heads for, whether a scripted destination is set and which tiles it is about
// to step onto. The tests set the character's fields directly, make one call and read back the
// path, the waypoint index or the flags. No frame is run, so what changes between two checks comes
// from the calls and assignments in between.
class AiFollowTest : public AiFixture {};

TEST_F(AiFollowTest, PartnersFollowUnlessStaying)
{
    auto partner = character({20, 40}, NPCKind::Partner, NPCRelation::Friend);
    EXPECT_TRUE(partner->isFollowTargetPresent());
    partner->partnerStays = true;
    EXPECT_FALSE(partner->isFollowTargetPresent());
}

TEST_F(AiFollowTest, OthersFollowANameThatIsFound)
{
    // A character that is not a partner looks its leader up by name. Since a failed lookup empties
    // the name, a leader who turns up later is not followed until the name is set again.
    auto npc = character({20, 40}, NPCKind::Plain);
    EXPECT_FALSE(npc->isFollowTargetPresent()) << "no name";
    auto leader = character({20, 46}, NPCKind::Plain);
    leader->Name = "Guide";
    npc->followTargetName = "Guide";
    EXPECT_TRUE(npc->isFollowTargetPresent());
    EXPECT_EQ(npc->followTargetName, "Guide");

    npc->followTargetName = "Nobody";
    EXPECT_FALSE(npc->isFollowTargetPresent());
    EXPECT_TRUE(npc->followTargetName.empty()) << "a name without a match is forgotten";
}

// The members are built after the AiFixture base, so the world that character() lists into already
// exists here.
class AiPatrolTest : public AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};
    std::shared_ptr<AiNpc> npc = character(kOwn, NPCKind::Plain);
};

TEST_F(AiPatrolTest, WalksToTheNextWaypointNotYetReached)
{
    // Index 0 names the tile the character already stands on, so the step moves on to index 1 and
    // the path ends three tiles down.
    npc->fixedPosPoints = {kOwn, below(kOwn, 3), {24, 40}};
    npc->CurrentFixedPosIndex = 0;
    EXPECT_TRUE(npc->patrolStep());
    EXPECT_EQ(npc->CurrentFixedPosIndex, 1) << "the reached waypoint is passed";
    EXPECT_TRUE(npc->isWalking());
    ASSERT_FALSE(npc->path.empty());
    EXPECT_EQ(npc->path.back(), below(kOwn, 3));

    // The index advances when the character stands on the waypoint, not when a walk to it starts,
    // so a second step during the walk keeps 1.
    EXPECT_TRUE(npc->patrolStep());
    EXPECT_EQ(npc->CurrentFixedPosIndex, 1) << "not reached yet: the index stays";
}

TEST_F(AiPatrolTest, AnIndexPastTheEndWraps)
{
    npc->fixedPosPoints = {below(kOwn, 2), {24, 40}};
    // With two waypoints the valid indices are 0 and 1, so 2 starts again at the front.
    npc->CurrentFixedPosIndex = 2;
    EXPECT_TRUE(npc->patrolStep());
    EXPECT_EQ(npc->CurrentFixedPosIndex, 0);
    EXPECT_EQ(npc->path.back(), below(kOwn, 2));
}

TEST_F(AiPatrolTest, EveryWaypointHereAnswersFalse)
{
    // From index 1 the search tries 1, 2 and 0, finds the character on all of them and stops where
    // it began instead of looping forever.
    npc->fixedPosPoints = {kOwn, kOwn, kOwn};
    npc->CurrentFixedPosIndex = 1;
    EXPECT_FALSE(npc->patrolStep());
    EXPECT_EQ(npc->CurrentFixedPosIndex, 1) << "the search went once round";
    EXPECT_FALSE(npc->isWalking());
    // An index outside the list becomes 0 and is not reduced modulo the size, which would give 7 %
    // 3 = 1.
    npc->CurrentFixedPosIndex = 7;
    EXPECT_FALSE(npc->patrolStep());
    EXPECT_EQ(npc->CurrentFixedPosIndex, 0);
}

TEST_F(AiPatrolTest, RefusesWhileMovedByOthersOrWithoutAPath)
{
    // One waypoint is no fixed path; the second list shows that two are enough.
    npc->fixedPosPoints = {below(kOwn, 2)};
    EXPECT_FALSE(npc->hasFixedPath());
    EXPECT_FALSE(npc->patrolStep());
    npc->fixedPosPoints = {below(kOwn, 2), {24, 40}};
    ASSERT_TRUE(npc->hasFixedPath());

    npc->knockBack.bounceDistance = 2.0f;
    EXPECT_FALSE(npc->patrolStep()) << "knocked back";
    npc->knockBack.bounceDistance = 0.0f;
    npc->forcedMove.forcedMoveActive = true;
    EXPECT_FALSE(npc->patrolStep()) << "forced move";
    npc->forcedMove.forcedMoveActive = false;
    auto carrier = std::make_shared<Effect>();
    npc->addAttachedEffect(carrier);
    EXPECT_FALSE(npc->patrolStep()) << "carried";
    EXPECT_FALSE(npc->isWalking());
    // The test holds the effect's owning pointer, so dropping it frees the character without a
    // detach call.
    carrier.reset();
    EXPECT_TRUE(npc->patrolStep());
}

TEST_F(AiPatrolTest, AnswersWhetherTheCharacterNowWalks)
{
    // The waypoint is walled in: no walk starts.
    const TileCoord closed = below(kOwn, 4);
    // The map is replaced first and the character made afterwards, so it is placed in the world
    // that has the closed ring. The index stays 0: an unreachable waypoint is not skipped in
    // favour of the open one at {24, 40}.
    load(MoveTest::Layout(40, 80).ring(closed));
    npc = character(kOwn, NPCKind::Plain);
    npc->fixedPosPoints = {closed, {24, 40}};
    EXPECT_FALSE(npc->patrolStep());
    EXPECT_FALSE(npc->isWalking());
    EXPECT_EQ(npc->CurrentFixedPosIndex, 0);
}

class AiDestinationTest : public AiFixture {
protected:
    std::shared_ptr<AiNpc> npc = character({20, 40}, NPCKind::Plain);
};

TEST_F(AiDestinationTest, SetAndClear)
{
    EXPECT_FALSE(npc->hasDestination());
    // The path type depends on whether a destination is set: 5 without one, 3 with one, and 5
    // again once it is cleared.
    EXPECT_EQ(npc->destinationPathType(), 5);
    npc->destinationWalkActive = true;
    npc->setDestination({7, 9});
    EXPECT_EQ(npc->DestinationMapPosX, 7);
    EXPECT_EQ(npc->DestinationMapPosY, 9);
    EXPECT_FALSE(npc->destinationWalkActive) << "a new destination ends the pending scripted walk";
    EXPECT_TRUE(npc->hasDestination());
    EXPECT_EQ(npc->destinationPathType(), 3);
    npc->setDestination({0, 9});
    EXPECT_TRUE(npc->hasDestination()) << "only (0, 0) is none";
    npc->clearDestination();
    EXPECT_EQ(npc->DestinationMapPosX, 0);
    EXPECT_EQ(npc->DestinationMapPosY, 0);
    EXPECT_FALSE(npc->hasDestination());
    EXPECT_EQ(npc->destinationPathType(), 5);
}

TEST_F(AiDestinationTest, PendingStepTiles)
{
    auto state = enter(*npc, NPCActionKind::Walk);
    EXPECT_TRUE(npc->pendingStepTiles().empty()) << "an action without a destination";
    state->target = TileCoord{21, 42};
    EXPECT_EQ(npc->pendingStepTiles(), (std::vector<TileCoord>{{21, 42}}));

    // An interrupted move takes precedence over the action: the walk state still targets {21, 42},
    // but the reserved tile alone is reported.
    npc->interruptedMoveActive = true;
    npc->interruptedHasReservedTile = true;
    npc->interruptedReservedTile = {20, 41};
    EXPECT_EQ(npc->pendingStepTiles(), (std::vector<TileCoord>{{20, 41}})) << "the interrupted move's tile";
    // Without a reserved tile the interrupted move reports nothing, and the answer does not fall
    // back on the action's target.
    npc->interruptedHasReservedTile = false;
    EXPECT_TRUE(npc->pendingStepTiles().empty());
}

}  // namespace
}  // namespace AiTest
