// The world draw of the sample collection's map at a fixed camera, 640 x 480,
// compared with a picture kept in the source tree.
//
// The picture, tests/world/map/golden/sample-map-world.png, is written by the
// test itself when VESKARA_WRITE_GOLDEN is set (after a change to the draw
// or the sample map, look at the new picture before committing it):
//
//   VESKARA_WRITE_GOLDEN=1 build/sanitize/tests/world/test_world --gtest_filter='MapWorldGoldenTest.*'
//
// On a mismatch the actual picture is written to the test's working folder
// as sample-map-world-actual.png.
#include "Headless.h"
#include "MapElementSupport.h"
#include "WorldFixture.h"
#include "WorldPictureSupport.h"

#include "platform/routing/RoutingState.h"
#include "world/camera/Camera.h"
#include "world/map/MapPreparation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kTolerance = 3;
constexpr TileCoord kCameraTile{12, 20};

std::filesystem::path goldenPath()
{
    return std::filesystem::path(VESKARA_WORLD_TEST_SOURCE_DIR) / "map" / "golden" / "sample-map-world.png";
}

class MapWorldGoldenTest : public MapTest::SamplePackRunning {};

TEST_F(MapWorldGoldenTest, SampleMapMatchesItsPicture)
{
    TestSupport::GameWorld world(4, 4);
    PreparedMap prepared;
    ASSERT_TRUE(prepareMapFile("map\\sample.map", prepared, {}, ""));
    ASSERT_TRUE(world.map->commitPreparedMap(std::move(prepared), {}, {}));
    world.map->setTime(0);  // the animated tiles show their first frame
    Camera& camera = *world.manager->camera();
    camera.tileX = kCameraTile.x;
    camera.tileY = kCameraTile.y;
    camera.offsetX = 0.0f;
    camera.offsetY = 0.0f;

    const WorldPicture::Picture actual = WorldPicture::render(engine, [&] { world.map->drawWorld(); });
    ASSERT_EQ(actual.width, 640);
    ASSERT_EQ(actual.height, 480);

    if (std::getenv("VESKARA_WRITE_GOLDEN")) {
        std::filesystem::create_directories(goldenPath().parent_path());
        ASSERT_TRUE(WorldPicture::writePng(actual, goldenPath())) << goldenPath();
        GTEST_SKIP() << "wrote " << goldenPath();
    }

    const WorldPicture::Picture golden = WorldPicture::readPng(goldenPath());
    ASSERT_EQ(golden.width, actual.width) << "no readable picture at " << goldenPath();
    ASSERT_EQ(golden.height, actual.height);
    std::size_t differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (!WorldPicture::colourNear(actual.at(x, y), golden.at(x, y), kTolerance)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    if (differing > 0) {
        const std::filesystem::path written = std::filesystem::current_path() / "sample-map-world-actual.png";
        WorldPicture::writePng(actual, written);
        ADD_FAILURE() << differing << " pixels differ, the first at (" << firstX << ", " << firstY << ")"
                      << WorldPicture::colourNear(actual.at(firstX, firstY), golden.at(firstX, firstY), kTolerance)
                             .message()
                      << "; the actual picture is " << written;
    }
    // The picture is not empty: the camera stands over the map's content.
    EXPECT_FALSE(WorldPicture::colourNear(actual.at(320, 240), 0x000000u, 0));
}

}  // namespace
