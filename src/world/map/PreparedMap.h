#pragma once

#include "engine/sprites/IMPImage.h"
#include "world/map/MapData.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <array>
#include <cstddef>
#include <memory>

// A map's tile-set table: slot i holds the image of MPC record i. A slot is
// empty when the record names no file or its file did not load; tiles that
// use it are not drawn. Records naming the same file share one image.
struct MapMpc {
    std::array<IMPImagePtr, MapFile::kRecordCount> slots;

    IMPImagePtr& operator[](std::size_t index) { return slots[index]; }
    const IMPImagePtr& operator[](std::size_t index) const { return slots[index]; }
};

using MapMpcPtr = std::shared_ptr<MapMpc>;

// What preparing a map hands to the map's commit. Preparation may run on the
// loading worker, so the record carries its own occupancy index, sized to the
// map with nothing registered; the commit swaps it in. The handles keep the
// data alive when no commit happens.
struct PreparedMap {
    MapDataPtr mapData;  // empty when preparation failed
    MapOccupancyIndex occupancy;
    MapMpcPtr tileSets;
    bool tileSetsReady = false;  // false: the commit loads the tile sets itself

    // Back to the empty record, the index's storage freed.
    void clear()
    {
        mapData.reset();
        occupancy.reset();
        tileSets.reset();
        tileSetsReady = false;
    }
};
