// The blocking script moves: arrival and what it restores, cancellation by a
// teleport, the end one tile short of a held target, giving up after two
// seconds, and the jump, special-action and destination requests.
#include "ScriptWaitFixture.h"

#include "../movement/MovementFixture.h"

#include "game/GameManager.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ScriptWaitTest {
namespace {

// Goes tile by tile through neighborTile, so each step is worked out from the tile reached so far.
// A count of 0 gives back the starting tile.
TileCoord stepsFrom(TileCoord from, int direction, int count)
{
    for (int i = 0; i < count; ++i)
        from = neighborTile(from, direction);
    return from;
}

class ScriptMovesTest : public ScriptWaitFixture {
protected:
    void load(const MoveTest::Layout& layout)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with the old map.
        ASSERT_TRUE(world->map->commitPreparedMap(MoveTest::prepared(layout), {}, {}));
    }

    // Marker values that a walk would not leave by itself, so a test can tell fields that were put
    // back from fields the walk wrote.
    void presetSavedFields(NPC& npc)
    {
        npc.scriptMoveTarget = {3, 3};
        npc.scriptMoveActive = false;
        npc.scriptWaitDeadline = 777;
        npc.scriptWaitTimed = true;
    }
};

TEST_F(ScriptMovesTest, AWalkToTheOwnTileReturnsAtOnce)
{
    const auto npc = addNpc({10, 20});
    const auto other = addNpc({12, 20});
    npc->direction = 5;
    // A followed character and a destination walk are both pending, so the test can see them
    // dropped although no step is taken.
    npc->followElement = other;
    npc->destinationWalkActive = true;

    npc->scriptWalkTo({10, 20});
    // A count of 0 makes the target the own tile again. The direction must stay 5, so a walk
    // without steps doesn't turn the character to 2.
    npc->walkInDirection(2, 0);

    EXPECT_EQ(frames, 0);
    EXPECT_EQ(npc->direction, 5);
    EXPECT_TRUE(npc->followElement.expired());
    EXPECT_FALSE(npc->destinationWalkActive);
}

TEST_F(ScriptMovesTest, ArrivalFacesTheStartDirectionAndRestoresTheFields)
{
    const auto npc = addNpc({10, 20});
    const TileCoord start = npc->tile();
    // Four steps in direction 4 and then two in direction 2: the way bends, so the direction from
    // start to target can differ from that of the last step. The character has to end up facing
    // the former.
    const TileCoord target = stepsFrom(stepsFrom(start, 4, 4), 2, 2);
    presetSavedFields(*npc);

    npc->scriptWalkTo(target);

    EXPECT_EQ(npc->tile(), target);
    EXPECT_EQ(npc->direction, directionBetweenTiles(start, target));
    // The four fields return to the values set before the walk, and the null top shows that no
    // wait is left on the stack.
    EXPECT_EQ(npc->scriptMoveTarget, (TileCoord{3, 3}));
    EXPECT_FALSE(npc->scriptMoveActive);
    EXPECT_EQ(npc->scriptWaitDeadline, 777u);
    EXPECT_TRUE(npc->scriptWaitTimed);
    EXPECT_EQ(npc->scriptWaitTop, nullptr);
}

TEST_F(ScriptMovesTest, AnInnerMoveHandsTheOuterMoveItsFieldsBack)
{
    const auto npc = addNpc({10, 20});
    const TileCoord outerTarget = stepsFrom(npc->tile(), 4, 8);
    const TileCoord innerTarget = stepsFrom(npc->tile(), 2, 2);
    TileCoord seenTarget;
    bool seenActive = false;
    bool innerArrived = false;
    // Runs inside the third frame of the outer walk's wait. The inner walk blocks there until it
    // arrives, and the fields read after it must be the outer walk's again.
    at(3, [&] {
        npc->scriptWalkTo(innerTarget);
        innerArrived = npc->tile() == innerTarget;
        seenTarget = npc->scriptMoveTarget;
        seenActive = npc->scriptMoveActive;
    });

    npc->scriptWalkTo(outerTarget);

    EXPECT_TRUE(innerArrived);
    EXPECT_EQ(seenTarget, outerTarget);
    EXPECT_TRUE(seenActive);
    // The outer walk goes on from the inner target and still reaches its own.
    EXPECT_EQ(npc->tile(), outerTarget);
}

