#pragma once

// Shared by the map tests: a small valid map, parsing a writer's output, and
// an out record filled beforehand so that a test can see it left untouched.
#include "MapFixtures.h"
#include "world/map/MapParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace MapTest {

using MapFixtures::Bytes;
using MapFixtures::MapDescription;
using MapFixtures::TileBytes;

// A blank tile: nothing drawn, no trap, closed to walking, no jumping across.
inline constexpr TileBytes kBlankTile{0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0};

// 3 x 2 tiles, short name fields, a few named records; parses as it stands.
inline MapDescription smallMap()
{
    MapDescription map;
    map.columns = 3;
    map.rows = 2;
    map.nameLength = 8;
    map.recordSize = 28;
    map.folderField = "mpc\\map\\small";
    map.records = {{"One.mpc", 1, 0, 3, 4}, {"two.MPC", 5, 1, 7, 8}};
    map.tiles = {{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 1, 0, 2, 0, 0, 0x80, 0, 0, 0}, {3, 2, 0, 0, 0, 0, 0, 3, 0, 0},
                 {0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0}, {4, 1, 0, 0, 0, 0, 0x20, 0, 9, 9}, {0, 0, 0, 0, 5, 2, 0, 0, 0, 0}};
    return map;
}

inline bool parseBytes(const Bytes& bytes, PreparedMap& out, const MapKeepGoing& keepGoing = {})
{
    return parseMapData(bytes.data(), static_cast<std::int32_t>(bytes.size()), out, keepGoing, {}, false);
}

inline MapDataPtr parseOrNull(const Bytes& bytes)
{
    PreparedMap out;
    return parseBytes(bytes, out) ? out.mapData : nullptr;
}

// An out record holding something of everything, to check that a failed
// parse writes nothing.
class FilledRecord {
public:
    FilledRecord()
    {
        record.mapData = data_;
        record.occupancy.resize(3, 4);
        record.tileSets = sets_;
        record.tileSetsReady = true;
    }

    void expectUntouched() const
    {
        EXPECT_EQ(record.mapData, data_);
        EXPECT_EQ(record.occupancy.width(), 3);
        EXPECT_EQ(record.occupancy.height(), 4);
        EXPECT_EQ(record.tileSets, sets_);
        EXPECT_TRUE(record.tileSetsReady);
    }

    PreparedMap record;

private:
    MapDataPtr data_ = std::make_shared<MapData>();
    MapMpcPtr sets_ = std::make_shared<MapMpc>();
};

inline MapTile toTile(const TileBytes& bytes)
{
    MapTile tile;
    for (std::size_t layer = 0; layer < 3; ++layer)
        tile.layers[layer] = {bytes[2 * layer], bytes[2 * layer + 1]};
    tile.barrier = bytes[6];
    tile.trapIndex = bytes[7];
    tile.extra = {bytes[8], bytes[9]};
    return tile;
}

}  // namespace MapTest
