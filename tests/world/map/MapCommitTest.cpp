// Swapping a prepared map into the map element: refusals that change
// nothing, the tile sets the commit loads itself, the order of the swap, the
// player moving to the new index, reloading the sets, and the synchronous
// loads with their log lines.
#include "world/map/MapPreparation.h"

#include "FakeClock.h"
#include "MapElementSupport.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace MapTest;
using MapFixtures::encodeMap;
using TestSupport::GameWorld;

// columns x rows tiles, record 1 named "a.mpc" (animated when asked), every
// tile showing frame 1 of it on layer 0.
MapDescription groundMap(std::int32_t columns, std::int32_t rows, const std::string& folder = "",
                         std::int32_t animated = 0)
{
    MapDescription map;
    map.columns = columns;
    map.rows = rows;
    map.folderField = folder;
    map.records = {{"a.mpc", 0, animated, 0, 0}};
    // Each factor is widened before multiplying, so the tile count is worked out as std::size_t
    // and not as std::int32_t; 3 by 2 gives 6 tiles.
    map.tiles.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                     {1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    return map;
}

// The messages of a captured log, one per line, without their time stamps.
std::vector<std::string> logMessages(const std::string& log)
{
    std::vector<std::string> messages;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        // The last line may lack its line break; it then runs to the end of the log, and start
        // moves past the size to end the loop.
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        // Only a line that opens with '[' loses its stamp, up to and including the first "]:", so
        // "[12:00]:load" becomes "load". Other lines are kept whole.
        if (line.starts_with("[") && line.find("]:") != std::string::npos)
            line.erase(0, line.find("]:") + 2);
        messages.push_back(line);
        start = end + 1;
    }
    return messages;
}

MapMpcPtr setsWith(IMPImagePtr first)
{
    auto sets = std::make_shared<MapMpc>();
    (*sets)[0] = std::move(first);
    return sets;
}

// Tests give their a.mpc files different numbers of frames, so this count tells which file a set
// came from. A missing table and a missing first set both give 0.
std::size_t firstSetFrames(const Map& map)
{
    return map.tileSets() && (*map.tileSets())[0] ? (*map.tileSets())[0]->frames.size() : 0;
}

// A prepared map whose commit must load its own sets (no folder known).
PreparedMap unreadyMap(std::int32_t columns, std::int32_t rows)
{
    PreparedMap prepared;
    const Bytes bytes = encodeMap(groundMap(columns, rows)).bytes;
    EXPECT_TRUE(prepareMapFromBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), prepared, {}, ""));
    // Callers rely on the commit loading the sets, so a record that arrives with ready sets must
    // fail here and not pass unnoticed.
    EXPECT_FALSE(prepared.tileSetsReady);
    return prepared;
}

// As members, the clock and the pack are built before SetUp starts the engine and destroyed after
// TearDown has shut it down, so the temporary pack stays the active one for the engine's whole
// run. The routing is put back when the fixture goes.
class MapCommitTest : public EngineRunning {
protected:
    EngineTest::FakeClock clock;
    TempPack pack;
};

TEST_F(MapCommitTest, WithoutMapDataNothingHappens)
{
    Map map;
    PreparedMap empty;
    // The record has ready sets, so the missing map data is the only ground for the refusal.
    empty.tileSets = setsWith(pixelImage(1, 0));
    empty.tileSetsReady = true;
    int swaps = 0;
    EXPECT_FALSE(map.commitPreparedMap(std::move(empty), [&] { ++swaps; }, {}));
    EXPECT_EQ(swaps, 0);
    EXPECT_FALSE(map.hasMap());
    EXPECT_FALSE(map.tileSets());
}

