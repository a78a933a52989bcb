#pragma once

// Maps for the passability and path tests: written by the MAP fixture
// writer and parsed, so the queries read exactly what a loaded file gives,
// plus an occupancy index of the same size and helpers that put real
// objects and characters on it.
#include "MapFixtures.h"

#include "actors/objects/Object.h"
#include "npc/core/NPC.h"
#include "world/map/MapParser.h"
#include "world/occupancy/MapOccupancyIndex.h"
#include "world/passability/MapPassability.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PassTest {

// A map under construction: every tile's barrier and trap byte.
struct Layout {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> barrier;
    std::vector<std::uint8_t> trap;

    Layout(std::int32_t c, std::int32_t r, std::uint8_t fill = 0)
        : columns(c), rows(r), barrier(static_cast<std::size_t>(c) * static_cast<std::size_t>(r), fill),
          trap(barrier.size(), 0)
    {
    }
    std::size_t slot(TileCoord t) const
    {
        return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(t.x);
    }
    Layout& set(TileCoord t, std::uint8_t value)
    {
        barrier[slot(t)] = value;
        return *this;
    }
    Layout& setTrap(TileCoord t, std::uint8_t index)
    {
        trap[slot(t)] = index;
        return *this;
    }
};

// Encodes the layout as a MAP file and parses it back.
inline MapDataPtr buildMapData(const Layout& layout)
{
    MapFixtures::MapDescription description;
    description.columns = layout.columns;
    description.rows = layout.rows;
    description.tiles.resize(layout.barrier.size());
    for (std::size_t i = 0; i < layout.barrier.size(); ++i) {
        description.tiles[i][6] = layout.barrier[i];
        description.tiles[i][7] = layout.trap[i];
    }
    const MapFixtures::EncodedMap encoded = MapFixtures::encodeMap(description);
    PreparedMap prepared;
    const bool parsed = parseMapData(encoded.bytes.data(), static_cast<std::int32_t>(encoded.bytes.size()), prepared,
                                     {}, {}, false);
    EXPECT_TRUE(parsed);
    return prepared.mapData;
}

// Map data and an index of its size; the queries see both.
class TestMap {
public:
    explicit TestMap(const Layout& layout) : data(buildMapData(layout))
    {
        index.resize(layout.columns, layout.rows);
    }

    MapPassability view() const { return MapPassability(data.get(), &index); }

    // A live object of the kind lying on the tile.
    std::shared_ptr<Object> addObject(TileCoord tile, std::int32_t kind)
    {
        auto object = std::make_shared<Object>();
        object->Kind = kind;
        index.registerObject(object);
        index.moveObject(object.get(), tile);
        objects.push_back(object);
        return object;
    }

    // A character standing on `tile`, or only stepping into `next`.
    std::shared_ptr<NPC> addNpc(TileCoord tile, bool standing = true, TileCoord next = {}, bool stepping = false)
    {
        auto npc = std::make_shared<NPC>();
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        index.registerNpc(npc);
        index.moveNpc(npc.get(), {tile, standing, next, stepping});
        npcs.push_back(npc);
        return npc;
    }

    MapDataPtr data;
    MapOccupancyIndex index;
    std::vector<std::shared_ptr<Object>> objects;
    std::vector<std::shared_ptr<NPC>> npcs;
};

}  // namespace PassTest
