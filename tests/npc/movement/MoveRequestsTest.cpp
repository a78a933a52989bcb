// The walk, run and jump requests and the path walks: what they store,
// which action they ask for, how a repeated request meets a step under way,
// and the 80 ms gate after a failed search.
#include "MovementFixture.h"

#include "npc/movement/MoveDirections.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace MoveTest;

class MoveRequestTest : public MovementTest {};

// Direction 0 points down the map, toward a larger y, and 2 points left. The first is checked
// twice: against the front of the path and as a plain number.
TEST_F(MoveRequestTest, AWalkStoresThePathAndFacesItsFront)
{
    auto npc = character({10, 20});
    npc->walkTo({10, 30});
    ASSERT_EQ(kindOf(*npc), NPCActionKind::Walk);
    ASSERT_FALSE(npc->path.empty());
    EXPECT_EQ(npc->path.back(), (TileCoord{10, 30}));
    EXPECT_EQ(npc->direction, directionBetweenTiles(npc->tile(), npc->path.front()));
    EXPECT_EQ(npc->direction, 0);

    // Ends the walk first, so the run is a new action and not a request that meets a step under
    // way.
    npc->stand();
    npc->runTo({4, 20}, true);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Run);
    EXPECT_TRUE(state(*npc)->scripted) << "the switch flag reaches the controller";
    EXPECT_EQ(npc->direction, 2);
}

// With step state 1 the character is still on (10, 20) but already moving into (10, 22). The new
// route has to begin with that tile, or the step under way would no longer match the path. The
// action itself goes on and is not restarted.
TEST_F(MoveRequestTest, ARepeatedWalkReplansFromTheTileBeingEntered)
{
    auto npc = character({10, 20});
    const TileCoord entering{10, 22};
    walking(*npc, 1, {entering, {10, 24}});
    // A weak pointer does not keep the action alive, so it expires as soon as the controller drops
    // the walk for another one.
    const std::weak_ptr<StepState> walk = watchState(*npc);
    npc->walkTo({4, 22});
    ASSERT_FALSE(walk.expired()) << "the step goes on";
    EXPECT_EQ(state(*npc), walk.lock().get());
    ASSERT_GE(npc->path.size(), 2u);
    EXPECT_EQ(npc->path.front(), entering);
    EXPECT_EQ(npc->path.back(), (TileCoord{4, 22}));

    // Second half: the own tile is the one being entered.
    npc->stepState = 0;
    npc->walkTo({16, 20});
    EXPECT_EQ(npc->path.front(), npc->tile());
    EXPECT_EQ(npc->path.back(), (TileCoord{16, 20}));

    // A replan toward the tile being entered keeps just that tile.
    npc->stepState = 1;
    npc->path = {entering};
    npc->walkTo(entering);
    EXPECT_EQ(npc->path, (std::deque<TileCoord>{entering}));
    ASSERT_FALSE(walk.expired());
    EXPECT_EQ(walk.lock()->restarts, 0);
}

// A repeat to the same target is answered from the stored path, which spares a search. That holds
// only while the path ends at the target and starts with the tile being entered.
TEST_F(MoveRequestTest, ARepeatedWalkToTheSameTargetKeepsItsRoute)
{
    auto npc = character({10, 20});
    const TileCoord entering{10, 22};
    // A detour no search would choose: kept, so the repeat did not search.
    const std::deque<TileCoord> detour{entering, {11, 23}, {12, 24}, {11, 25}, {10, 26}};
    walking(*npc, 1, detour);
    npc->walkTo({10, 26});
    EXPECT_EQ(npc->path, detour);

    // Another target, or a path no longer starting at the tile being
    // entered, searches again.
    npc->walkTo({10, 27});
    EXPECT_EQ(npc->path.back(), (TileCoord{10, 27}));
    // From (10, 22) the way to (10, 27) needs far fewer tiles than the detour, so a detour that
    // had merely been extended would fail here.
    EXPECT_LT(npc->path.size(), detour.size() + 1);
    npc->stepState = 0;  // second half: the own tile is being entered
    // The path ends at the right target, but its front (10, 22) is not the own tile (10, 20) that
    // counts in the second half, so this request has to search.
    npc->path = detour;
    npc->walkTo({10, 26});
    EXPECT_EQ(npc->path.front(), npc->tile());
    EXPECT_EQ(npc->path.back(), (TileCoord{10, 26}));
}

