// The camera commands from Lua: MoveScreen's forms under the MoveScreen
// profiles measured by the camera's travel, MoveScreenEx, the input switch
// around every blocking move, and placing, following and the map scroll.
#include "ScreenCommandFixture.h"
#include "script/api/screen/ScreenOperations.h"

#include <algorithm>
#include <optional>

namespace {

using namespace ScreenCommandTest;

// What the camera's directional move looked like in its first frame, before
// any step.
struct StartedMove {
    // Tells the two ways of counting apart: a normalized move keeps the distance given by the
    // script, the native one adds a unit to it.
    bool normalized = false;
    std::int32_t speed = 0;
    double distance = 0.0;
};

// The frame callback keeps a picture of the camera in frame 1 of a run, and runMove hands it out
// together with the pixels travelled. A test can so check how a move was set up as well as where
// it ended.
class CameraCommandsTest : public ScreenCommandsTest {
protected:
    void SetUp() override
    {
        ScreenCommandsTest::SetUp();
        // Registered once for the whole test. The frame number tells the first frame of a run from
        // the later ones, when the remaining distance has already shrunk.
        world->everyFrame([this](int frame) {
            if (frame == 1)
                started_ = StartedMove{camera().scrollNormalized, camera().scrollSpeed, camera().scrollRemaining};
        });
    }