TEST_F(ScriptMovesTest, ATeleportEndsTheWalkInTheSameFrameAndRestoresNothing)
{
    const auto npc = addNpc({10, 20});
    const TileCoord target = stepsFrom(npc->tile(), 4, 10);
    presetSavedFields(*npc);
    int directionAfterTeleport = -1;
    // The direction is changed after the teleport, so a walk that still turned the character on
    // ending would be noticed.
    at(5, [&] {
        npc->teleportToTile({30, 60}, 0);
        npc->direction = 6;
        directionAfterTeleport = npc->direction;
    });

    npc->scriptWalkTo(target);

    // The count stays at the teleport's frame, so the wait ends without running another one.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(npc->tile(), (TileCoord{30, 60}));
    EXPECT_EQ(npc->direction, directionAfterTeleport);
    // In contrast to an arrival, the preset {3, 3} does not come back, and the timed flag ends
    // false although it was preset to true.
    EXPECT_EQ(npc->scriptMoveTarget, target) << "as the move set it";
    EXPECT_FALSE(npc->scriptMoveActive);
    EXPECT_FALSE(npc->scriptWaitTimed);
    EXPECT_EQ(npc->scriptWaitTop, nullptr);
}

// ---- Ending one tile short ----

// Short: it stops beside the target where it started; AroundTheSide: it
// walks on to the open side tile and stops there.
enum class Outcome { Short, AroundTheSide, OnTarget, GaveUp };

TEST_F(ScriptMovesTest, AHeldTargetEndsTheWalkBesideIt)
{
    // The walker starts next to the target. Odd: the target lies in
    // direction 3 and its even neighbours are walls (a 4-direction walker
    // cannot go round to one). Even: it lies in direction 4, optionally with
    // a wall on one side of the walker.
    struct Case {
        const char* name;
        bool odd;
        std::int32_t walkerKind;
        int directions;
        bool sideWall;
        const char* holder;  // "npc", "player", "withdrawn player"
        Outcome outcome;
    };
    // The two odd rows with an ordinary walker differ only in the number of sprite directions:
    // with 8 it stops at once, with 4 it waits until it gives up. The withdrawn player stands on
    // the target but doesn't hold it.
    const Case cases[] = {
        {"odd direction, 8-direction sprites", true, 0, 8, false, "npc", Outcome::Short},
        {"odd direction, 4-direction sprites", true, 0, 4, false, "npc", Outcome::GaveUp},
        {"odd direction, terrain-free walker", true, 7, 8, false, "npc", Outcome::OnTarget},
        {"even direction, sides open", false, 0, 8, false, "npc", Outcome::Short},
        {"even direction, a side walled", false, 0, 8, true, "npc", Outcome::AroundTheSide},
        {"even direction, the player holds it", false, 0, 8, false, "player", Outcome::Short},
        {"even direction, a withdrawn player", false, 0, 8, false, "withdrawn player", Outcome::OnTarget},
    };
    const TileCoord target{20, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTest::Layout layout(40, 80);
        const int toward = c.odd ? 3 : 4;
        // The tile opposite the walking direction: for 3 it is the target's neighbour in direction
        // 7, for 4 the one in direction 0. The walker starts there, so Short means that it never
        // leaves this tile.
        const TileCoord beside = neighborTile(target, (toward + 4) % 8);
        const TileCoord start = beside;
        if (c.odd)
            for (int d = 0; d < 8; d += 2)
                layout.wall(neighborTile(target, d));
        // The wall goes on side 5 of the walker, which leaves side 3 open. That is the tile
        // expected for AroundTheSide below.
        if (c.sideWall)
            layout.wall(neighborTile(beside, toward + 1));
        load(layout);
        std::shared_ptr<NPC> holder;
        if (std::string(c.holder) == "npc") {
            holder = addNpc(target);
        } else {
            world->player->placeOnTile({target, {}, {}, false}, 1);
            world->player->isWithdrawn = std::string(c.holder) == "withdrawn player";
        }
        const auto walker = addNpc(start, c.walkerKind, c.directions);
        const std::uint64_t begun = gameTime();

        // The test framework allows one stderr capture at a time, so each round has to fetch its
        // text before the next begins.
        testing::internal::CaptureStderr();
        walker->scriptWalkTo(target);
        const std::string log = testing::internal::GetCapturedStderr();
        const std::uint64_t took = gameTime() - begun;

        TileCoord expectedTile = beside;
        if (c.outcome == Outcome::OnTarget)
            expectedTile = target;
        else if (c.outcome == Outcome::AroundTheSide)
            expectedTile = neighborTile(beside, toward - 1);
        EXPECT_EQ(walker->tile(), expectedTile);
        // Holds for all outcomes: even a walker that went to the side tile ends up facing along
        // the line from start to target.
        EXPECT_EQ(walker->direction, directionBetweenTiles(start, target));
        EXPECT_FALSE(walker->scriptMoveActive);
        if (c.outcome == Outcome::GaveUp) {
            EXPECT_GE(took, 2000u);
            EXPECT_LT(took, 2300u);
            EXPECT_NE(log.find("Script movement blocked: walker"), std::string::npos) << log;
        } else {
            // Well below the two seconds of giving up, so these walks ended by a decision and not
            // by running out of time.
            EXPECT_LT(took, 1000u);
            EXPECT_EQ(log.find("Script movement blocked"), std::string::npos) << log;
        }
        // The cases share one world. Walkers left behind, or a player still on the target, would
        // hold tiles in the next case.
        std::string name = "walker";
        world->npcs->removeNpcsByName(name);
        world->player->isWithdrawn = false;
        world->player->placeOnTile({{1, 1}, {}, {}, false}, 1);
    }
}

