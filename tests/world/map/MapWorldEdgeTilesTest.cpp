// The world draw leaves out tile frames that lie wholly outside its target
// and steps the tiles' anchors along each row. Its picture must be the one
// drawing every visited tile gives, each placed on its own: frames that only
// reach into the view from outside (tall, wide, far-anchored ones) and
// frames cut by each edge still show.
#include "MapElementSupport.h"
#include "WorldDrawDoubles.h"
#include "WorldPictureSupport.h"

#include "world/camera/Camera.h"

#include <gtest/gtest.h>

namespace {

using namespace WorldDrawTest;

constexpr std::int32_t kColumns = 48;
constexpr std::int32_t kRows = 120;

// One opaque frame of a single colour, anchored at (offsetX, offsetY).
void addFrame(IMPImage& image, int width, int height, int offsetX, int offsetY, std::uint32_t argb)
{
    IMPFrame& frame = image.frames.emplace_back();
    frame.width = width;
    frame.height = height;
    frame.offsetX = offsetX;
    frame.offsetY = offsetY;
    frame.pixels.assign(static_cast<std::size_t>(width) * height, argb);
}

// Ground on every tile and, on the upper layers, frames that stand far
// from their anchors: tall ones reaching up, wide ones reaching sideways,
// one anchored far below its picture, and a see-through one.
PreparedMap edgeMap()
{
    auto image = std::make_shared<IMPImage>();
    addFrame(*image, 64, 32, 32, 16, 0xFF3A6A4Au);     // ground
    addFrame(*image, 64, 32, 32, 16, 0xFF4A5A8Au);     // ground, other colour
    addFrame(*image, 24, 260, 12, 250, 0xFFC08040u);   // tall
    addFrame(*image, 400, 10, 200, 5, 0xFF40C0C0u);    // wide
    addFrame(*image, 30, 30, 15, -300, 0xFFE0E020u);   // drawn far below its anchor
    addFrame(*image, 50, 50, 25, 25, 0x80FF00FFu);     // see-through
    PreparedMap prepared = TestSupport::GameWorld::openGround(kColumns, kRows);
    prepared.mapData->mpcRecords[0].name = "edge.mpc";
    for (std::int32_t y = 0; y < kRows; ++y)
        for (std::int32_t x = 0; x < kColumns; ++x) {
            MapTile& tile = prepared.mapData->tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            tile.layers[0] = {static_cast<std::uint8_t>((x + y) % 2), 1};
            if ((x * 7 + y * 3) % 11 == 0)
                tile.layers[1] = {static_cast<std::uint8_t>(2 + (x + y) % 3), 1};
            if ((x * 5 + y) % 13 == 0)
                tile.layers[2] = {static_cast<std::uint8_t>(2 + (x + 2 * y) % 4), 1};
        }
    (*prepared.tileSets)[0] = image;
    return prepared;
}

class MapWorldEdgeTilesTest : public MapTest::EngineRunning {};

TEST_F(MapWorldEdgeTilesTest, PictureIsThatOfEveryVisitedTile)
{
    struct Case {
        const char* label;
        TileCoord camera;
        PointF offset;
    };
    const Case cases[] = {
        {"middle of the map", {kColumns / 2, kRows / 2}, {0.0f, 0.0f}},
        {"between pixels", {kColumns / 2 + 1, kRows / 2 + 3}, {13.4f, -7.6f}},
        {"on half pixels", {kColumns / 2, kRows / 2 + 1}, {12.5f, -6.5f}},
        {"on negative half pixels", {kColumns / 2 - 1, kRows / 2}, {-31.5f, 15.5f}},
        {"near the top left corner", {3, 5}, {-20.0f, 9.0f}},
        {"near the bottom right corner", {kColumns - 2, kRows - 3}, {31.0f, 15.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DrawWorld world(kColumns, kRows);
        ASSERT_TRUE(world.map->commitPreparedMap(edgeMap(), {}, {}));
        Camera& camera = *world.manager->camera();
        camera.tileX = c.camera.x;
        camera.tileY = c.camera.y;
        camera.offsetX = c.offset.x;
        camera.offsetY = c.offset.y;
        auto& map = static_cast<RecordingMap&>(*world.map);
        map.recordTiles = false;

        const WorldPicture::Picture drawn = WorldPicture::render(engine, [&] { world.map->drawWorld(); });
        ASSERT_FALSE(map.tiles.empty());
        // The same visits, in the same order, each drawn whatever its place.
        const std::vector<RecordingMap::Visit> visits = map.tiles;
        const WorldPicture::Picture every = WorldPicture::render(engine, [&] {
            for (const RecordingMap::Visit& visit : visits)
                map.Map::drawTile(visit.layer, visit.tile, camera.tile(), {320, 240}, 0xFFFFFFu, camera.offset());
        });
        ASSERT_EQ(drawn.pixels.size(), every.pixels.size());
        for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
            if (drawn.pixels[i] != every.pixels[i]) {
                ADD_FAILURE() << "pixel (" << i % 640 << ", " << i / 640 << ") is " << std::hex << drawn.pixels[i]
                              << " in the world draw, " << every.pixels[i] << " with every tile drawn";
                break;
            }
    }
}

}  // namespace
