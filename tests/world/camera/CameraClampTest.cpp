// The view kept inside generated maps on a 640 x 480 view: maps smaller than
// the view centred, the one-row map's width, the blank border columns,
// SetMapPos outside the map, and nothing without a world or map data.
#include "CameraFixture.h"

namespace {

using namespace CameraTest;

struct ClampCase {
    const char* what;
    std::int32_t columns, rows, blankLeft, blankRight;
    TileCoord start;
    PointF expectedPixel;
    TileCoord expectedTile;
};

TEST_F(CameraTest, ClampKeepsTheViewInsideTheMapsContent)
{
    const ClampCase cases[] = {
        // 5 columns span 32..288: narrower than 640, so x is their middle.
        {"narrow map centred across", 5, 100, 0, 0, {0, 50}, {160, 800}, {3, 50}},
        // Rows span 16..128: shorter than 480, so y is 72 (row 4.5 -> 5, odd).
        {"short map centred down", 100, 10, 0, 0, {50, 0}, {3200, 72}, {50, 5}},
        // One row: 29 columns count, so the right limit is 64 * 29 - 32 - 320.
        {"one-row map uses columns - 1", 30, 1, 0, 0, {29, 0}, {1504, 0}, {24, 0}},
        {"blank left columns bound x", 40, 100, 3, 4, {0, 50}, {544, 800}, {9, 50}},
        {"blank right columns bound x", 40, 100, 3, 4, {39, 50}, {1952, 800}, {31, 50}},
        {"top edge", 40, 100, 0, 0, {20, 0}, {1280, 256}, {20, 16}},
        {"inside: unchanged", 40, 100, 0, 0, {20, 51}, {1312, 816}, {20, 51}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.what);
        camera->data = makeMap(c.columns, c.rows, c.blankLeft, c.blankRight);
        ASSERT_TRUE(camera->data);
        standAt(c.start);
        camera->clampToMap();
        EXPECT_EQ(absolute(*camera), c.expectedPixel);
        EXPECT_EQ(camera->tile(), c.expectedTile);
    }
}

TEST_F(CameraTest, SetMapPosOutsideTheMapEndsInsideTheRange)
{
    camera->data = makeMap(40, 100);
    camera->followPlayer = true;
    camera->lastScroll = {5, 5};
    camera->placeAtTile(500, -20);
    EXPECT_FALSE(camera->followPlayer);
    EXPECT_EQ(camera->lastScroll, (PointF{0, 0}));
    // x is held at 64 * 40 - 32 - 320, y at 16 + 240.
    EXPECT_EQ(absolute(*camera), (PointF{2208, 256}));
    EXPECT_EQ(camera->tile(), (TileCoord{35, 16}));

    // Inside the map the tile's diamond goes to the upper left corner.
    camera->placeAtTile(20, 40);
    EXPECT_EQ(camera->tile(), (TileCoord{25, 54}));
    EXPECT_EQ(absolute(*camera), (PointF{20 * 64 + 288, 40 * 16 + 224}));
}

TEST_F(CameraTest, ClampNeedsAWorldAMapAndItsData)
{
    const TileCoord far{900, 900};
    camera->data = nullptr;
    standAt(far);
    camera->clampToMap();
    EXPECT_EQ(camera->tile(), far) << "no map data";

    camera->data = makeMap(40, 100);
    auto empty = std::make_shared<MapData>();  // zero columns and rows
    camera->data = empty;
    camera->clampToMap();
    EXPECT_EQ(camera->tile(), far) << "no columns or rows";
}

TEST_F(CameraTest, ClampNeedsTheMapElement)
{
    camera.reset();
    npcs.reset();
    player.reset();
    world.reset();
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.camera = [] { return std::make_shared<MapCamera>(); };
    factories.map = nullptr;
    auto mapless = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories);
    auto lonely = std::static_pointer_cast<MapCamera>(mapless->camera());
    lonely->data = makeMap(40, 100);
    lonely->tileX = 900;
    lonely->clampToMap();
    EXPECT_EQ(lonely->tileX, 900);
}

TEST_F(CameraTest, ClampWithoutAGameManagerDoesNothing)
{
    auto alone = std::make_shared<MapCamera>();
    alone->data = makeMap(40, 100);
    world.reset();
    alone->tileX = 900;
    alone->clampToMap();
    alone->snapToPlayer();
    EXPECT_EQ(alone->tileX, 900);
    EXPECT_EQ(alone->followSubject(), nullptr);
}

}  // namespace

// The real camera reads the map element's committed data.
TEST(CameraWithMapElementTest, ClampUsesTheCommittedMap)
{
    TestSupport::GameWorld world(40, 100);
    const auto camera = world.manager->camera();
    ASSERT_NE(camera, nullptr);
    camera->tileX = 900;
    camera->tileY = 50;
    camera->clampToMap();
    EXPECT_LT(camera->tileX, 40);
}