TEST_F(ScriptMovesTest, AWalkTowardAHeldTileStopsNextToIt)
{
    const TileCoord target{20, 40};
    // Renamed so that the two characters can be told apart by name.
    addNpc(target)->Name = "holder";
    const TileCoord start = stepsFrom(target, 0, 4);
    const auto walker = addNpc(start);
    const std::uint64_t begun = gameTime();

    walker->scriptWalkTo(target);

    EXPECT_EQ(tileStepDistance(walker->tile(), target), 1);
    EXPECT_EQ(walker->direction, directionBetweenTiles(start, target));
    // Stopping beside the holder must not cost the two-second wait.
    EXPECT_LT(gameTime() - begun, 1000u);
}

// ---- Giving up ----

TEST_F(ScriptMovesTest, AWalkBlockedForGoodGivesUpAfterTwoSeconds)
{
    // A target with no way in: every neighbour is a wall.
    MoveTest::Layout layout(40, 80);
    const TileCoord target{20, 40};
    layout.ring(target);
    load(layout);
    const auto npc = addNpc({20, 30});
    const TileCoord start = npc->tile();
    // The deadline of every blocked wait, sampled each frame.
    std::vector<std::uint64_t> deadlines;
    // Schedules itself again for the next frame, so it runs throughout the walk. A deadline is
    // stored only when it differs from the last one stored. The function holds references to the
    // locals, which must outlive the walk.
    std::function<void()> sample = [&] {
        if (npc->scriptWaitTimed && (deadlines.empty() || deadlines.back() != npc->scriptWaitDeadline))
            deadlines.push_back(npc->scriptWaitDeadline);
        at(frames + 1, sample);
    };
    at(1, sample);
    const std::uint64_t begun = gameTime();

    testing::internal::CaptureStderr();
    npc->scriptWalkTo(target);
    const std::string log = testing::internal::GetCapturedStderr();

    const std::uint64_t took = gameTime() - begun;
    EXPECT_GE(took, 2000u);
    EXPECT_LT(took, 2200u);
    EXPECT_EQ(npc->tile(), start) << "where it stopped";
    EXPECT_EQ(npc->direction, directionBetweenTiles(start, target));
    // The coordinates repeat the start and target set above and have to change with them.
    const std::string line = "Script movement blocked: walker (20,30) -> (20,40), ";
    const auto where = log.find(line);
    ASSERT_NE(where, std::string::npos) << log;
    // Reads the number right after the matched text; the conversion stops at the blank before
    // "ms". The logged time can't exceed the time measured around the whole call.
    const std::uint64_t logged = std::stoull(log.substr(where + line.size()));
    EXPECT_GE(logged, 2000u);
    EXPECT_LE(logged, took);
    EXPECT_NE(log.find(" ms", where), std::string::npos);
    // Waits of 100 ms, the last one ending at 2000 ms after the first began.
    ASSERT_EQ(deadlines.size(), 20u);
    // Starts at 1 because each deadline is compared with the one before it. Twenty waits of 100 ms
    // make up the 2000 ms.
    for (std::size_t i = 1; i < deadlines.size(); ++i)
        EXPECT_EQ(deadlines[i] - deadlines[i - 1], 100u) << i;
}