// A request turned down before any search leaves no path and no failure time. If it recorded a
// failure, the gate would also block the next valid request.
TEST_F(MoveRequestTest, ARequestNeitherStateNorLocksAllow)
{
    auto npc = character({10, 20});
    auto busy = std::make_shared<StepState>(npc.get(), NPCActionKind::Attack);
    busy->accepts = [](std::int32_t) { return false; };
    npc->actionController->installAction(busy, false);
    npc->walkTo({10, 30});
    npc->runTo({10, 30}, false);
    npc->jumpTo({10, 30}, false);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Attack);
    EXPECT_TRUE(npc->path.empty());
    EXPECT_FALSE(npc->hasPathFailure);

    // Goes through the two lock flags by member pointer, with a new character for each, so every
    // request is tried against one lock at a time.
    for (auto lock : {&NPC::immobilized, &NPC::petrified}) {
        auto held = character({12, 20});
        (*held).*lock = true;
        held->walkTo({12, 30});
        held->runTo({12, 30}, false);
        held->jumpTo({12, 30}, false);
        held->sit();
        held->playSpecial();
        EXPECT_EQ(kindOf(*held), NPCActionKind::Stand);
        EXPECT_TRUE(held->path.empty());
    }
}

// The search succeeds because a path may end on an occupied tile, but here that tile is also the
// first step. It cannot be entered, so the walk ends in standing and counts as a failed search at
// the current time, 1000.
TEST_F(MoveRequestTest, AFirstTileThatCannotBeEnteredStandsAndGates)
{
    auto npc = character({10, 20});
    character({10, 22});  // stands on the target, which a path may end on
    walking(*npc, 0, {{10, 20}});
    npc->advancingStep = true;  // a new walk, not a replan
    npc->walkTo({10, 22});
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
    EXPECT_TRUE(npc->hasPathFailure);
    EXPECT_EQ(npc->lastPathFailureTime, 1000u);
}

// The failure at time 0 closes the gate up to 79, and at 80 a search is allowed again. The gate
// belongs to the character and not to the target: (10, 30) is open, as the walk at the end shows,
// and is still refused before that.
TEST_F(MoveRequestTest, TheFailureGateHoldsFor80Ms)
{
    Layout layout(40, 80);
    layout.ring({20, 40});
    load(layout);
    auto npc = character({10, 20}, 6);
    npc->setTime(0);  // a failure at time 0 gates as well
    npc->walkTo({20, 40});
    EXPECT_TRUE(npc->hasPathFailure);
    npc->setTime(79);
    npc->walkTo({10, 30});
    npc->runTo({10, 30}, false);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand) << "even toward another tile";
    EXPECT_EQ(npc->moveAlongPath({10, 30}, 1, false), MoveDirections::kFailed);
    EXPECT_EQ(npc->stepToward({10, 30}, 1, false, false), MoveDirections::kFailed);
    EXPECT_EQ(npc->walkToWithin({10, 30}, 1, false), MoveDirections::kFailed);
    // Refused requests leave the failure time alone. If they moved it, repeated asking would keep
    // the gate closed for good.
    EXPECT_EQ(npc->lastPathFailureTime, 0u) << "no new search";
    npc->setTime(80);
    npc->walkTo({10, 30});
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Walk);
}

// Unlike walkTo, a repeated path walk does not keep the tile being entered at its front. What
// happens to the action depends on the moment: a restart of the step in the first half, only a new
// path inside the end-of-step processing, and a whole new walk in the second half.
TEST_F(MoveRequestTest, ARepeatedPathWalkMeetsTheStepUnderWay)
{
    auto npc = character({10, 20});
    // First half: the running action restarts its step toward the new front.
    walking(*npc, 1, {{10, 22}});
    const std::weak_ptr<StepState> walk = watchState(*npc);
    EXPECT_EQ(npc->walkAlongPath({4, 20}, 0), MoveDirections::kMoving);
    ASSERT_FALSE(walk.expired());
    EXPECT_EQ(state(*npc), walk.lock().get());
    EXPECT_EQ(walk.lock()->restarts, 1);
    EXPECT_EQ(npc->path.back(), (TileCoord{4, 20}));
    EXPECT_EQ(npc->direction, 2);

    // Inside the end-of-step processing only the path changes.
    npc->advancingStep = true;
    EXPECT_EQ(npc->walkAlongPath({16, 20}, 0), MoveDirections::kMoving);
    ASSERT_FALSE(walk.expired());
    EXPECT_EQ(walk.lock()->restarts, 1);
    EXPECT_EQ(npc->path.back(), (TileCoord{16, 20}));
    npc->advancingStep = false;

    // Second half: stand, then a new walk.
    npc->stepState = 0;
    // Emptied so that the log holds only the switches made by the next call.
    log.clear();
    EXPECT_EQ(npc->walkAlongPath({10, 30}, 0), MoveDirections::kMoving);
    EXPECT_TRUE(walk.expired()) << "the first walk ended";
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Walk);
    // Kind 0 is standing and 2 is walking. The old action exits, the new one enters, and only then
    // is the old one destroyed, so an action may still be finishing a call while its successor
    // starts.
    EXPECT_EQ(log, (std::vector<std::string>{"exit 2", "enter 0", "destroy 2", "exit 0", "enter 2", "destroy 0"}));
}

