// Scripted camera moves, run frame by frame and through the camera's own
// loop: the tile move's speed clamp, exact end and return to following; the
// directional move's vectors, units and fractions; the script commands'
// blocking with the input switch restored.
#include "CameraFixture.h"

#include <cmath>

namespace {

using namespace CameraTest;

// Pixel (6400, 1600) on the fixture's map of 200 x 400 tiles, so even the longest travel below,
// 3000 pixels to the left, stays over the map.
const TileCoord kMiddle{100, 100};

TEST_F(CameraTest, TileMoveToItsOwnTileStartsNothing)
{
    standAt(kMiddle);
    camera->running = 1;  // as if a loop ran; a refused move must not keep it
    EXPECT_FALSE(camera->moveToTile(kMiddle.x, kMiddle.y, 5));
    EXPECT_FALSE(camera->moving);
    EXPECT_EQ(camera->running, 0);

    // Input starts switched on, so a refused move that left it off would show. The 0 frames mean
    // that the camera's loop was never seen running.
    global->canInput = true;
    EXPECT_EQ(runBlocking([&] { camera->moveScreenTo(-1, -1, 5); }), 0) << "negative x and y: the own tile";
    EXPECT_EQ(camera->tile(), kMiddle);
    EXPECT_TRUE(global->canInput);
}

TEST_F(CameraTest, TileMoveSpeedIsClampedTo1Through1000)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {{5000, 1000}, {1000, 1000}, {7, 7}, {0, 1}, {-3, 1}};
    for (const auto& [asked, used] : cases) {
        // No frame is stepped between the cases, so the camera has to be put back only for clarity
        // of the start; the target two columns away is never its own tile, which would be refused.
        standAt(kMiddle);
        ASSERT_TRUE(camera->moveToTile(kMiddle.x + 2, kMiddle.y, asked));
        EXPECT_EQ(camera->moveSpeed, used) << asked;
    }
}

TEST_F(CameraTest, TileMoveEndsExactlyAtTheVectorAndStopsTheLoop)
{
    // The half pixel makes the vector fractional. Rounded to 288 it ends at 6400.5 + 288 = 6688.5,
    // which is tile (104, 107) with the same half pixel left over.
    standAt(kMiddle, {0.5f, 0.0f});
    // Starts switched off, to tell restoring the earlier value from simply switching input on.
    global->canInput = false;
    std::vector<bool> inputDuring;
    const int frames = runBlocking([&] { camera->moveScreenTo(104, 107, 3); }, 16,
                                   [&] { inputDuring.push_back(global->canInput); });
    // Vector: pixel (104, 107) - pixel (100, 100) - 0.5 = (287.5, 112),
    // rounded (288, 112); about 309 pixels at 3 a frame.
    EXPECT_GE(frames, 100);
    // 309 pixels at 3 a frame are 103 frames; the window leaves three on either side.
    EXPECT_LE(frames, 106);
    EXPECT_EQ(camera->tile(), (TileCoord{104, 107}));
    EXPECT_EQ(camera->offset(), (PointF{0.5f, 0.0f}));
    EXPECT_FALSE(camera->moving);
    EXPECT_FALSE(camera->followPlayer) << "the player stands elsewhere";
    EXPECT_FALSE(global->canInput) << "put back as it was";
    EXPECT_TRUE(std::all_of(inputDuring.begin(), inputDuring.end(), [](bool on) { return !on; }));
}

TEST_F(CameraTest, TileMoveEndingOnThePlayersTileFollowsAgain)
{
    // The player's 10 pixel offset shows that tiles decide whether following resumes, not exact
    // pixels. The next step closes the gap.
    place(*player, {102, 104}, {10, 0});
    standAt(kMiddle);
    global->canInput = true;
    std::vector<bool> inputDuring;
    runBlocking([&] { camera->moveScreenTo(102, 104, 50); }, 16, [&] { inputDuring.push_back(global->canInput); });
    EXPECT_TRUE(camera->followPlayer);
    EXPECT_TRUE(global->canInput);
    // Must stop the test here, as front() on an empty vector is undefined.
    ASSERT_FALSE(inputDuring.empty());
    EXPECT_FALSE(inputDuring.front());
    step();
    EXPECT_EQ(absolute(*camera), absolute(*player)) << "following snaps onto the player";
}

TEST_F(CameraTest, DirectionalVectorsRepeatEveryEightDirections)
{
    // Direction 0 is down and 2 is left. Each entry is the vector per unit, such as (-2, 1) for
    // direction 1, times speed 1 and distance 3.
    const PointF expected[] = {{0, 3}, {-6, 3}, {-6, 0}, {-6, -3}, {0, -3}, {6, -3}, {6, 0}, {6, 3}};
    for (int direction = -8; direction < 16; ++direction) {
        standAt(kMiddle);
        const PointF start = absolute(*camera);
        camera->startDirectionalMove(direction, 1, false, 3);
        for (int i = 0; i < 3; ++i)
            step();
        const PointF end = absolute(*camera);
        // In C++ the remainder keeps the sign of the dividend, hence the added 8: direction -3
        // gives -3, then 5, the entry {6, -3}.
        const PointF& want = expected[((direction % 8) + 8) % 8];
        EXPECT_EQ((PointF{end.x - start.x, end.y - start.y}), want) << "direction " << direction;
        EXPECT_EQ(camera->scrollRemaining, 0.0);
    }
}