// ---- The other script moves ----

TEST_F(ScriptMovesTest, WalkInDirectionWalksTheSteps)
{
    const auto npc = addNpc({10, 20});
    // Worked out before the walk, because tile() changes with every step.
    const TileCoord target = stepsFrom(npc->tile(), 2, 3);
    npc->walkInDirection(2, 3);
    EXPECT_EQ(npc->tile(), target);
    EXPECT_EQ(npc->direction, 2);
}

TEST_F(ScriptMovesTest, WalkToDestinationDoesNotWait)
{
    const auto npc = addNpc({10, 20});
    const auto other = addNpc({12, 20});
    npc->followElement = other;
    const TileCoord target = stepsFrom(npc->tile(), 4, 3);

    npc->walkToDestination(target);

    // No frame has passed: the call only lays the path and starts walking, so the checks look at
    // the request and not at an arrival.
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(npc->destinationWalkActive);
    EXPECT_EQ(npc->destinationWalkTile, target);
    EXPECT_TRUE(npc->followElement.expired());
    EXPECT_TRUE(npc->isWalking());
    EXPECT_EQ(npc->path.back(), target);
}

TEST_F(ScriptMovesTest, JumpToAndWaitWaitsForTheLandingAndAlsoWithoutAJump)
{
    const auto npc = addNpc({10, 20});
    // The target is two steps away, within this radius.
    npc->JumpRadius = 5;
    npc->destinationWalkActive = true;
    const TileCoord target = stepsFrom(npc->tile(), 4, 2);

    EXPECT_EQ(npc->jumpToAndWait(target), 0u);
    EXPECT_EQ(npc->tile(), target);
    EXPECT_FALSE(npc->destinationWalkActive);
    EXPECT_GE(frames, 15) << "300 ms in the air";

    // Without a jump sprite nothing starts, and the wait still runs a frame.
    npc->actionResources[ActionResourceIndex::Jump].image.reset();
    // Both jump sprites have to go, so that neither stance can provide one.
    npc->actionResources[ActionResourceIndex::FightJump].image.reset();
    // The count still includes the first jump, so the second wait needs a starting value of its
    // own.
    const int before = frames;
    EXPECT_EQ(npc->jumpToAndWait(stepsFrom(target, 4, 2)), 0u);
    EXPECT_EQ(npc->tile(), target);
    EXPECT_GT(frames, before);
}

// Unlike the jump without a sprite, which still waits a frame, a refused special action returns 0
// with no frame run.
TEST_F(ScriptMovesTest, ASpecialActionWithoutAnimationAnswersFalseWithoutWaiting)
{
    const auto npc = addNpc({10, 20});
    EXPECT_EQ(npc->playSpecialActionAndWait("still.asf"), 0u);
    EXPECT_EQ(frames, 0);
}

TEST_F(ScriptMovesTest, ASpecialActionWaitEndsWithTheOverlayOrAtIdle)
{
    const auto npc = addNpc({10, 20});
    // Overlay mode: the running action never changes; the overlay's 400 ms end the wait.
    world->manager->global()->specialActionMode = 1;
    const std::uint64_t switches = npc->actionController->changeCounter();
    // Not const, because the second half measures from a new start.
    std::uint64_t begun = gameTime();
    EXPECT_EQ(npc->playSpecialActionAndWait("dance.asf"), 0u);
    EXPECT_FALSE(npc->overlayActive);
    // An unchanged counter shows that the wait ended with the overlay and not through a change of
    // action.
    EXPECT_EQ(npc->actionController->changeCounter(), switches);
    EXPECT_GE(gameTime() - begun, 400u);
    EXPECT_LT(gameTime() - begun, 500u);

    // Replace mode: the Special action plays (300 ms here) and stands.
    world->manager->global()->specialActionMode = 0;
    begun = gameTime();
    EXPECT_EQ(npc->playSpecialActionAndWait("dance.asf"), 0u);
    // In this mode the wait lasts until the character is idle again, so the time is that of the
    // action itself, 300 ms, and not the overlay's 400.
    EXPECT_TRUE(npc->isIdleOrForcedMoving());
    EXPECT_GE(gameTime() - begun, 300u);
    EXPECT_LT(gameTime() - begun, 400u);
}

}  // namespace
}  // namespace ScriptWaitTest