    // Runs the chunk with the camera in the middle of the map; answers the
    // move the camera started, if it ran one, and how far the view went.
    std::optional<StartedMove> runMove(const std::string& chunk, PointF& travel)
    {
        // Each run starts from the same place, since an earlier move may have carried the view
        // away.
        standCameraAt(kMiddle);
        const PointF before = cameraPixel();
        // Cleared so that a chunk that starts no move can't answer with the picture of the one
        // before.
        started_.reset();
        const TestSupport::ScriptRun outcome = run(chunk);
        const PointF after = cameraPixel();
        travel = {after.x - before.x, after.y - before.y};
        return outcome.frames > 0 ? started_ : std::nullopt;
    }

private:
    std::optional<StartedMove> started_;
};

TEST_F(CameraCommandsTest, MoveScreenFormsByProfile)
{
    struct Case {
        const char* profile;  // the [Script] section's body
        const char* chunk;
        bool moves;
        bool normalized;
        // As the camera holds it after limiting: 5000 in the script becomes 1000.
        std::int32_t speed;
        double distance;
        float travelX;  // direction 2 runs to the left: 2 pixels a unit at speed 1
    };
    const char* native = "MoveScreenProfile=native\r\n";
    const char* normalized = "MoveScreenProfile=normalized\r\n";
    const char* unknown = "MoveScreenProfile=sideways\r\n";
    // Native turns 3 into 4 units, so at 2 pixels each the view travels -8; normalized keeps 3 and
    // travels -6. At speed 1000 the native 4 units make -8000. A distance of 0 still moves one
    // unit natively, -2 pixels, but nothing when normalized. With no profile, two arguments count
    // natively and three are normalized, and an unknown profile name does the same for three.
    // Negative values and a lone direction start no move.
    const Case cases[] = {
        {native, "movescreen(2, 3)", true, false, 1, 4.0, -8.0f},
        {native, "movescreen(2, 3, 1)", true, false, 1, 4.0, -8.0f},
        {"", "movescreen(2, 3)", true, false, 1, 4.0, -8.0f},
        {"", "movescreen(2, 3, 1)", true, true, 1, 3.0, -6.0f},
        {normalized, "movescreen(2, 3, 1)", true, true, 1, 3.0, -6.0f},
        {unknown, "movescreen(2, 3, 1)", true, true, 1, 3.0, -6.0f},
        {"", "cameramove(2, 3, 1)", true, true, 1, 3.0, -6.0f},
        {native, "movescreen(2, 3, 5000)", true, false, 1000, 4.0, -8000.0f},
        {"", "movescreen(2, 0, 1)", false, false, 0, 0.0, 0.0f},
        {native, "movescreen(2, 0, 1)", true, false, 1, 1.0, -2.0f},
        {native, "movescreen(2, -1, 1)", false, false, 0, 0.0, 0.0f},
        {native, "movescreen(2, 3, -1)", false, false, 0, 0.0, 0.0f},
        {"", "movescreen(2, -1, 1)", false, false, 0, 0.0, 0.0f},
        {native, "movescreen(2)", false, false, 0, 0.0, 0.0f},
        {"", "movescreen(2)", false, false, 0, 0.0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + c.chunk);
        useProfile(c.profile);
        PointF travel;
        const std::optional<StartedMove> started = runMove(c.chunk, travel);
        // Whether a move started is settled first; the details are compared just for those rows
        // that have one.
        ASSERT_EQ(started.has_value(), c.moves);
        if (started) {
            EXPECT_EQ(started->normalized, c.normalized);
            EXPECT_EQ(started->speed, c.speed);
            EXPECT_DOUBLE_EQ(started->distance, c.distance);
        }
        EXPECT_FLOAT_EQ(travel.x, c.travelX);
        EXPECT_FLOAT_EQ(travel.y, 0.0f);
        EXPECT_FALSE(camera().followPlayer);
    }
}

TEST_F(CameraCommandsTest, MoveScreenExKeepsAnAxisAndSkipsTheCurrentTile)
{
    // A negative column keeps the camera's own: the move is straight up.
    standCameraAt(kMiddle);
    // The pixel is kept because the tile alone would hide a sideways shift smaller than a column.
    const float startX = cameraPixel().x;
    const auto moved = run("movescreenex(-1, 40, 10)");
    EXPECT_GT(moved.frames, 0);
    EXPECT_EQ(camera().tile(), (TileCoord{kMiddle.x, 40}));
    EXPECT_FLOAT_EQ(cameraPixel().x, startX);

    standCameraAt(kMiddle);
    // The column is the camera's own and -1 keeps the row, so the goal equals the current tile and
    // the call returns at once.
    EXPECT_EQ(run("cameramoveto(" + std::to_string(kMiddle.x) + ", -1, 10)").frames, 0)
        << "already there: no camera loop";
    EXPECT_EQ(camera().tile(), kMiddle);
    EXPECT_EQ(camera().running, 0);

    // A negative speed, a missing speed and a call without arguments are all refused, although the
    // first two name a tile that is not the current one.
    for (const char* refused : {"movescreenex(160, 90, -1)", "movescreenex(160, 90)", "movescreenex()"}) {
        SCOPED_TRACE(refused);
        standCameraAt(kMiddle);
        EXPECT_EQ(run(refused).frames, 0);
        EXPECT_EQ(camera().tile(), kMiddle);
    }
}

TEST_F(CameraCommandsTest, InputIsOffDuringEveryMoveAndBackAfterwards)
{
    // One move for each path: the two-argument form, the form with a speed, and the move to a
    // tile.
    const char* moves[] = {"movescreen(2, 3)", "movescreen(2, 3, 1)", "movescreenex(160, 90, 5)"};
    std::vector<bool> during;
    world->everyFrame([&](int) { during.push_back(global().canInput); });
    for (const char* move : moves) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::string(move) + (before ? " from on" : " from off"));
            standCameraAt(kMiddle);
            during.clear();
            global().canInput = before;
            const auto outcome = run(move);
            // Without a frame the record would be empty and the count of 0 below would prove
            // nothing.
            EXPECT_GT(outcome.frames, 0);
            EXPECT_EQ(std::count(during.begin(), during.end(), true), 0) << "input came on during the move";
            EXPECT_EQ(global().canInput, before);
        }
    }
}

TEST_F(CameraCommandsTest, AQuitDuringAMoveStillRestoresTheInput)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "from on" : "from off");
        standCameraAt(kMiddle);
        global().canInput = before;
        // At speed 1 the distant tile can't be reached by the second frame, so the quit falls
        // inside the move.
        world->quitAt(2);
        // The assignment marks the end of the script; it must not be reached once the quit has
        // broken off the move.
        const auto outcome = world->run("movescreenex(100, 150, 1) after = true");
        EXPECT_TRUE(outcome.aborted);
        EXPECT_EQ(world->globalType("after"), "nil");
        EXPECT_NE(camera().tile(), (TileCoord{100, 150})) << "the move did not finish";
        EXPECT_EQ(global().canInput, before);
        // Cleared so that the second round can begin its own move.
        world->clearQuit();
    }
}