TEST_F(MapCommitTest, AWorkerThreadIsRefusedAndChangesNothing)
{
    Map map;
    // A first commit gives the element a map, sets and a 3 by 3 index, so that a change made by
    // the refused one would show.
    ASSERT_TRUE(map.commitPreparedMap(preparedWith(groundMap(3, 3), setsWith(pixelImage(2, 0))), {}, {}));
    const MapDataPtr before = map.mapData();
    const MapMpcPtr setsBefore = map.tileSets();

    PreparedMap next = preparedWith(groundMap(5, 4), setsWith(pixelImage(1, 0)));
    const MapDataPtr nextData = next.mapData;
    int swaps = 0;
    bool committed = true;
    testing::internal::CaptureStderr();
    std::thread worker([&] { committed = map.commitPreparedMap(std::move(next), [&] { ++swaps; }, {}); });
    // Joining comes before the checks, since the worker writes committed and swaps without a lock.
    worker.join();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(committed);
    EXPECT_NE(log.find("Map: prepared map commit must run on the SDL main thread\n"), std::string::npos) << log;
    EXPECT_EQ(swaps, 0);
    EXPECT_EQ(map.mapData(), before);
    EXPECT_EQ(map.tileSets(), setsBefore);
    EXPECT_EQ(map.occupancy().width(), 3);
    // std::move only casts; nothing leaves the record until the commit takes it. After this
    // refusal the caller still owns a complete record and can commit it from the main thread.
    EXPECT_EQ(next.mapData, nextData) << "the prepared record keeps its map";
    EXPECT_TRUE(next.tileSetsReady);
}

TEST_F(MapCommitTest, ASuccessfulCommitSwapsEverythingIn)
{
    Map map;
    ASSERT_TRUE(map.commitPreparedMap(preparedWith(groundMap(3, 3), setsWith(pixelImage(2, 0))), {}, {}));
    const MapDataPtr old = map.mapData();

    PreparedMap next = preparedWith(groundMap(6, 4, "", 1), setsWith(pixelImage(3, 0)));
    const MapDataPtr nextData = next.mapData;
    const MapMpcPtr nextSets = next.tileSets;
    map.setTime(40);  // frame 2 of the animated set at 16 ms a frame
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    int swaps = 0;
    const bool committed = map.commitPreparedMap(
        std::move(next),
        [&] {
            ++swaps;
            EXPECT_EQ(map.mapData(), old) << "called before the swap";
        },
        {});
    ASSERT_TRUE(committed);
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(map.mapData(), nextData);
    EXPECT_EQ(map.tileSets(), nextSets);
    EXPECT_EQ(map.occupancy().width(), 6);
    EXPECT_EQ(map.occupancy().height(), 4);
    EXPECT_FALSE(next.mapData) << "the prepared record is emptied";
    EXPECT_FALSE(next.tileSets);
    EXPECT_FALSE(next.tileSetsReady);
    EXPECT_EQ(next.occupancy.width(), 0);

    EXPECT_EQ(map.time(), 0u) << "the clock restarts";
    // pixelImage gives frame i the offset i + 1. Had the time of 40 survived, 40 / 16 would pick
    // frame 2 and ox would be 3; time 0 picks frame 0 and ox 1.
    ASSERT_TRUE(map.tileFrame(0, {2, 2}, ox, oy));
    EXPECT_EQ(ox, 1) << "animated tiles start again at frame 0";
}

TEST_F(MapCommitTest, UnreadySetsComeFromTheCurrentMapsFolder)
{
    // Both files share a name and differ in length, three frames in the town folder and one at the
    // pack's root, so the frame count shows where the commit looked.
    pack.write("mpc/map/town/a.mpc", mpcFile(3));
    pack.write("a.mpc", mpcFile(1));
    {
        // The world must be gone before the last commit, which would otherwise still find the town
        // folder; the block ends its life in time.
        GameWorld world;
        world.manager->setMapTileFolder("town");
        ASSERT_TRUE(world.map->commitPreparedMap(unreadyMap(4, 4), {}, {}));
        EXPECT_EQ(firstSetFrames(*world.map), 3u);

        // Any map element of the game looks there.
        Map other;
        ASSERT_TRUE(other.commitPreparedMap(unreadyMap(4, 4), {}, {}));
        EXPECT_EQ(firstSetFrames(other), 3u);
    }
    // Without a game the fallback folder is empty: the names alone.
    Map alone;
    ASSERT_TRUE(alone.commitPreparedMap(unreadyMap(4, 4), {}, {}));
    EXPECT_EQ(firstSetFrames(alone), 1u);
}