// A change from walking to running goes through standing, even in the first half of a step: the
// log shows 2, 0 and then 3 for the run.
TEST_F(MoveRequestTest, AWalkerAskedToRunStandsThenRuns)
{
    auto npc = character({10, 20});
    walking(*npc, 1, {{10, 22}});
    log.clear();
    EXPECT_EQ(npc->runAlongPath({10, 30}, 1), MoveDirections::kMoving);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Run);
    EXPECT_EQ(log, (std::vector<std::string>{"exit 2", "enter 0", "destroy 2", "exit 0", "enter 3", "destroy 0"}));
    // A straight step down changes y by 2, so stopping one tile short of (10, 30) means (10, 28).
    EXPECT_EQ(npc->path.back(), (TileCoord{10, 28})) << "stops one tile short";
}

// From (10, 20) to (10, 24) is two steps, which already equals the stop distance. All three path
// walks then end the walk under way and report arrival, and that does not count as a failure.
TEST_F(MoveRequestTest, ArrivingAtTheStopDistanceStands)
{
    auto npc = character({10, 20});
    walking(*npc, 1, {{10, 22}});
    EXPECT_EQ(npc->walkAlongPath({10, 24}, 2), MoveDirections::kArrived);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
    // Set up again before each call, because the arrival before it left the character standing.
    walking(*npc, 1, {{10, 22}});
    EXPECT_EQ(npc->stepToward({10, 24}, 2, false, false), MoveDirections::kArrived);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
    walking(*npc, 1, {{10, 22}});
    EXPECT_EQ(npc->walkToWithin({10, 24}, 2, true), MoveDirections::kArrived);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
    EXPECT_FALSE(npc->hasPathFailure);
}

// When the search finds nothing, a character with the simple path type may still take one step
// straight toward the target: from (20, 46) to (20, 44). From (20, 44) the same step would lead
// into the ring, so it fails and the character stays standing.
TEST_F(MoveRequestTest, StepTowardFallsBackToOneDirectStep)
{
    // The target is walled in: no path, and no tile within 1 of it.
    Layout layout(40, 80);
    layout.ring({20, 40});
    load(layout);
    auto enemy = character({20, 46}, 1);
    enemy->Relation = 1;  // path type 0
    EXPECT_EQ(enemy->stepToward({20, 40}, 1, false, true), MoveDirections::kMoving);
    EXPECT_EQ(enemy->path, (std::deque<TileCoord>{{20, 44}}));
    EXPECT_EQ(kindOf(*enemy), NPCActionKind::Walk);

    auto blocked = character({20, 44}, 1);
    blocked->Relation = 1;
    EXPECT_EQ(blocked->stepToward({20, 40}, 1, false, true), MoveDirections::kFailed) << "the ring is in the way";
    EXPECT_EQ(kindOf(*blocked), NPCActionKind::Stand);

    auto searcher = character({24, 46}, 6);  // uses a path finder: no fallback
    EXPECT_EQ(searcher->stepToward({20, 40}, 1, false, true), MoveDirections::kFailed);
    EXPECT_TRUE(searcher->path.empty());
}

// With the last argument true a request plans at most five tiles, however far the target is. For a
// near one it plans the distance less the stop distance, here 4 - 2 = 2.
TEST_F(MoveRequestTest, AStepPathWalkIsShort)
{
    auto npc = character({10, 20});
    EXPECT_EQ(npc->walkToWithin({10, 60}, 1, true), MoveDirections::kMoving);
    EXPECT_EQ(npc->path.size(), 5u);
    npc->stand();
    EXPECT_EQ(npc->walkToWithin({10, 28}, 2, true), MoveDirections::kMoving);
    EXPECT_EQ(npc->path.size(), 2u) << "distance 4 less 2";

    // With the last argument false the path holds only the next tile.
    auto single = character({20, 20});
    EXPECT_EQ(single->walkToWithin({20, 60}, 1, false), MoveDirections::kMoving);
    EXPECT_EQ(single->path, (std::deque<TileCoord>{{20, 22}}));
}