TEST_F(CameraCommandsTest, SetMapPosPlacesTheViewAndStopsFollowing)
{
    camera().followPlayer = true;
    run("setmappos(150, 100)");
    EXPECT_FALSE(camera().followPlayer);
    const PointF tile = CameraGeometry::tilePixel(kMiddle);
    // kMiddle is the tile (150, 100) named in the chunk. The view does not land on the bare tile
    // pixel but on that pixel plus the fixed placing offset.
    EXPECT_EQ(cameraPixel(), (PointF{tile.x + Camera::kPlacedOffset.x, tile.y + Camera::kPlacedOffset.y}));
    EXPECT_EQ(camera().lastScroll, (PointF{}));

    // The corner of the map: the view's top left stays on the map's first
    // half column and second row.
    run("setcamerapos(0, 0)");
    // The camera's pixel lies (320, 240) from the view's top left corner, so with that corner held
    // at (32, 16) it stands at (352, 256).
    EXPECT_EQ(cameraPixel(), (PointF{32.0f + 320.0f, 16.0f + 240.0f}));

    // Fewer than two arguments do nothing.
    run("setmappos(150, 100) setmappos(5) setmappos()");
    EXPECT_EQ(cameraPixel(), (PointF{tile.x + Camera::kPlacedOffset.x, tile.y + Camera::kPlacedOffset.y}));
}

TEST_F(CameraCommandsTest, SetPlayerScnFollowsTheControlledCharacterElseThePlayer)
{
    for (const char* command : {"setplayerscn()", "centercamera()"}) {
        SCOPED_TRACE(command);
        // Each command gets a new character, taken out again at the end of the round so that the
        // next one starts with the same world.
        const std::shared_ptr<NPC> steered = addCharacter({70, 50});
        player().controlled = steered;
        standCameraAt(kMiddle);
        run(command);
        EXPECT_TRUE(camera().followPlayer);
        EXPECT_EQ(camera().followTarget.lock(), steered);
        EXPECT_EQ(camera().tile(), (TileCoord{70, 50})) << "it jumped there";

        // With no controlled character the same command has to fall back to the player.
        player().controlled.reset();
        standCameraAt(kMiddle);
        run(command);
        EXPECT_TRUE(camera().followPlayer);
        // The cast gives the player's pointer the element type that the follow target holds, so
        // the two can be compared.
        EXPECT_EQ(camera().followTarget.lock(), std::static_pointer_cast<GameElement>(game().player()));
        EXPECT_EQ(camera().tile(), kPlayerTile);
        world->world.npcs->remove(steered);
    }
}

TEST_F(CameraCommandsTest, CenterCameraWithoutSnapOnlyFollows)
{
    const std::shared_ptr<NPC> steered = addCharacter({70, 50});
    player().controlled = steered;
    standCameraAt(kMiddle);
    // With false the camera gets its target and starts following, but the view is not moved in the
    // call itself.
    ScreenOperations::centerCamera(game(), false);
    EXPECT_TRUE(camera().followPlayer);
    EXPECT_EQ(camera().followTarget.lock(), steered);
    EXPECT_EQ(camera().tile(), kMiddle) << "no jump: the next frames follow";
}

TEST_F(CameraCommandsTest, MapScrollSwitchesFollowing)
{
    camera().followPlayer = true;
    run("disablemapscroll()");
    EXPECT_FALSE(camera().followPlayer);
    EXPECT_EQ(camera().tile(), kMiddle) << "the view stays where it is";

    // An explicit follow target stays the one the view jumps to.
    const std::shared_ptr<NPC> steered = addCharacter({70, 50});
    standCameraAt(kMiddle);
    // Set after standCameraAt, because the last part of this test relies on that helper leaving no
    // target behind. The character isn't the player's controlled one, so the jump to (70, 50) can
    // come from the follow target alone.
    camera().followTarget = steered;
    run("enablemapscroll()");
    EXPECT_TRUE(camera().followPlayer);
    EXPECT_EQ(camera().followTarget.lock(), steered);
    EXPECT_EQ(camera().tile(), (TileCoord{70, 50}));

    // Without one, the player.
    standCameraAt(kMiddle);
    // The view must now jump to the player, although the other character is still in the world.
    run("enablemapscroll()");
    EXPECT_TRUE(camera().followPlayer);
    EXPECT_EQ(camera().tile(), kPlayerTile);
}

}  // namespace