TEST_F(MapCommitTest, ACancelledSetLoadChangesNothing)
{
    pack.write("mpc/map/town/a.mpc", mpcFile(3));
    GameWorld world;
    world.manager->setMapTileFolder("town");
    const std::int32_t widthBefore = world.index().width();
    const MapDataPtr dataBefore = world.map->mapData();

    PreparedMap prepared = unreadyMap(4, 4);
    const MapDataPtr data = prepared.mapData;
    int swaps = 0;
    int asked = 0;
    // The last argument is asked during the load whether to go on. Calls 1 to 9 return true and
    // call 10 returns false, as 10 < 10 fails; asked staying at 10 shows that the load stops there
    // and does not ask again.
    EXPECT_FALSE(world.map->commitPreparedMap(std::move(prepared), [&] { ++swaps; }, [&] { return ++asked < 10; }));
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(swaps, 0) << "no swap, so no beforeSwap";
    EXPECT_EQ(world.map->mapData(), dataBefore) << "the world's open ground stays";
    EXPECT_EQ(world.index().width(), widthBefore);
    EXPECT_EQ(world.standing(world.player->tile()), 1) << "the player stays in the old index";
    EXPECT_EQ(prepared.mapData, data);
}

TEST_F(MapCommitTest, TheGamesMapMovesThePlayerToTheNewIndex)
{
    GameWorld world(40, 80);
    world.player->placeOnTile({{5, 6}, {}, {}, false}, 1);
    const auto npc = world.addNpc({3, 3});
    // Both characters get a path and an active walk, because the commit must stop the NPC too
    // although it registers only the player.
    for (NPC* character : {static_cast<NPC*>(world.player.get()), npc.get()}) {
        character->path.push_back({7, 7});
        character->destinationWalkActive = true;
    }
    ASSERT_EQ(world.standing({5, 6}), 1);
    ASSERT_EQ(world.standing({3, 3}), 1);

    ASSERT_TRUE(world.map->commitPreparedMap(preparedWith(groundMap(10, 12), setsWith(pixelImage(1, 0))), {}, {}));
    EXPECT_EQ(world.index().width(), 10);
    EXPECT_EQ(world.index().height(), 12);
    EXPECT_EQ(world.standing({5, 6}), 1) << "the player is registered in the new index";
    EXPECT_EQ(world.index().npcEntryCount(), 1u) << "the other characters wait for the rebuild";
    EXPECT_EQ(world.standing({3, 3}), 0);
    for (NPC* character : {static_cast<NPC*>(world.player.get()), npc.get()}) {
        EXPECT_TRUE(character->path.empty()) << "movement stopped";
        EXPECT_FALSE(character->destinationWalkActive);
    }
}

TEST_F(MapCommitTest, AMapThatIsNotTheGamesLeavesThePlayerAlone)
{
    GameWorld world(40, 80);
    // The pending step must survive: stopping movement and registering the player are tied to the
    // map element the game itself uses, not to every commit.
    world.player->path.push_back({7, 7});
    Map other;
    ASSERT_TRUE(other.commitPreparedMap(preparedWith(groundMap(10, 12), setsWith(pixelImage(1, 0))), {}, {}));
    EXPECT_EQ(other.occupancy().npcEntryCount(), 0u);
    EXPECT_EQ(world.standing(world.player->tile()), 1);
    EXPECT_EQ(world.player->path.size(), 1u);
}