TEST_F(CameraTest, DirectionalTravelIsVectorTimesSpeedTimesDistance)
{
    // Uneven frames (one unit is 16 ms) leave fractions that are carried.
    const std::uint64_t deltas[] = {7, 16, 40, 3, 11, 29, 5};
    standAt(kMiddle);
    const PointF start = absolute(*camera);
    // Speed 3 over 10 units of (-2, 1) gives (-60, 30). Ten units last 160 ms, and the frames
    // reach 134 ms before one of 40 ms, so the last step must be cut to the 26 ms that remain.
    camera->startDirectionalMove(1, 3, false, 10);
    // The count bounds the loop, so a move that never finishes fails the checks instead of hanging
    // the test.
    for (int i = 0; camera->scrollRemaining > 0.0 && i < 1000; ++i)
        step(deltas[i % std::size(deltas)]);
    const PointF end = absolute(*camera);
    EXPECT_FLOAT_EQ(end.x - start.x, -60.0f);
    EXPECT_FLOAT_EQ(end.y - start.y, 30.0f);

    // The normalised move drops what is left below a pixel: 3 units of
    // (-sqrt 2, sqrt 2) are 4.24 pixels each way.
    standAt(kMiddle);
    camera->startDirectionalMove(1, 1, true, 3);
    for (int i = 0; camera->scrollRemaining > 0.0 && i < 1000; ++i)
        step(deltas[i % std::size(deltas)]);
    const PointF normalized = absolute(*camera);
    EXPECT_EQ((PointF{normalized.x - start.x, normalized.y - start.y}), (PointF{-4, 4}));
}

TEST_F(CameraTest, FractionsThatSumToAWholePixelAreNotLost)
{
    // 2 ms frames at factor 1/320 make steps of about 0.1 unit, whose sums
    // miss whole numbers by rounding; the normalised move keeps only whole
    // pixels, so one lost pixel would show.
    Config::setSpeedFactor(0.003125f);
    standAt(kMiddle);
    const PointF start = absolute(*camera);
    // The normalised vector is 2 pixels long, so one unit straight down is 2 pixels, gathered from
    // about ten steps of 0.2 each.
    camera->startDirectionalMove(0, 1, true, 1);
    for (int i = 0; camera->scrollRemaining > 0.0 && i < 1000; ++i)
        step(2);
    EXPECT_EQ(absolute(*camera).y - start.y, 2.0f);
}

TEST_F(CameraTest, TheSpeedUnitFollowsTheGameSpeed)
{
    // At 3/512 a 16 ms frame is worth 1.5 units, so the distance of 3 takes two frames instead of
    // three.
    for (const auto& [factor, frames] : {std::pair{kUnitSpeedFactor, 3}, std::pair{3.0f / 512.0f, 2}}) {
        Config::setSpeedFactor(factor);
        standAt(kMiddle);
        camera->startDirectionalMove(6, 1, false, 3);
        int count = 0;
        while (camera->scrollRemaining > 0.0 && count < 100) {
            step();
            ++count;
        }
        EXPECT_EQ(count, frames) << factor;
    }
    standAt(kMiddle);
    camera->startDirectionalMove(6, 1, false, 3);
    step(0);
    EXPECT_EQ(camera->scrollRemaining, 3.0) << "no time, no distance";
}

TEST_F(CameraTest, MoveScreenForms)
{
    struct Case {
        const char* what;
        std::int32_t profile;
        std::int32_t distance;
        std::optional<std::int32_t> speed;
        PointF travel;
    };
    // Direction 6 moves 2 pixels right per unit and speed. Without a speed, distance 2 becomes 3
    // units at speed 1, so 2 * 1 * 3 = 6. In the normalised form distance 2 at speed 3 gives 2 * 3
    // * 2 = 12, and a negative speed reverses the direction.
    const Case cases[] = {
        {"distance 0 still moves one unit", 0, 0, 3, {6, 0}},
        {"no speed: speed 1, distance + 1", 0, 2, std::nullopt, {6, 0}},
        {"speed clamped to 1000", 0, 0, 1500, {2000, 0}},
        {"negative distance: nothing", 0, -1, 3, {0, 0}},
        {"negative speed: nothing", 0, 2, -3, {0, 0}},
        {"normalised: exactly the distance", 1, 2, 3, {12, 0}},
        {"normalised: speed not clamped", 1, 1, -1500, {-3000, 0}},
        {"normalised without a speed is the plain form", 1, 1, std::nullopt, {4, 0}},
        {"normalised distance 0: nothing", 1, 0, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Profile 1 selects the normalised form, but only when a speed is given; profile 0 is the
        // plain one.
        global->moveScreenProfile = c.profile;
        global->canInput = true;
        standAt(kMiddle);
        const PointF start = absolute(*camera);
        const int frames = runBlocking([&] { camera->moveScreen(6, c.distance, c.speed); });
        const PointF end = absolute(*camera);
        EXPECT_EQ((PointF{end.x - start.x, end.y - start.y}), c.travel);
        EXPECT_EQ(frames == 0, c.travel == PointF{}) << "a move that does nothing never blocks";
        EXPECT_TRUE(global->canInput);
        // runBlocking ends a stuck loop only after its 5000th frame, so such a run returns a
        // larger count and fails here.
        EXPECT_LT(frames, 5000) << "the move's end stopped the loop";
    }
}

}  // namespace