// A jump has no route: whatever path was stored is replaced by the one landing tile that the map
// finds within JumpRadius.
TEST_F(MoveRequestTest, AJumpLeavesExactlyTheLanding)
{
    auto npc = character({10, 20});
    npc->JumpRadius = 2;
    // Left over from an earlier move; none of these tiles may survive the jump.
    npc->path = {{1, 1}, {2, 2}, {3, 3}};
    const TileCoord landing = world_.map->findJumpLanding(npc->tile(), {10, 30}, 2);
    // Guards the test itself: if the map found no landing, the check on the path would say nothing
    // about a real jump.
    ASSERT_NE(landing, npc->tile());
    npc->jumpTo({10, 30}, true);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Jump);
    EXPECT_EQ(npc->path, (std::deque<TileCoord>{landing}));
    EXPECT_TRUE(state(*npc)->scripted);

    // Walled in, the jump lands on the own tile.
    Layout layout(40, 80);
    // Puts a band of wall between the character in row 48 and its target in row 60, so a jump of
    // radius 1 finds nowhere to land.
    layout.wallBlock(0, 39, 50, 55);
    load(layout);
    auto walled = character({10, 48});
    walled->JumpRadius = 1;
    walled->jumpTo({10, 60}, false);
    EXPECT_EQ(walled->path, (std::deque<TileCoord>{walled->tile()}));
    EXPECT_EQ(walled->direction, 0);
}

// A two-way sprite draws directions 0 and 4. A jump to the left, direction 2, is refused, while
// one straight down, direction 0, starts.
TEST_F(MoveRequestTest, AJumpNeedsASpriteForTheDirection)
{
    auto twoWay = character({10, 20});
    twoWay->actionResources[ActionResourceIndex::Jump].image = NpcTest::sprite(4, 2);
    twoWay->jumpTo({4, 20}, false);  // to the left: not drawn
    EXPECT_EQ(kindOf(*twoWay), NPCActionKind::Stand);
    twoWay->jumpTo({10, 30}, false);
    EXPECT_EQ(kindOf(*twoWay), NPCActionKind::Jump);

    auto noJump = character({14, 20});
    // Both the plain and the fighting jump sprite are removed, so neither can stand in for the
    // other.
    noJump->actionResources[ActionResourceIndex::Jump].image.reset();
    noJump->actionResources[ActionResourceIndex::FightJump].image.reset();
    noJump->jumpTo({14, 30}, false);
    EXPECT_EQ(kindOf(*noJump), NPCActionKind::Stand);
    EXPECT_TRUE(noJump->path.empty());
}

// goToTile stops one tile short of its target. The direct variants give up when they cannot go on,
// and then also switch off the action plan, so the character does not keep following a goal it has
// dropped.
TEST_F(MoveRequestTest, GoalWalksStopAtTheFollowDistance)
{
    auto npc = character({10, 20});
    npc->goToTile({10, 30});
    EXPECT_EQ(npc->path.back(), (TileCoord{10, 28}));
    npc->stand();
    npc->VisionRadius = 1;  // the path strays beyond twice the vision
    npc->actionPlan.active = true;
    npc->goToTileDirect({10, 30});
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
    EXPECT_FALSE(npc->actionPlan.active);

    // Switched on again, since the call before has just cleared it and the next check would
    // otherwise pass without any effect.
    npc->actionPlan.active = true;
    npc->stepTowardClearingPath({10, 30});
    EXPECT_TRUE(npc->path.empty());
    EXPECT_FALSE(npc->actionPlan.active);
}

TEST_F(MoveRequestTest, ShortStepPathsAndStandingRequests)
{
    auto npc = character({10, 20});
    EXPECT_TRUE(npc->walkShortStepPath({10, 60}));
    EXPECT_EQ(npc->path.size(), 5u);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Walk);
    npc->stopIfMoving();
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
    // There is nothing to walk to the own tile, and the caller learns this from the false.
    EXPECT_FALSE(npc->walkShortStepPath(npc->tile()));

    npc->runToTile({10, 30});
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Run);
    EXPECT_EQ(npc->path.back(), (TileCoord{10, 28}));
    npc->stepTowardWalking({10, 40});
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Walk) << "the other movement starts afresh";

    npc->stand();
    npc->sit();
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Sit);
    npc->stand();
    npc->playSpecial();
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Special);
    // Only movement is interrupted, so a special action started on purpose plays on.
    npc->stopIfMoving();
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Special) << "not moving";
}

}  // namespace
