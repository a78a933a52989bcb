// The player's path moves, thew costs, jumps and sitting.

#include "CheatSwitches.h"
#include "NextActionFixture.h"

#include <deque>

namespace PlayerNextActionTest {

using PathMoveTest = NextActionFixture;

// Nine and ten thew bracket the price of the five-tile path. At two thew a tile the whole run
// needs 10, so 9 falls back to a walk over the same path while 10 runs.
TEST_F(PathMoveTest, AnAutomaticMoveRunsOnlyWithThewForTheWholePath)
{
    world.manager->global()->useThewWhenNormalRun = true;
    for (const auto& [thew, kind] : {std::pair{9, NPCActionKind::Walk}, std::pair{10, NPCActionKind::Run}}) {
        // Standing again lets the second pass start from rest, not from the walk begun by the
        // first.
        player->actionController->setAction(NPCActionKind::Stand);
        player->Thew = thew;
        ASSERT_TRUE(player->autoMoveToTile(ahead(5), false)) << thew;
        EXPECT_EQ(player->path.size(), 5u);
        EXPECT_EQ(player->actionController->currentKind(), kind) << thew;
        EXPECT_TRUE(player->automaticMove);
    }
}

TEST_F(PathMoveTest, AReplanSoonAfterAFailedSearchFailsWithoutSearching)
{
    // A failed search blocks new ones for a short while: 150 ms after the failure the request is
    // still turned down, at 200 ms it searches again. The tile is reachable both times, so only
    // the elapsed time decides.
    player->lastPathFailureTime = player->time() - 150;
    EXPECT_FALSE(player->walkToQueued(ahead(3)));
    EXPECT_TRUE(player->path.empty());
    player->lastPathFailureTime = player->time() - 200;
    EXPECT_TRUE(player->walkToQueued(ahead(3)));
}

TEST_F(PathMoveTest, TheStopDistanceFollowsTheInteraction)
{
    const auto other = world.addNpc(ahead(6));
    other->DialogRadius = 4;
    const auto thing = objects->add(ahead(5), 1);
    player->AttackRadius = 3;
    struct Case {
        std::int32_t mode;
        std::shared_ptr<GameElement> target;
        std::int32_t distance;
    };
    // Using an object stops one tile away, talking takes the target's DialogRadius (4) and
    // attacking the player's own AttackRadius (3). A missing target or mode 0 gives 0, which means
    // walking onto the tile itself.
    for (const Case& c : {Case{NextAction::kUseObject, thing, 1}, Case{NextAction::kTalk, other, 4},
                          Case{NextAction::kAttack, other, 3}, Case{NextAction::kTalk, nullptr, 0},
                          Case{0, other, 0}}) {
        player->pendingInteraction.mode = c.mode;
        player->targetRef = c.target;
        EXPECT_EQ(player->interactionStopDistance(), c.distance) << c.mode;
    }
}

TEST_F(PathMoveTest, ARunPaysTwoThewAtItsStartOrStandsWithTheNotice)
{
    // With this switch off and no fight going on a run is free, so the charge below would not
    // happen.
    world.manager->global()->useThewWhenNormalRun = true;
    player->Thew = 5;
    ASSERT_TRUE(player->requestRun(ahead(4), false));
    // 5 - 2 = 3: the start of the run takes the thew, before a step has been made.
    EXPECT_EQ(player->Thew, 3);
    EXPECT_EQ(player->actionController->currentKind(), NPCActionKind::Run);

    player->actionController->setAction(NPCActionKind::Stand);
    player->path.clear();
    player->Thew = 1;
    EXPECT_FALSE(player->requestRun(ahead(4), false));
    EXPECT_EQ(thewNotices(), 1);
    EXPECT_EQ(player->actionController->currentKind(), NPCActionKind::Stand);
}

TEST_F(PathMoveTest, AReplanMidStepStartsWithTheTileBeingEntered)
{
    ASSERT_TRUE(player->requestWalk(ahead(3)));
    // A nonzero stepState puts the player between two tiles. The front of the path is then the
    // tile being entered, and a new plan has to keep it first or the player would jump sideways
    // out of the step.
    player->stepState = 1;
    const TileCoord entering = player->path.front();
    ASSERT_TRUE(player->walkToQueued(neighborTile(ahead(3), 2)));
    EXPECT_EQ(player->path.front(), entering);
    EXPECT_EQ(player->path.back(), neighborTile(ahead(3), 2));
}

TEST_F(PathMoveTest, AReplanMidStepThatFindsNothingKeepsTheStepOnlyWithinTheStopDistance)
{
    // With a DialogRadius of 2 the target three tiles ahead is out of reach from home, but exactly
    // in reach from the step tile, which is 3 - 1 = 2 away.
    const auto other = world.addNpc(ahead(3));
    other->ScriptFile = "talk.lua";
    other->DialogRadius = 2;
    ASSERT_TRUE(player->requestWalk(ahead(5)));
    player->stepState = 1;
    const TileCoord entering = player->path.front();
    ASSERT_EQ(entering, ahead(1));

    // Out of talking distance here, within it from the step tile: nothing
    // to search.
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
    player->targetRef = other;
    const std::uint64_t failedBefore = player->lastPathFailureTime;
    ASSERT_TRUE(player->walkToQueued(ahead(3)));
    EXPECT_EQ(player->path, std::deque<TileCoord>{entering});
    // Cutting the path to the step tile counts as success, so the failure time stays put and later
    // plans are not held back.
    EXPECT_EQ(player->lastPathFailureTime, failedBefore);

    // The step tile itself is the target.
    player->clearPendingInteraction();
    ASSERT_TRUE(player->walkToQueued(entering));
    EXPECT_EQ(player->path, std::deque<TileCoord>{entering});

    // Nowhere to go and no stop distance: the re-plan fails and is remembered.
    EXPECT_FALSE(player->walkToQueued({-5, -5}));
    EXPECT_EQ(player->lastPathFailureTime, player->time());
}

using JumpTest = NextActionFixture;

TEST_F(JumpTest, DirectionsThewAndTheLandingTile)
{
    player->actionResources[ActionResourceIndex::Jump].image = nextActionSprite(4);
    player->JumpRadius = 5;
    // Three steps in direction 3 give a target that lies within the radius but in a direction the
    // jump refuses. The refusal takes no thew and shows no notice.
    const TileCoord odd = [] {
        TileCoord t = kHome;
        for (int i = 0; i < 3; ++i)
            t = neighborTile(t, 3);
        return t;
    }();
    ASSERT_EQ(directionBetweenTiles(kHome, odd), 3);
    EXPECT_FALSE(player->requestJump(odd, false));
    EXPECT_EQ(player->Thew, 100);
    EXPECT_EQ(thewNotices(), 0);

    // A jump costs 10 thew: 9 is refused with the notice, and 10 is just enough and leaves 0.
    player->Thew = 9;
    EXPECT_FALSE(player->requestJump(ahead(3), false));
    EXPECT_EQ(thewNotices(), 1);

    player->Thew = 10;
    // Asked before the jump: the jump then holds its own landing tile.
    const TileCoord landing = world.map->findJumpLanding(kHome, ahead(3), 5);
    ASSERT_TRUE(player->requestJump(ahead(3), false));
    EXPECT_EQ(player->Thew, 0);
    ASSERT_EQ(player->path.size(), 1u);
    EXPECT_EQ(player->path.front(), landing);
}

TEST_F(JumpTest, ScriptedAndCheatJumpsAreFree)
{
    // Three thew is below the price of 10, so both jumps succeed only because they are free.
    player->Thew = 3;
    ASSERT_TRUE(player->requestJump(ahead(2), true));
    EXPECT_EQ(player->Thew, 3);
    // The first jump is still playing and has to end before another can be requested.
    player->actionController->forceAction(NPCActionKind::Stand);
    TestSupport::setCheats(*world.manager, true);
    ASSERT_TRUE(player->requestJump(ahead(2), false));
    EXPECT_EQ(player->Thew, 3);
}

TEST_F(JumpTest, SittingWhileWalkingWaitsForTheMoveToEnd)
{
    ASSERT_TRUE(player->requestWalk(ahead(3)));
    player->sit();
    EXPECT_EQ(player->queuedNextActionKind(), NPCActionKind::Sit);
    EXPECT_TRUE(player->isWalking());
}

}  // namespace PlayerNextActionTest
