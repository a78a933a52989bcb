// The scripted moves of the command character through Lua, with the real
// walk, run, jump and offset-walk states: what they wait for, the input
// switch around the blocking ones, and the moves that only start.
#include "PlayerCommandFixture.h"

#include "actors/actions/NPCActionKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace PlayerCommandTest {
namespace {

// Builds the Lua call as text: "playergoto" with tile (20, 43) becomes "playergoto(20, 43)".
std::string tileCall(const std::string& command, TileCoord tile)
{
    return command + "(" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")";
}

// watchFrames adds one entry per frame to both records while a script waits. Tests that make
// several moves clear the record they are about to check, so that frames of an earlier move don't
// count.
class PlayerMovementTest : public PlayerCommandsTest {
protected:
    // Records the input switch and the player's action in every frame.
    void watchFrames()
    {
        // The callback stays in place for the rest of the test, so one call to watchFrames covers
        // every later run.
        world->everyFrame([this](int) {
            inputSeen.push_back(global().canInput);
            kindsSeen.push_back(player().actionController->currentKind());
        });
    }
    bool sawKind(std::int32_t kind) const
    {
        return std::find(kindsSeen.begin(), kindsSeen.end(), kind) != kindsSeen.end();
    }
    // The record must not be empty: none_of is true for an empty range, so a move that took no
    // frame would otherwise pass as one with input off.
    bool inputWasOffThroughout() const
    {
        return !inputSeen.empty() && std::none_of(inputSeen.begin(), inputSeen.end(), [](bool on) { return on; });
    }

    std::vector<bool> inputSeen;
    std::vector<std::int32_t> kindsSeen;
};

TEST_F(PlayerMovementTest, AWalkArrivesWithInputOffAndThenAsItWas)
{
    watchFrames();
    // Both starting values are needed. A command that simply switched input on at its end would
    // pass the first round and fail the second.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "input on before" : "input off before");
        // The previous round left the player on the target, from where the same walk would have
        // nowhere to go.
        player().placeOnTile({kStart, {}, {}, false}, 1);
        inputSeen.clear();
        global().canInput = before;
        const TileCoord target = tilesAway(kStart, 4, 3);

        const auto walk = run(tileCall("playergoto", target));

        EXPECT_EQ(player().tile(), target);
        EXPECT_GT(walk.frames, 0);
        EXPECT_TRUE(inputWasOffThroughout());
        EXPECT_EQ(global().canInput, before);
    }
    // The aliases walk as well.
    for (const char* alias : {"playgoto", "playerwalkto"}) {
        SCOPED_TRACE(alias);
        // Measured from where the last walk ended, so each alias has a real distance to cover
        // without a reset.
        const TileCoord target = tilesAway(player().tile(), 2, 2);
        run(tileCall(alias, target));
        EXPECT_EQ(player().tile(), target);
    }
}

TEST_F(PlayerMovementTest, AWalkToTheOwnTileReturnsWithoutAFrame)
{
    global().canInput = true;
    // A coordinate of -1 keeps the character's own. From (20, 40), both (20, -1) and (-1, -1)
    // therefore name the tile the player already stands on.
    const auto walk = run("playergoto(" + std::to_string(kStart.x) + ", -1) playergoto(-1, -1)");
    EXPECT_EQ(walk.frames, 0);
    EXPECT_EQ(player().tile(), kStart);
    EXPECT_TRUE(global().canInput);
}

TEST_F(PlayerMovementTest, AWalledOffWalkGivesUpAfterTwoSeconds)
{
    // Directions run from 0 to 7, so this closes every neighbouring tile and leaves no first step.
    for (std::int32_t direction = 0; direction < 8; ++direction)
        wall(neighborTile(kStart, direction));
    global().canInput = true;
    const std::uint64_t begun = world->game().time();

    const auto walk = run(tileCall("playergoto", tilesAway(kStart, 4, 5)));

    // Game time moves on frame by frame, so the wait is checked as a lower bound of 2000 ms and
    // not as an exact length.
    EXPECT_GE(world->game().time() - begun, 2000u);
    EXPECT_EQ(player().tile(), kStart);
    // The searched text stops before the destination; the start tile in it is kStart.
    EXPECT_NE(walk.log.find("Script movement blocked: hero (20,40) -> "), std::string::npos) << walk.log;
    EXPECT_TRUE(global().canInput);
}

TEST_F(PlayerMovementTest, AQuitEndsTheWalkAndTheRunWithTheInputSwitchBack)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "input on before" : "input off before");
        player().placeOnTile({kStart, {}, {}, false}, 1);
        global().canInput = before;
        // Twenty tiles can't be walked by the fourth frame, so the quit lands in the middle of the
        // walk.
        world->quitAt(4);

        // The assignment after the call is a marker: "reached" stays nil if the script was ended
        // inside the walk and did not go on to its next statement.
        const auto walk = world->run(tileCall("playergoto", tilesAway(kStart, 4, 20)) + " reached = true");

        EXPECT_TRUE(walk.aborted);
        EXPECT_EQ(world->globalType("reached"), "nil");
        EXPECT_NE(player().tile(), tilesAway(kStart, 4, 20));
        EXPECT_EQ(global().canInput, before);
        // The quit request would otherwise still stand when the next round starts its walk.
        world->clearQuit();
    }
}

