// The map element's life: what a new one holds, what releasing the loaded
// map clears (and the water it keeps), and the water surface around the
// world draw.
#include "MapElementSupport.h"
#include "WorldDrawDoubles.h"
#include "WorldPictureSupport.h"

#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

namespace {

using namespace WorldDrawTest;

// A map of `columns` x `rows` tiles, each with a white 8 x 8 ground frame.
PreparedMap whiteGround(std::int32_t columns, std::int32_t rows)
{
    MapFixtures::MapDescription description;
    description.columns = columns;
    description.rows = rows;
    description.records = {{"white.mpc", 0, 0, 0, 0}};
    // The first byte is the frame and the second the tile set, where 0 would mean no sprite; set
    // number 1 therefore names slot 0, filled below. The cast makes the product a size_t before it
    // is multiplied by rows.
    description.tiles.assign(static_cast<std::size_t>(columns) * rows, MapFixtures::TileBytes{0, 1});
    auto sets = std::make_shared<MapMpc>();
    (*sets)[0] = WorldPicture::whiteFrame(8);
    return MapTest::preparedWith(description, sets);
}

class MapLifecycleTest : public MapTest::EngineRunning {};

TEST_F(MapLifecycleTest, ANewMapIsEmptyAtItsPriority)
{
    Map map;
    EXPECT_EQ(map.priority, 112);
    EXPECT_FALSE(map.hasMap());
    EXPECT_FALSE(map.tileSets());
    EXPECT_FALSE(map.thumbnailImage());
    EXPECT_EQ(map.thumbnailWorldRect(), Rect{});
    EXPECT_EQ(map.occupancy().width(), 0);
    // Without a map even the first tile is outside, so callers get a plain false instead of an
    // index into an empty grid.
    EXPECT_FALSE(map.isInside({0, 0}));
}

TEST_F(MapLifecycleTest, ReleaseClearsTheMapAndKeepsTheWater)
{
    Map map;
    ASSERT_TRUE(map.commitPreparedMap(whiteGround(4, 6), {}, {}));
    // The thumbnail is made here, after the commit. The asserts below make sure there is something
    // to clear, otherwise the checks after the release would pass without proving anything.
    map.refreshThumbnail();
    ASSERT_TRUE(map.thumbnailImage());
    ASSERT_NE(map.thumbnailWorldRect(), Rect{});
    ASSERT_TRUE(map.isWalkable({1, 1}));
    // Grid size, ripple and target are recorded before the release, so a water surface rebuilt by
    // it would show as a changed value or another texture.
    map.water().setGridSize(12);
    map.water().addRipple(5, 10.0f, 20.0f);
    const Image waterTarget = map.water().target();
    // Handles a loader might still hold.
    const MapMpcPtr sets = map.tileSets();
    // Both handles keep their objects alive through the release, so the checks below can tell that
    // the objects themselves are emptied, and not just that the map drops its own pointers.
    const MapDataPtr data = map.mapData();

    map.freeResource();

    EXPECT_FALSE(map.thumbnailImage());
    EXPECT_EQ(map.thumbnailWorldRect(), Rect{});
    EXPECT_EQ(map.occupancy().width(), 0);
    EXPECT_EQ(map.occupancy().npcEntryCount(), 0u);
    EXPECT_FALSE(map.tileSets());
    EXPECT_FALSE(map.hasMap());
    for (const IMPImagePtr& slot : sets->slots)
        EXPECT_FALSE(slot);
    // The shared tile grid loses its rows and the record names are blanked, while the record table
    // can still be indexed.
    EXPECT_EQ(data->tiles.rows(), 0);
    EXPECT_TRUE(data->mpcRecords[0].name.empty());
    EXPECT_FALSE(map.isInside({1, 1}));
    EXPECT_FALSE(map.isWalkable({1, 1}));
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    EXPECT_FALSE(map.tileFrame(0, {1, 1}, ox, oy));

    EXPECT_EQ(map.water().gridSize(), 12);
    EXPECT_EQ(map.water().ripples().size(), 1u);
    EXPECT_EQ(map.water().target(), waterTarget);

    // Still usable: a new map commits into it.
    ASSERT_TRUE(map.commitPreparedMap(whiteGround(2, 2), {}, {}));
    // In the new 2 x 2 map {1, 1} is the last tile, so both the grid and the walkability data must
    // have been set up again.
    EXPECT_TRUE(map.isWalkable({1, 1}));
}

class MapWorldWaterTest : public MapTest::EngineRunning {};

TEST_F(MapWorldWaterTest, WaterCapturesTheWholeFrameAndDrawsItWithTheMapClock)
{
    DrawWorld world(4, 4);
    ASSERT_TRUE(world.map->commitPreparedMap(whiteGround(4, 4), {}, {}));
    Camera& camera = *world.manager->camera();
    // A tile away from the origin and fractional offsets of both signs make a dropped offset or a
    // rounded position show up in the mesh comparison.
    camera.tileX = 3;
    camera.tileY = 5;
    camera.offsetX = 2.5f;
    camera.offsetY = -1.25f;
    world.manager->global()->waterEnabled = true;
    world.map->setTime(1234);

    // Where each ground tile was drawn to.
    std::vector<SDL_Texture*> groundTargets;
    // The callback notes the render target current at the moment of each ground draw. Checking it
    // after the frame would be too late, because the capture has ended by then.
    world.recordingMap->onDraw = [&](std::int32_t layer) {
        if (layer == 0)
            groundTargets.push_back(engine.getRenderTarget());
    };
    WorldPicture::render(engine, [&] { world.map->drawWorld(); });

    const WaterEffect& water = world.map->water();
    ASSERT_TRUE(water.target());
    // 4 x 4 tiles give 16 ground draws. The exact count also keeps the loop below from passing on
    // an empty list.
    ASSERT_EQ(groundTargets.size(), 16u);
    for (SDL_Texture* target : groundTargets)
        EXPECT_EQ(target, water.target().get());
    EXPECT_FALSE(water.isCapturing());
    EXPECT_EQ(water.lastTime(), 1234u);

    // The surface moved for that time and the camera's world pixel.
    WaterEffect reference;
    const PointI tilePixel = tileToPixelOffsetRounded({3, 5}, {0, 0}, {0, 0}, {0.0f, 0.0f});
    // The expected position is the pixel of tile {3, 5} plus the camera offsets 2.5 and -1.25,
    // added as floats after the tile part was rounded.
    reference.updateMesh(1234, {static_cast<float>(tilePixel.x) + 2.5f, static_cast<float>(tilePixel.y) - 1.25f});
    // An assert, since the loop indexes both vertex lists by the reference's size.
    ASSERT_EQ(water.vertices().size(), reference.vertices().size());
    for (std::size_t i = 0; i < reference.vertices().size(); ++i) {
        EXPECT_FLOAT_EQ(water.vertices()[i].position.x, reference.vertices()[i].position.x) << i;
        EXPECT_FLOAT_EQ(water.vertices()[i].position.y, reference.vertices()[i].position.y) << i;
    }
}

TEST_F(MapWorldWaterTest, WithoutAMapTheWaterStillRuns)
{
    DrawWorld world(4, 4);
    // The world starts with a map, so it is released first; the draw must then begin and end the
    // capture with no tiles to draw.
    world.map->freeResource();
    world.manager->global()->waterEnabled = true;
    world.map->setTime(77);
    WorldPicture::render(engine, [&] { world.map->drawWorld(); });
    EXPECT_FALSE(world.map->water().isCapturing());
    EXPECT_EQ(world.map->water().lastTime(), 77u);
}

TEST_F(MapWorldWaterTest, WaterOffLeavesTheSurfaceAlone)
{
    DrawWorld world(4, 4);
    world.map->setTime(500);
    WorldPicture::render(engine, [&] { world.map->drawWorld(); });
    // The water is not switched on here, so the clock value 500 must not reach the surface, whose
    // last time stays at 0.
    EXPECT_EQ(world.map->water().lastTime(), 0u);
}

}  // namespace