TEST_F(MapCommitTest, ReloadingInstallsChangedSets)
{
    pack.write("mpc/map/m1/a.mpc", mpcFile(2));
    const Bytes bytes = encodeMap(groundMap(2, 2, "mpc\\map\\m1")).bytes;
    Map map;
    ASSERT_TRUE(map.loadMapBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), {}, {}));
    EXPECT_EQ(firstSetFrames(map), 2u);
    const MapMpcPtr before = map.tileSets();
    pack.write("mpc/map/m1/a.mpc", mpcFile(5));
    map.reloadTileSets();
    // Holding before keeps the old table alive, so the new one cannot land at the same address and
    // make this check fail by chance.
    EXPECT_NE(map.tileSets(), before);
    EXPECT_EQ(firstSetFrames(map), 5u);

    Map empty;
    empty.reloadTileSets();
    EXPECT_FALSE(empty.tileSets()) << "nothing to reload without a map";
}

TEST_F(MapCommitTest, LoadingAMapFile)
{
    pack.write("mpc/map/m1/a.mpc", mpcFile(2));
    const Bytes bytes = encodeMap(groundMap(3, 2, "mpc\\map\\m1")).bytes;
    pack.write("map/m1.map", bytes);
    pack.write("map/empty.map", {});
    Bytes over = bytes;
    // One byte more than 16 MiB, which is refused like a missing file although the valid map still
    // stands at the front.
    over.resize(16 * 1024 * 1024 + 1, 0);
    pack.write("map/over.map", over);

    Map map;
    int swaps = 0;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(map.loadMapFile("map\\m1.map", [&] { ++swaps; }, {}));
    EXPECT_EQ(logMessages(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"load map file map\\m1.map"}));
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(map.mapData()->columns(), 3);
    EXPECT_EQ(firstSetFrames(map), 2u);
    const MapDataPtr loaded = map.mapData();

    // Absent, empty and oversized files end in the same message. Just the first and last lines are
    // compared, so other lines may be logged between them.
    for (const std::string path : {"map/missing.map", "map/empty.map", "map/over.map"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(map.loadMapFile(path, [&] { ++swaps; }, {})) << path;
        const std::vector<std::string> log = logMessages(testing::internal::GetCapturedStderr());
        ASSERT_GE(log.size(), 2u) << path;
        EXPECT_EQ(log.front(), "load map file " + path);
        EXPECT_EQ(log.back(), "map file " + path + " doesn't exist!");
    }
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(map.mapData(), loaded) << "a failed load keeps the map";

    // A file that reads but does not parse fails without the missing line.
    Bytes broken = bytes;
    // Losing one byte leaves the last tile incomplete, so the file can be read but the parser
    // refuses it.
    broken.resize(bytes.size() - 1);
    pack.write("map/broken.map", broken);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(map.loadMapFile("map/broken.map", {}, {}));
    EXPECT_EQ(logMessages(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"load map file map/broken.map"}));
    EXPECT_EQ(map.mapData(), loaded);
}

TEST_F(MapCommitTest, FreeingTheMapEmptiesTheElement)
{
    GameWorld world;
    ASSERT_TRUE(world.map->commitPreparedMap(preparedWith(groundMap(4, 4), setsWith(pixelImage(1, 0))), {}, {}));
    // Keeping both pointers shows that freeing empties the shared objects themselves: whoever
    // still holds them finds the first set gone and no tile rows.
    const MapMpcPtr sets = world.map->tileSets();
    const MapDataPtr data = world.map->mapData();
    world.map->freeResource();
    EXPECT_FALSE(world.map->hasMap());
    EXPECT_FALSE(world.map->tileSets());
    EXPECT_EQ(world.index().width(), 0);
    EXPECT_FALSE((*sets)[0]) << "the table's images are let go";
    EXPECT_EQ(data->tiles.rows(), 0);
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    // Without a map a lookup returns nothing, so callers must expect a null frame after
    // freeResource.
    EXPECT_FALSE(world.map->tileFrame(0, {1, 1}, ox, oy));
    EXPECT_EQ(world.map->priority, Map::kPriority);
}

}  // namespace