TEST_F(PlayerMovementTest, RunAndJumpWaitUntilTheyEnd)
{
    watchFrames();
    global().canInput = true;
    const TileCoord runTarget = tilesAway(kStart, 4, 4);
    run(tileCall("playerrunto", runTarget));
    EXPECT_EQ(player().tile(), runTarget);
    EXPECT_TRUE(sawKind(NPCActionKind::Run));
    EXPECT_TRUE(inputWasOffThroughout());
    EXPECT_TRUE(global().canInput);

    // Both records start again, so the Jump kind and the input values checked below come from the
    // jump and not from the run before it.
    kindsSeen.clear();
    inputSeen.clear();
    const TileCoord jumpTarget = tilesAway(runTarget, 2, 2);
    const auto jump = run(tileCall("playerjumpto", jumpTarget));
    EXPECT_GT(jump.frames, 0);
    EXPECT_TRUE(sawKind(NPCActionKind::Jump));
    EXPECT_EQ(player().tile(), jumpTarget);
    EXPECT_TRUE(player().isIdleOrForcedMoving()) << "landed before the script went on";
    EXPECT_TRUE(inputWasOffThroughout());
    EXPECT_TRUE(global().canInput);
}

// A direction of -1 means the way the character faces, so the first row goes two tiles in
// direction 4. A count of -1 or a missing count gives no step, and such a call must return without
// a frame.
TEST_F(PlayerMovementTest, WalksInADirectionCountTiles)
{
    struct Row {
        const char* chunk;
        std::int32_t direction;  // of the walk
        std::int32_t steps;
    };
    const Row rows[] = {
        {"playergotodir(-1, 2)", 4, 2},
        {"playergotodir(3, -1)", 3, 0},
        {"playerwalktodir(6, 1)", 6, 1},
        {"playergotodir(2)", 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chunk);
        player().placeOnTile({kStart, {}, {}, false}, 1);
        // Set for each row, because the row with direction -1 depends on it and an earlier walk
        // may have turned the player.
        player().direction = 4;
        const auto walk = run(row.chunk);
        EXPECT_EQ(player().tile(), tilesAway(kStart, row.direction, row.steps));
        EXPECT_EQ(walk.frames > 0, row.steps > 0);
    }
}

// Zero frames means the script went on before the world advanced. The tests therefore look at the
// state the command left behind, not at an arrival, and the input switch must keep its value
// because nothing blocks.
TEST_F(PlayerMovementTest, NonBlockingMovesOnlyStart)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "input on before" : "input off before");
        player().placeOnTile({kStart, {}, {}, false}, 1);
        // The round before ended with a running player, and placing it on a tile is followed by an
        // explicit stand so that isWalking below tells of the new command.
        player().stand();
        global().canInput = before;
        const TileCoord target = tilesAway(kStart, 4, 3);

        const auto walk = run(tileCall("playergotoex", target));
        EXPECT_EQ(walk.frames, 0);
        EXPECT_TRUE(player().destinationWalkActive);
        EXPECT_EQ(player().destinationWalkTile, target);
        EXPECT_TRUE(player().isWalking());
        EXPECT_EQ(global().canInput, before);

        // A run to the own tile only drops the destination.
        player().placeOnTile({kStart, {}, {}, false}, 1);
        player().stand();
        // Set by hand so that dropping it can be seen; the run itself has no distance to cover.
        player().destinationWalkActive = true;
        const auto stay = run(tileCall("playerruntoex", kStart));
        EXPECT_EQ(stay.frames, 0);
        EXPECT_FALSE(player().destinationWalkActive);
        EXPECT_FALSE(player().isRunning());

        const auto dash = run(tileCall("playerruntononblocking", target));
        EXPECT_EQ(dash.frames, 0);
        EXPECT_TRUE(player().isRunning());
        // Running, yet still on the start tile, since no frame has passed to move it.
        EXPECT_EQ(player().tile(), kStart);
        EXPECT_EQ(global().canInput, before);
    }
}

// The first four rows are refused: direction 8 is past the last one, 7; the distance is 0; -1 does
// not stand for the facing here, unlike in playergotodir; and the distance is missing. Direction 6
// with 5 ends at x = 10, two pixels a unit, while direction 0 with 4 ends at y = 4, one pixel a
// unit.
TEST_F(PlayerMovementTest, APixelWalkSlidesTheOffsetAndWaitsForItsEnd)
{
    watchFrames();
    struct Row {
        const char* chunk;
        PointF offset;  // after the call, from (0, 0)
    };
    const Row rows[] = {
        {"playergotodirex(8, 3)", {0.0f, 0.0f}},
        {"playergotodirex(2, 0)", {0.0f, 0.0f}},
        {"playergotodirex(-1, 3)", {0.0f, 0.0f}},
        {"playergotodirex(6)", {0.0f, 0.0f}},
        {"playergotodirex(6, 5)", {10.0f, 0.0f}},
        {"playergotodirex(0, 4)", {0.0f, 4.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chunk);
        player().placeOnTile({kStart, {}, {}, false}, 1);
        player().stand();
        global().canInput = true;
        inputSeen.clear();
        const bool moves = row.offset.x != 0.0f || row.offset.y != 0.0f;

        const auto walk = run(row.chunk);

        // Compared exactly: the slide has to stop on its end point without overshooting by part of
        // a frame's step.
        EXPECT_EQ(player().offset().x, row.offset.x);
        EXPECT_EQ(player().offset().y, row.offset.y);
        // The slide changes the offset inside the tile, so the tile itself stays the same.
        EXPECT_EQ(player().tile(), kStart);
        EXPECT_EQ(walk.frames > 0, moves);
        if (moves) {
            EXPECT_TRUE(inputWasOffThroughout());
            EXPECT_TRUE(player().isIdleOrForcedMoving()) << "the slide ended before the script went on";
        }
        EXPECT_TRUE(global().canInput);
    }
}

}  // namespace
}  // namespace PlayerCommandTest
